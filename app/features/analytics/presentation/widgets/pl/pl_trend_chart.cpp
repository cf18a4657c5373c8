/*
 * The constructor builds the parts that do not depend on data (header row, scale, scrolling chart,
 * legend) and leaves the widget hidden; setData fills them and shows it. A selection travels
 * through the owner: a pick in the chart only calls onSelect, and the detail changes when setData
 * comes back with the new index. buildDetail deletes the old detail and creates another on each
 * setData with a non-empty trend, so pointers to its buttons must not be kept across calls.
 * Resizing touches only the column widths and the legend's grid, not the data.
 */
#include "features/analytics/presentation/widgets/pl/pl_trend_chart.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"
#include "features/analytics/presentation/widgets/pl/pl_link_row.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/color_dot.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pl_date_badge.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/chart_geometry.h"
#include "shared/widgets/charts/grouped_columns_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The scale and the chart frame both take this height, so the four labels stay level with the plot
// beside them.
constexpr int kPlotHeight = 180;
constexpr int kScaleWidth = 50;

// A legend entry: a dot and its label.
QWidget* trendLegendEntry(const QString& label, const QColor& color, bool dark, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* row = new QHBoxLayout(entry);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(new ColorDot(color, 8, entry), 0, Qt::AlignVCenter);
  row->addWidget(PanelParts::label(label, AppTextStyles::bodySmall(dark, true).withSize(10), entry));
  return entry;
}

}  // namespace

// Builds the fixed parts from top to bottom of the card. The detail is not made here: buildDetail
// appends it to m_column later, which puts it below the legend.
PLTrendChart::PLTrendChart(bool dark, PLTrendChartActions actions, QWidget* parent)
    : QWidget(parent), m_dark(dark), m_actions(std::move(actions)) {
  setObjectName(QStringLiteral("plTrendChart"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new Card(dark, Card::Look{.radius = 12, .objectName = QStringLiteral("plTrendCard")}, this);
  outer->addWidget(card);
  m_column = new QVBoxLayout(card);
  m_column->setContentsMargins(16, 16, 16, 16);
  m_column->setSpacing(0);

  m_headRow = new QWidget(card);
  auto* head = new QHBoxLayout(m_headRow);
  head->setContentsMargins(0, 0, 0, 0);
  head->setSpacing(8);
  // Both texts give way (cut with an ellipsis) in a narrow card.
  m_title = new ElidedLabel(QString(), m_headRow);
  // As wide as its text while there is room, then cut.
  m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // An explicit minimum replaces the label's own size hint in the layout, so a long title cannot
  // force the card wider. It is 1 because Qt treats a minimum of 0 as not set.
  m_title->setMinimumWidth(1);
  TextStyle titleStyle = AppTextStyles::bodySmall(dark, true).withSize(11).withWeight(700);
  titleStyle.letterSpacing = 1.1;
  titleStyle.applyTo(m_title);
  head->addWidget(m_title);
  auto* hint = new ElidedLabel(QStringLiteral("Tap bars to view details"), m_headRow);
  AppTextStyles::bodySmall(dark, true).withSize(10).applyTo(hint);
  hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The hint has the stretch, so it takes the width left over by the title and the date badge and
  // sets its text against the right edge.
  head->addWidget(hint, 1);
  m_column->addWidget(m_headRow);
  m_column->addSpacing(16);

  auto* chartRow = new QHBoxLayout;
  chartRow->setSpacing(8);
  auto* scale = new QWidget(card);
  scale->setFixedSize(kScaleWidth, kPlotHeight);
  auto* scaleCol = new QVBoxLayout(scale);
  scaleCol->setContentsMargins(0, 8, 0, 8);
  scaleCol->setSpacing(0);
  // Stretches go only between the labels, not after the last one, so the first stays at the top
  // inset, the fourth at the bottom inset and the other two are spread evenly.
  for (int i = 0; i < 4; ++i) {
    QLabel* label = PanelParts::label(QString(), AppTextStyles::bodySmall(dark, true).withSize(8), scale,
                                      Qt::AlignRight | Qt::AlignVCenter);
    m_scale << label;
    scaleCol->addWidget(label);
    if (i < 3) scaleCol->addStretch(1);
  }
  chartRow->addWidget(scale, 0, Qt::AlignTop);
  // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. The
  // frame then owns the view, and m_view is valid only as long as the frame keeps it.
  auto view = std::make_unique<GroupedColumnsView>();
  m_view = view.get();
  m_frame = new ChartFrame(std::move(view), dark);
  m_frame->setObjectName(QStringLiteral("plTrendColumns"));
  m_frame->setAccessibleName(QStringLiteral("Financial trend"));
  m_frame->setPointer(ChartFrame::Pointer::pick);
  m_frame->setTransitionDuration(0);
  m_frame->setFixedHeight(kPlotHeight);
  connect(m_frame, &ChartFrame::selectionChanged, this, [this](int index) {
    // A cleared selection (below 0) and the column already selected are not reported. setData
    // stores m_selected before it calls select, so a signal caused by that call stops here and
    // does not go back to the owner.
    if (index >= 0 && index != m_selected && m_actions.onSelect) m_actions.onSelect(index);
  });
  m_scroll = new MouseHorizontalScroll(m_frame, {}, card);
  chartRow->addWidget(m_scroll, 1);
  m_column->addLayout(chartRow);
  m_column->addSpacing(12);

  // The legend: one centred row, or two when the card is narrow.
  m_legend = new QWidget(card);
  m_legend->setMinimumWidth(1);
  auto* legendRows = new QGridLayout(m_legend);
  legendRows->setContentsMargins(0, 0, 0, 0);
  legendRows->setHorizontalSpacing(12);
  legendRows->setVerticalSpacing(6);
  m_legendEntries = {trendLegendEntry(QStringLiteral("Revenue"), analyticspalette::kRevenue, dark, m_legend),
                     trendLegendEntry(QStringLiteral("Expenses"), analyticspalette::kExpenses, dark, m_legend),
                     trendLegendEntry(QStringLiteral("Outsourced"), analyticspalette::kOutsourced, dark, m_legend),
                     trendLegendEntry(QStringLiteral("Product Cost"), analyticspalette::kProductCost, dark, m_legend)};
  // m_legendPerRow starts at 0, so this first call is not skipped and puts the four entries into
  // the grid.
  placeLegend(4);
  m_column->addWidget(m_legend, 0, Qt::AlignHCenter);
  setVisible(false);
}

// Takes the new data over before anything else, because layoutColumns and buildDetail read m_data
// and not the argument. It can be called again at any time; the fixed widgets are reused.
void PLTrendChart::setData(const PLCardData& d, const QString& title, int selected) {
  m_data = d;
  // An index that monthIn does not accept becomes -1, which selects no column and leaves the
  // detail out.
  m_selected = d.monthIn(selected).value_or(-1);
  const int n = int(d.trend.size());
  if (n == 0) {
    // An empty trend takes no room at all.
    PanelParts::showWhen(this, false);
    return;
  }
  m_title->setText(title.toUpper());
  PLDateBadgeOptions badge = d.rangeBadge(9, 10, QMargins(6, 2, 6, 2));
  badge.isDark = m_dark;
  // The badge is made again only when its options differ from those shown. Deleting it also takes
  // it out of the row's layout, and index 1 puts the new one between the title and the hint.
  if (!m_range || m_rangeShown != badge) {
    delete m_range;
    m_range = new PLDateBadge(badge, m_headRow);
    m_rangeShown = badge;
    static_cast<QHBoxLayout*>(m_headRow->layout())->insertWidget(1, m_range, 0, Qt::AlignVCenter);
  }

  // One top value feeds both the scale's labels and the frame's maximum. If the two came from
  // different values, the labels would no longer match the column heights.
  const double top = PLFigures::trendTop(d.trend);
  const QStringList scale = PLFigures::scaleLabels(d.symbol, top);
  for (int i = 0; i < 4; ++i) m_scale[i]->setText(scale.at(i));

  QStringList months;
  ChartSeries revenue{QStringLiteral("Revenue"), analyticspalette::kRevenue, {}};
  ChartSeries expenses{QStringLiteral("Expenses"), analyticspalette::kExpenses, {}};
  ChartSeries outsourced{QStringLiteral("Outsourced"), analyticspalette::kOutsourced, {}};
  ChartSeries product{QStringLiteral("Product Cost"), analyticspalette::kProductCost, {}};
  m_labels.clear();
  // Every month adds one entry to each list, so index i means the same column everywhere. m_labels
  // gets an empty string where columnLabelled says no, which thins out the axis, while the frame
  // still receives all the month names.
  for (int i = 0; i < n; ++i) {
    const PLMonthlyTrendModel& m = d.trend.at(i);
    months << m.month;
    m_labels << (PLFigures::columnLabelled(i, n) ? m.month : QString());
    revenue.values << m.revenue;
    expenses.values << m.expenses;
    outsourced.values << m.outsourceCost;
    product.values << m.productCost;
  }
  m_view->setLabels(m_labels);
  m_frame->setData(months, {revenue, expenses, outsourced, product});
  m_frame->setMaximum(top);
  // The symbol is copied into the function because `d` is only a reference for the length of this
  // call, while the frame can ask for value texts later.
  m_frame->setValueText([symbol = d.symbol](double v) { return CurrencyNumExt::toCurrencyDisplay(v, symbol); });
  m_frame->select(m_selected);
  layoutColumns();
  buildDetail(m_selected);
  PanelParts::showWhen(this, true);
}

// Gives the frame a minimum width only when the columns need more than the viewport. With 12
// columns of 56 pixels the need is 672: a viewport of 500 gets that minimum and scrolls, one of
// 900 gets 0 and the frame can shrink back. Rounding up keeps a fraction of a pixel from being cut
// off.
void PLTrendChart::layoutColumns() {
  const int n = int(m_data.trend.size());
  if (n == 0) return;
  const double plot = m_scroll->viewport()->width();
  const double column = chartgeometry::columnWidth(n, plot);
  m_frame->setMinimumWidth(column * n > plot ? int(std::ceil(column * n)) : 0);
}

// Worked out from the frame's present width, so it follows the last layout; an empty trend gives 0
// and avoids the division.
double PLTrendChart::columnWidth() const {
  const int n = int(m_data.trend.size());
  return n > 0 ? m_frame->width() / double(n) : 0;
}

void PLTrendChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layoutColumns();
  // The width is the whole widget's: at 419 pixels the legend has two entries per row, at 420 it
  // has four.
  placeLegend(width() < 420 ? 2 : 4);
}

// Moves the same entry widgets to new cells; removeWidget takes them out of the grid without
// deleting them. With two per row the last entry (index 3) lands in row 1, column 1, with four in
// row 0, column 3. An unchanged count returns early, so most resize steps cost nothing.
void PLTrendChart::placeLegend(int perRow) {
  auto* grid = static_cast<QGridLayout*>(m_legend->layout());
  if (m_legendPerRow == perRow) return;
  m_legendPerRow = perRow;
  for (QWidget* entry : m_legendEntries) grid->removeWidget(entry);
  for (int i = 0; i < m_legendEntries.size(); ++i) grid->addWidget(m_legendEntries[i], i / perRow, i % perRow);
}

// Replaces the detail below the legend with one for this column. The pointer and m_rows are reset
// first, so an index outside the trend leaves no detail, and detailRows, detailHeader and
// detailButton then answer with empty or null.
void PLTrendChart::buildDetail(int index) {
  delete m_detail;
  m_detail = nullptr;
  m_rows.clear();
  if (index < 0 || index >= m_data.trend.size()) return;
  const PLMonthlyTrendModel& m = m_data.trend.at(index);
  const QString from = PLFigures::linkDay(m.startDate, m_data.dateFrom);
  const QString to = PLFigures::linkDay(m.endDate, m_data.dateTo);
  const QString range = QStringLiteral("dateFrom=") + from + QStringLiteral("&dateTo=") + to;
  // Without a permission callback nothing counts as granted.
  const auto allowed = [this](const char* key) { return m_actions.allowed && m_actions.allowed(QLatin1String(key)); };

  m_detail = new QWidget(this);
  auto* col = new QVBoxLayout(m_detail);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  col->addSpacing(12);
  col->addWidget(PanelParts::divider(m_dark, m_detail));
  col->addSpacing(12);
  TextStyle headStyle = AppTextStyles::bodySmall(m_dark, true).withSize(10).withWeight(700);
  headStyle.letterSpacing = 0.8;
  QLabel* head = PanelParts::label(QStringLiteral("DETAILS FOR ") + m.month.toUpper(), headStyle, m_detail);
  head->setObjectName(QStringLiteral("trendDetailHeader"));
  col->addWidget(head);
  col->addSpacing(12);

  struct Row {
    const char* label;
    bool shown;
    double value;
    const QColor* color;
    QString link;
  };
  // A row tied to a permission also appears without it once its figure is above 0: POS revenue of
  // 250 is shown to everyone, 0 only with "pos" or "module_pos". Costs are negated so that they
  // read as deductions; expenses of 80 are formatted from -80. The product cost link carries no
  // dates.
  const QList<Row> rows{
      {"POS Revenue", allowed("pos") || allowed("module_pos") || m.posRevenue > 0, m.posRevenue,
       &analyticspalette::kRevenue, QStringLiteral("/pos/history?") + range},
      {"Invoice Revenue", allowed("invoices") || m.invoiceRevenue > 0, m.invoiceRevenue, &analyticspalette::kInvoice,
       QStringLiteral("/documents?tab=invoices&") + range},
      {"Repair Revenue", allowed("repairs") || m.repairRevenue > 0, m.repairRevenue, &analyticspalette::kRepair,
       QStringLiteral("/repairs?") + range},
      {"Collected Receipts", true, m.receipts, &analyticspalette::kGood,
       QStringLiteral("/documents?tab=invoices&") + range + QStringLiteral("&statusFilter=paid,partially_paid")},
      {"Business Expenses", true, -m.expenses, &analyticspalette::kExpenses, QStringLiteral("/expenses?") + range},
      {"Outsourced Repairs", allowed("repairs") || m.outsourceCost > 0, -m.outsourceCost,
       &analyticspalette::kOutsourced, QStringLiteral("/repairs?") + range},
      {"Total Product Cost", true, -m.productCost, &analyticspalette::kProductCost, QStringLiteral("/products")},
  };
  bool first = true;
  for (const Row& r : rows) {
    if (!r.shown) continue;
    // The gap goes before each shown row except the first, so skipped rows leave no double
    // spacing.
    if (!first) col->addSpacing(8);
    first = false;
    const QString label = QString::fromLatin1(r.label);
    const QString amount = PLFigures::fmt(m_data.symbol, r.value);
    PLLinkRowLook look;
    look.label = label;
    look.amount = amount;
    look.dot = *r.color;
    look.linked = true;
    look.dark = m_dark;
    auto* button = new PLLinkRow(std::move(look), m_detail);
    // The label doubles as the object name, which is what detailButton searches for. Changing a
    // label therefore changes the key its callers must use.
    button->setObjectName(label);
    const QString link = r.link;
    connect(button, &QPushButton::clicked, this, [this, link] {
      if (m_actions.onLink) m_actions.onLink(link);
    });
    col->addWidget(button);
    m_rows.append({label, amount, link});
  }
  col->addSpacing(8);
  col->addWidget(PanelParts::divider(m_dark, m_detail));
  col->addSpacing(8);
  // The net comes from the month's total revenue, not from the rows above, and receipts are not
  // part of it. Revenue 1000 with expenses 300, product cost 200 and outsourced cost 100 leaves
  // 400, a margin of 40.0%.
  const double net = m.revenue - (m.expenses + m.productCost + m.outsourceCost);
  // Without revenue the margin is set to 0 to avoid dividing by zero, so a month with costs alone
  // shows a loss beside 0.0%. A net of exactly 0 takes the good colour.
  const double margin = m.revenue > 0 ? net / m.revenue * 100 : 0;
  const QColor tone = net >= 0 ? analyticspalette::kGood : analyticspalette::kBad;
  // Adds a plain text line to the layout and the same texts to m_rows with an empty link. Both
  // totals are added after the link rows, so they are the last two entries of m_rows.
  const auto line = [&](const QString& label, const QString& value, const TextStyle& left, int size) {
    auto* row = new QHBoxLayout;
    row->addWidget(PanelParts::label(label, left, m_detail));
    row->addStretch(1);
    QLabel* v =
        PanelParts::label(value, AppTextStyles::bodySmall(m_dark).withSize(size).withWeight(700).withColor(tone),
                          m_detail, Qt::AlignRight);
    row->addWidget(v);
    col->addLayout(row);
    m_rows.append({label, value, {}});
  };
  line(QStringLiteral("Net Profit / Loss"), CurrencyNumExt::toCurrencyDisplay(net, m_data.symbol),
       AppTextStyles::bodySmall(m_dark).withSize(12).withWeight(700), 12);
  col->addSpacing(4);
  line(QStringLiteral("Estimated Margin"), QString::number(margin, 'f', 1) + QStringLiteral("%"),
       AppTextStyles::bodySmall(m_dark, true).withSize(11), 11);
  m_column->addWidget(m_detail);
}

QString PLTrendChart::title() const { return m_title->text(); }

QStringList PLTrendChart::scaleLabels() const {
  QStringList out;
  for (QLabel* l : m_scale) out << l->text();
  return out;
}

QStringList PLTrendChart::columnLabels() const { return m_labels; }

QList<PLTrendChart::DetailRow> PLTrendChart::detailRows() const { return m_rows; }

QString PLTrendChart::detailHeader() const {
  auto* head = m_detail ? m_detail->findChild<QLabel*>(QStringLiteral("trendDetailHeader")) : nullptr;
  return head ? head->text() : QString();
}

// Only link rows are buttons, so the net and margin labels, like a row that was left out, give
// null.
QPushButton* PLTrendChart::detailButton(const QString& label) const {
  return m_detail ? m_detail->findChild<QPushButton*>(label) : nullptr;
}
