/*
 * Shows expense categories with an amount above 0 on a DonutCard, which does the drawing and holds
 * the selection. setInputs filters the categories, gives each a colour and a share, and passes
 * them on, so legend rows and segments have the same positions here.
 */
#include "shared/widgets/charts/expenses_category_pie_chart.h"

#include "core/theme/chart_colors.h"
#include "shared/widgets/charts/donut_card.h"

#include <QVBoxLayout>

ExpensesCategoryPieChart::ExpensesCategoryPieChart(bool dark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("expensesCategoryPieChart"));
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  DonutCardLook look;
  look.title = QStringLiteral("EXPENSES BY CATEGORY");
  look.hint = QStringLiteral("Tap segments to view");
  look.totalLabel = QStringLiteral("Total");
  look.emptyTitle = QStringLiteral("No Expense Records Found");
  look.emptyText = QStringLiteral("Expenses during the selected period will appear here.");
  look.emptyIcon = LineIcon::questionCircle;
  look.wideFrom = kWideFrom;
  look.wideCap = kWideCap;
  look.rule = kRule;
  look.dark = dark;
  look.objectName = QStringLiteral("expensesDonut");
  m_card = new DonutCard(std::move(look), this);
  col->addWidget(m_card);
}

QList<PLExpenseCategoryModel> ExpensesCategoryPieChart::drawnCategories(
    const QList<PLExpenseCategoryModel>& categories) {
  QList<PLExpenseCategoryModel> out;
  for (const PLExpenseCategoryModel& c : categories) {
    if (c.amount > 0) out << c;
  }
  return out;
}

// Starts over when the palette runs out; `position` must not be negative.
QColor ExpensesCategoryPieChart::paletteColor(int position) {
  return ChartColors::kCategories.at(std::size_t(position) % ChartColors::kCategories.size());
}

// An amount of 2 out of 3 gives "66.7%", and a total of 0 gives "0.0%" instead of a division by
// zero.
QString ExpensesCategoryPieChart::shareText(double amount, double total) {
  return QString::number(total != 0 ? amount / total * 100 : 0, 'f', 1) + QStringLiteral("%");
}

// Works out a tap's result without a widget, from the same rule the card is given.
int ExpensesCategoryPieChart::handleTap(double x, double y, double side, const QList<PLExpenseCategoryModel>& drawn,
                                        double total, int selected) {
  QList<double> values;
  for (const PLExpenseCategoryModel& c : drawn) values << c.amount;
  return DonutRing::afterTap(DonutRing::hitAt(x, y, side, values, total), selected, kRule);
}

void ExpensesCategoryPieChart::setInputs(ExpensesCategoryPieChartInputs inputs) {
  if (inputs.badge) m_card->setBadge(inputs.badge);
  // The card keeps its selection as a position through setContent, so it is cleared first when the
  // number of categories changes. The count is taken before filtering.
  if (int(inputs.categories.size()) != m_count) m_card->setSelected(-1);
  m_count = int(inputs.categories.size());
  const QList<PLExpenseCategoryModel> drawn = drawnCategories(inputs.categories);
  QList<DonutCardItem> items;
  QList<int> positions;
  for (int p = 0; p < drawn.size(); ++p) {
    const PLExpenseCategoryModel& c = drawn.at(p);
    // The colour follows the position among the drawn categories, so one dropping to 0 shifts the
    // colours after it.
    items << DonutCardItem{c.category, c.amount, paletteColor(p), shareText(c.amount, inputs.total), std::nullopt};
    positions << p;
  }
  m_card->setContent(std::move(items), std::move(positions), inputs.total, inputs.total,
                     std::move(inputs.currencySymbol));
}

int ExpensesCategoryPieChart::selectedIndex() const { return m_card->selected(); }
