#pragma once

// The hub's "Leaderboards" page: the five customers and the five products or
// services with the highest revenue among every invoice of the hub's filters
// (active ones, whatever their payment), each row with its total and a bar
// against the leader. A row with a customer id opens that customer, one with a
// product id that product, over the hub; rows grouped by name are plain. Wide,
// the two cards stand side by side.

#include "features/analytics/presentation/widgets/ranking_tab_base.h"

#include <QList>

class TapFrame;

class LeaderboardsTab : public RankingTabBase {
 public:
  LeaderboardsTab(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~LeaderboardsTab() override;

  // The rows of each card as shown ("1. Name" and the total), and the rows
  // that lead somewhere.
  [[nodiscard]] QStringList customerRows() const { return m_customerTexts; }
  [[nodiscard]] QStringList productRows() const { return m_productTexts; }
  [[nodiscard]] QList<TapFrame*> customerLinks() const { return m_customerLinks; }
  [[nodiscard]] QList<TapFrame*> productLinks() const { return m_productLinks; }
  [[nodiscard]] QList<double> customerBars() const { return m_customerBars; }

 protected:
  void buildCards(QVBoxLayout* column) override;

 private:
  QStringList m_customerTexts;
  QStringList m_productTexts;
  QList<TapFrame*> m_customerLinks;
  QList<TapFrame*> m_productLinks;
  QList<double> m_customerBars;
};
