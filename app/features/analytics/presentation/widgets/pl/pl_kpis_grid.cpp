/*
 * Draws four key figures as cells, each with an amount, a change and a small trend line, and lets
 * a highlighted month replace the period's totals. setData derives four monthly series from the
 * trend and passes each cell its series with both the period's and the month's amount; the cell
 * chooses between them. No layout manages the cells: place sets their geometry on resize, and
 * heightForWidth reports the matching height to the parent layout. The two share the same column,
 * ratio and gap rules and must change together.
 */
#include "features/analytics/presentation/widgets/pl/pl_kpis_grid.h"

#include "features/analytics/domain/pl_figures.h"
#include "features/analytics/presentation/widgets/analytics_palette.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/card.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kKpiGap = 12;

// The 60 × 20 trend line of one cell.
class MiniSparklineView : public QWidget {
 public:
  explicit MiniSparklineView(QWidget* parent) : QWidget(parent) {
    setFixedSize(60, 20);
    // Mouse events pass through to the cell, which carries the tooltip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // The new painter is compared with the old one before it replaces it; the other way round, the
  // comparison would find no difference and changed data would not be redrawn.
  void show(MiniSparklinePainter painter) {
    const bool repaint = painter.shouldRepaint(m_painter);
    m_painter = std::move(painter);
    if (repaint) update();
  }
  [[nodiscard]] const MiniSparklinePainter& painter() const { return m_painter; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    m_painter.paint(p, QSizeF(size()));
  }

 private:
  MiniSparklinePainter m_painter;
};

// The colour is held by address and read only when a cell is built or filled, so the table does
// not depend on the palette being initialised first. fallIsGood marks figures where a decrease is
// good news.
struct KpiSpec {
  const char* title;
  LineIcon icon;
  const QColor* color;
  const char* tooltip;
  bool fallIsGood;
};

// The position in this table is the cell's index: setData passes its series in this order, and
// index 3 gets the dashed line.
const KpiSpec kKpis[] = {
    {"REVENUE", LineIcon::barChart, &analyticspalette::kRevenue, "Total income billed from invoices and repairs.",
     false},
    {"COLLECTED", LineIcon::checkCircle, &analyticspalette::kGood, "Total actual cash receipts received from payments.",
     false},
    {"EXPENSES", LineIcon::document, &analyticspalette::kExpenses,
     "Total business operational and miscellaneous expenses.", true},
    {"OUTSTANDING", LineIcon::person, &analyticspalette::kOutstanding, "Unpaid or partially unpaid invoice balances.",
     true},
};

QLabel* kpiLabel(const TextStyle& style, QWidget* parent) {
  auto* label = new QLabel(parent);
  style.applyTo(label);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace

// One key figure (buildKPICell): the icon on its tint and the title (with the
// range under it), the amount, then the change and the trend line.
class PLKPICell : public Card {
 public:
  // The label styles set here are provisional, with a fixed light theme; show() applies them again
  // with the cell's real theme.
  PLKPICell(int index, bool dark, QWidget* parent)
      : Card(dark, Card::Look{.radius = 12, .objectName = QStringLiteral("plKpiCell")}, parent),
        m_index(index),
        m_dark(dark) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 12);
    col->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    m_icon = new IconBadge(kKpis[index].icon, *kKpis[index].color, Tokens::withAlpha(*kKpis[index].color, 0.1), 32, 16,
                           false, this);
    head->addWidget(m_icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = new ElidedLabel(QString(), this);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titles->addWidget(m_title);
    m_range = kpiLabel(AppTextStyles::bodySmall(false, true).withSize(8), this);
    titles->addWidget(m_range);
    head->addLayout(titles, 1);
    col->addLayout(head);
    // Pushes the amount and the foot to the bottom, so they line up across cells of equal height.
    col->addStretch(1);
    m_amount = kpiLabel(AppTextStyles::bodyLarge(false).withSize(15).withWeight(700), this);
    col->addWidget(m_amount);
    auto* foot = new QHBoxLayout;
    m_change = kpiLabel(AppTextStyles::bodySmall(false).withSize(11).withWeight(700), this);
    foot->addWidget(m_change, 0, Qt::AlignVCenter);
    foot->addStretch(1);
    m_line = new MiniSparklineView(this);
    foot->addWidget(m_line, 0, Qt::AlignVCenter);
    col->addLayout(foot);
  }

  // Fills the whole cell from scratch, so nothing of the previous selection remains. monthIn
  // checks the index first, and without a valid month the plain title and the period amount are
  // used.
  void show(const PLCardData& d, std::optional<int> highlighted, const QList<double>& series, double periodAmount,
            double monthAmount) {
    const KpiSpec& spec = kKpis[m_index];
    const bool dark = m_dark;
    const std::optional<int> month = d.monthIn(highlighted);
    const QString title = QString::fromLatin1(spec.title);
    const TextStyle titleStyle = AppTextStyles::bodySmall(dark, true).withSize(10).withWeight(700);
    titleStyle.applyTo(m_title);
    m_title->setText(month ? title + QStringLiteral(" \u2014 ") + d.trend.at(*month).month.toUpper() : title);
    // Each end of the reported range falls back to the summary's date on its own, before the
    // formatter also gets the asked range and the period key.
    const QString range =
        AppDateUtils::formatDateRange(d.periodKey, d.startDate ? d.startDate : d.summary.startDate,
                                      d.endDate ? d.endDate : d.summary.endDate, d.dateFrom, d.dateTo);
    AppTextStyles::bodySmall(dark, true).withSize(8).applyTo(m_range);
    m_range->setText(range);
    PanelParts::showWhen(m_range, !highlighted && !range.isEmpty());
    AppTextStyles::bodyLarge(dark).withSize(15).withWeight(700).applyTo(m_amount);
    m_amount->setText(CurrencyNumExt::toCurrencyDisplay(month ? monthAmount : periodAmount, d.symbol));
    // The change comes from the whole series, not from the period amount, and the figure's
    // fallIsGood flag decides whether a decrease is toned good or bad.
    const PLFigures::ChangeText change = PLFigures::keyFigureChange(PLFigures::percentChange(series), spec.fallIsGood);
    m_changeColor = change.tone == PLFigures::Tone::good  ? analyticspalette::kGood
                    : change.tone == PLFigures::Tone::bad ? analyticspalette::kBad
                                                          : PanelParts::mutedText(dark);
    const int size = change.tone == PLFigures::Tone::muted ? 10 : 11;
    AppTextStyles::bodySmall(dark).withSize(size).withWeight(700).withColor(m_changeColor).applyTo(m_change);
    // The change describes the period as a whole, so it is blanked and hidden while a month is
    // highlighted.
    m_change->setText(highlighted ? QString() : change.text);
    PanelParts::showWhen(m_change, !highlighted);
    const QString tip = QString::fromLatin1(spec.tooltip);
    setToolTip(range.isEmpty() ? tip : tip + QStringLiteral(" (") + range + QStringLiteral(")"));
    // Built after the amount is set, because it reads the label's text back.
    setAccessibleName(title + QStringLiteral(": ") + m_amount->text());
    m_line->show(MiniSparklinePainter{
        .series = series, .color = *spec.color, .dashed = m_index == 3, .highlighted = month, .dark = dark});
  }

  [[nodiscard]] PLKPIsGrid::Shown shown() const {
    // Visibility is asked relative to the parent, so the answer holds even while the grid itself
    // is not on screen.
    return {m_title->text(),  m_range->isVisibleTo(parentWidget()) ? m_range->text() : QString(),
            m_amount->text(), m_change->text(),
            m_changeColor,    toolTip(),
            m_line->painter()};
  }

 private:
  int m_index;
  bool m_dark;
  IconBadge* m_icon;
  ElidedLabel* m_title;
  QLabel* m_range;
  QLabel* m_amount;
  QLabel* m_change;
  QColor m_changeColor;
  MiniSparklineView* m_line;
};

PLKPIsGrid::PLKPIsGrid(bool dark, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("plKpisGrid"));
  for (int i = 0; i < 4; ++i) m_cells << new PLKPICell(i, dark, this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Without this flag a parent layout would not ask for heightForWidth, and the cells could be cut
  // off or left with empty space.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void PLKPIsGrid::setData(const PLCardData& d, std::optional<int> highlighted) {
  QList<double> revenue, collected, expenses, outstanding;
  for (const PLMonthlyTrendModel& m : d.trend) {
    revenue << m.revenue;
    collected << m.receipts;
    expenses << m.expenses;
    // Receipts can exceed a month's billing when older invoices are paid, so the difference stops
    // at zero: 100 billed and 130 received gives 0, not -30.
    outstanding << std::max(0.0, m.revenue - m.receipts);
  }
  const std::optional<int> month = d.monthIn(highlighted);
  // Without a valid month this is an empty record; its amounts are passed on but the cells ignore
  // them.
  const PLMonthlyTrendModel picked = month ? d.trend.at(*month) : PLMonthlyTrendModel{};
  m_cells[0]->show(d, highlighted, revenue, d.summary.totalRevenue, picked.revenue);
  m_cells[1]->show(d, highlighted, collected, d.summary.totalReceived, picked.receipts);
  m_cells[2]->show(d, highlighted, expenses, d.summary.totalExpenses, picked.expenses);
  m_cells[3]->show(d, highlighted, outstanding, d.summary.totalOutstanding,
                   std::max(0.0, picked.revenue - picked.receipts));
}

int PLKPIsGrid::columns() const { return PLFigures::keyFigureColumns(width()); }

// Works backwards from the width to a cell's width, its height by the ratio, then all rows and
// gaps. With 4 columns, 836 gives cells of (836 - 36) / 4 = 200, a height of 133.3 and a result of
// 134. With 2 columns, 412 gives cells of 200 by 166.7, and two rows with a gap make 346. Rounding
// up keeps the last row from being clipped.
int PLKPIsGrid::heightForWidth(int w) const {
  const int cols = PLFigures::keyFigureColumns(w);
  const double ratio = cols == 4 ? 1.5 : 1.2;
  const double cellWidth = (w - (cols - 1) * kKpiGap) / double(cols);
  const int rows = 4 / cols;
  return int(std::ceil(cellWidth / ratio * rows + (rows - 1) * kKpiGap));
}

// Both hints take their height from heightForWidth, so they agree with the real arrangement at
// those widths.
QSize PLKPIsGrid::sizeHint() const { return {800, heightForWidth(800)}; }

QSize PLKPIsGrid::minimumSizeHint() const { return {280, heightForWidth(280)}; }

// The cell must be 0 to 3, in the order of the table.
PLKPIsGrid::Shown PLKPIsGrid::shown(int cell) const { return m_cells.at(cell)->shown(); }

void PLKPIsGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// Fills the rows left to right: with 2 columns, cell 3 lands in row 1, column 1. Positions are
// computed in doubles and cut to whole pixels only at the end, so rounding does not add up from
// cell to cell.
void PLKPIsGrid::place() {
  const int cols = columns();
  const double ratio = cols == 4 ? 1.5 : 1.2;
  const double cellWidth = (width() - (cols - 1) * kKpiGap) / double(cols);
  const double cellHeight = cellWidth / ratio;
  for (int i = 0; i < m_cells.size(); ++i) {
    const int row = i / cols;
    const int col = i % cols;
    m_cells[i]->setGeometry(int(col * (cellWidth + kKpiGap)), int(row * (cellHeight + kKpiGap)), int(cellWidth),
                            int(cellHeight));
  }
}
