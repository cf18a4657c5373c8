#pragma once

// The hub's "Employee Data" page (owners and administrators): one card per
// person of the business (the signed-in user, every employee, and the creators
// of the documents who are neither) with the invoices and quotations they
// created among every document of the hub's filters, their totals and their
// share of the invoiced revenue. A card narrows the hub to that person.

#include "features/analytics/presentation/widgets/ranking_tab_base.h"

#include <functional>

class TapFrame;

class EmployeeDataTab : public RankingTabBase {
 public:
  EmployeeDataTab(ProviderContainer& container, AppRouter& router,
                  std::function<void(const QString& id, const QString& name)> onEmployeeChosen,
                  QWidget* parent = nullptr);
  ~EmployeeDataTab() override;

  [[nodiscard]] QList<TapFrame*> cards() const { return m_cards; }

 protected:
  void buildCards(QVBoxLayout* column) override;
  // The cards' columns: the device class's, while each card keeps 300 pixels.
  [[nodiscard]] int layoutKey() const override;

 private:
  std::function<void(const QString&, const QString&)> m_onChosen;
  QList<TapFrame*> m_cards;
};
