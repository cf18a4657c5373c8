/*
 * Lays out two pie charts in one box layout and hands both the same period's data. setData turns
 * the layout's direction for mobile, passes the data whole to the earning chart and picks out the
 * expense inputs for the other.
 */
#include "features/analytics/presentation/widgets/pl/pl_pie_charts_grid.h"

#include "features/analytics/presentation/widgets/pl/earning_sources_pie_chart.h"

#include "core/widgets/pl_date_badge.h"
#include "shared/widgets/charts/expenses_category_pie_chart.h"

#include <QBoxLayout>

PLPieChartsGrid::PLPieChartsGrid(bool dark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("plPieChartsGrid"));
  m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(16);
  m_earning = new EarningSourcesPieChart(dark, this);
  m_expenses = new ExpensesCategoryPieChart(dark, this);
  // Equal stretch shares the width; the top alignment keeps the shorter chart from being stretched
  // to the taller one's height.
  m_layout->addWidget(m_earning, 1, Qt::AlignTop);
  m_layout->addWidget(m_expenses, 1, Qt::AlignTop);
}

void PLPieChartsGrid::setData(const PLCardData& data) {
  // m_hasData lets the first call through even if its data equals a default PLCardData.
  if (m_hasData && data == m_data) return;
  m_hasData = true;
  m_data = data;
  m_layout->setDirection(data.mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  m_earning->setData(data);
  ExpensesCategoryPieChartInputs inputs;
  inputs.categories = data.report.expenses.byCategory;
  inputs.total = data.report.expenses.totalAmount;
  inputs.currencySymbol = data.symbol;
  inputs.badge = new PLDateBadge(data.rangeBadge(9, 10, QMargins(6, 2, 6, 2)));
  m_expenses->setInputs(std::move(inputs));
}

bool PLPieChartsGrid::stacked() const { return m_layout->direction() == QBoxLayout::TopToBottom; }
