#pragma once

// The chart pair of the profit-and-loss tab: the earning sources and the
// expense categories, side by side in equal halves, or the earning chart above
// the expense chart on a window of the mobile class.

#include "features/analytics/presentation/widgets/pl/pl_card_data.h"

#include <QWidget>

class EarningSourcesPieChart;
class ExpensesCategoryPieChart;
class QBoxLayout;

class PLPieChartsGrid : public QWidget {
 public:
  PLPieChartsGrid(bool dark, QWidget* parent = nullptr);

  void setData(const PLCardData& data);

  [[nodiscard]] EarningSourcesPieChart* earning() const { return m_earning; }
  [[nodiscard]] ExpensesCategoryPieChart* expenses() const { return m_expenses; }
  [[nodiscard]] bool stacked() const;

 private:
  PLCardData m_data;
  bool m_hasData = false;
  QBoxLayout* m_layout;
  EarningSourcesPieChart* m_earning;
  ExpensesCategoryPieChart* m_expenses;
};
