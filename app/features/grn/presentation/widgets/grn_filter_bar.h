#pragma once

// The filter row of the goods received note list, scrolled sideways by the
// wheel: "All", "Received" and "Drafts", the "Payment", "Supplier" and "Sort"
// drop-downs, the date range, "Clear" while any filter is in force, and the
// totals of the filtered set ("Total Due: ", which filters by what is unpaid,
// and "Cost: "), each only while above the tolerance. It holds no filter of its
// own: it shows the list state it is given and hands each choice to its
// actions.

#include "features/grn/presentation/providers/grn_provider.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppDateRangeChip;
class AppFilterChip;
class AppPillButton;
class Pill;
class QHBoxLayout;
struct VendorModel;
template <class T>
class AppDropdownFilterChip;

class GrnFilterBar : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(GrnFilters)> filter;
    std::function<void()> clear;
    std::function<void()> pickRange;
    // The Supplier pill opened on an empty supplier list that is not loading.
    std::function<void()> loadSuppliers;
  };
  // What the supplier pill offers.
  struct Suppliers {
    QList<VendorModel> vendors;
    bool loading = false;
  };

  GrnFilterBar(bool isDark, Actions actions, QWidget* parent = nullptr);
  ~GrnFilterBar() override;

  void render(const GrnState& state, const Suppliers& suppliers, const QString& symbol);

  [[nodiscard]] QList<AppFilterChip*> statusChips() const { return m_statusChips; }
  [[nodiscard]] AppDropdownFilterChip<QString>* paymentChip() const { return m_payment; }
  [[nodiscard]] AppDropdownFilterChip<QString>* supplierChip() const { return m_supplier; }
  [[nodiscard]] AppDropdownFilterChip<QString>* sortChip() const { return m_sort; }
  [[nodiscard]] AppDateRangeChip* dateChip() const { return m_date; }
  [[nodiscard]] AppPillButton* clearButton() const { return m_clear; }
  [[nodiscard]] AppPillButton* dueButton() const { return m_due; }
  [[nodiscard]] Pill* costPill() const { return m_cost; }
  // The controls in the keys' order.
  [[nodiscard]] QList<QWidget*> focusChain() const;

 private:
  void filter(const GrnFilters& filters) const;

  bool m_dark;
  Actions m_actions;
  QList<AppFilterChip*> m_statusChips;
  QStringList m_statusKeys;
  AppDropdownFilterChip<QString>* m_payment = nullptr;
  AppDropdownFilterChip<QString>* m_supplier = nullptr;
  AppDateRangeChip* m_date = nullptr;
  AppDropdownFilterChip<QString>* m_sort = nullptr;
  AppPillButton* m_clear = nullptr;
  AppPillButton* m_due = nullptr;
  Pill* m_cost = nullptr;
  QString m_paymentFilter;
  QString m_shownVendors = QStringLiteral("-");
  QString m_shownDue;
  bool m_suppliersEmpty = true;
  bool m_suppliersLoading = false;
};
