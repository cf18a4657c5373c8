/*
 * Draws the analytics of the selected period: four figure cards, a bar chart of the trend with a
 * details row, and a category pie. setState is the entry for data; it picks the loading, error,
 * empty or content page and passes the points to the chart. The chart owns the selection and the
 * scroll offset, while the tab keeps its own copy of the points and reads the selected index to
 * fill the details row. A tap or arrow key goes through select, whose callback refreshes that row.
 */
#include "features/expenses/presentation/widgets/expense_analytics_tab.h"

#include "features/expenses/presentation/providers/expense_provider.h"
#include "features/expenses/presentation/utils/expense_texts.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/currency_utils.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/async_view.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/charts/expenses_category_pie_chart.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTrendCaption = 24;
constexpr int kTrendGap = 16;
// Serves both as the pixel size of the bucket labels and as the height reserved for them under the
// bars, so changing it moves the bars and the grid too.
constexpr int kTrendLabel = 9;

// Starting at zero means an empty list, or one without positive amounts, gives 0, which
// barFraction handles separately.
double trendMaximum(const QList<ExpenseTrendModel>& points) {
  double m = 0;
  for (const ExpenseTrendModel& p : points) m = std::max(m, p.amount);
  return m;
}

}  // namespace

ExpenseTrendChart::ExpenseTrendChart(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("expenseTrendChart"));
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(QStringLiteral("Expense trend"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kTrendCaption + kTrendGap + kPlotHeight + 8);
}

QSize ExpenseTrendChart::sizeHint() const { return {600, height()}; }
QSize ExpenseTrendChart::minimumSizeHint() const { return {200, height()}; }

// The scroll goes back to the start but the selected index stays, so code that reads it must check
// it against the new number of points.
void ExpenseTrendChart::setData(QList<ExpenseTrendModel> points, QString title, QString symbol) {
  m_points = std::move(points);
  m_title = std::move(title);
  m_symbol = std::move(symbol);
  m_scroll = 0;
  update();
}

// Does not run the selection callback, so the owner has to refresh whatever depends on the
// selection, as ExpenseAnalyticsTab::clearSelection does.
void ExpenseTrendChart::clearSelection() {
  m_selected = -1;
  update();
}

// An index outside the points is ignored and the old selection kept. The callback runs last
// because the tab's handler reads the selected index back from the chart.
void ExpenseTrendChart::select(int slot) {
  if (slot < 0 || slot >= m_points.size()) return;
  m_selected = slot;
  const ExpenseTrendModel& p = m_points.at(slot);
  setAccessibleDescription(p.label + QStringLiteral(", ") + m_symbol + ExpenseTexts::plainAmount(p.amount));
  update();
  if (m_onSelected) m_onSelected(slot);
}

// Points share the width equally while each gets at least kMinSlot; otherwise slots stay at
// kMinSlot and the row scrolls. Twelve points over 600 px get 50 px each, provided kMinSlot is no
// larger than that.
ExpenseTrendChart::Slots ExpenseTrendChart::slotsFor(double width, int count) {
  if (count <= 0) return {};
  if (count * kMinSlot > width) return {kMinSlot, true};
  return {width / count, false};
}

// Thins the labels as buckets get narrower: up to 12 points show them all, up to 24 every second
// one, and beyond that every fourth, so 30 points show indexes 0, 4, 8 and so on to 28.
bool ExpenseTrendChart::showsLabel(int index, int count) {
  if (count <= 12) return true;
  if (count <= 24) return index % 2 == 0;
  return index % 4 == 0;
}

QString ExpenseTrendChart::axisValue(double value, const QString& symbol) {
  if (value >= 1000000) return symbol + QString::number(value / 1000000, 'f', 1) + QLatin1Char('M');
  if (value >= 1000) return symbol + QString::number(value / 1000, 'f', 1) + QLatin1Char('k');
  return symbol + QString::number(std::round(value), 'f', 0);
}

// Runs from top to bottom, the order in which paintEvent places the grid lines. A maximum of 9000
// gives 9.0k, 6.0k and 3.0k after the symbol, then a bare 0.
QStringList ExpenseTrendChart::axisLabels(double maximum, const QString& symbol) {
  return {axisValue(maximum, symbol), axisValue(maximum * 2 / 3, symbol), axisValue(maximum / 3, symbol),
          QStringLiteral("0")};
}

// The floor of 2% keeps a sliver visible for a bucket with nothing spent, and the first test
// avoids dividing by a zero maximum.
double ExpenseTrendChart::barFraction(double amount, double maximum) {
  if (maximum <= 0) return 0.02;
  return std::clamp(amount / maximum, 0.02, 1.0);
}

// Here x is measured from the start of the scrolled row, not from the widget. Negative values are
// rejected before the cast because int() rounds toward zero and would turn -0.5 into slot 0.
int ExpenseTrendChart::slotAt(double x, double slotWidth, int count) {
  if (slotWidth <= 0 || x < 0) return -1;
  const int slot = int(x / slotWidth);
  return slot < count ? slot : -1;
}

// Painting, hit testing and scrolling share this rectangle; a tap would land on the wrong bar if
// one of them used different margins.
QRectF ExpenseTrendChart::barArea() const {
  return QRectF(kAxisWidth + 8, kTrendCaption + kTrendGap, width() - kAxisWidth - 8, kPlotHeight);
}

void ExpenseTrendChart::paintEvent(QPaintEvent*) {
  if (m_points.isEmpty()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor muted = PanelParts::mutedText(m_dark);
  const QColor red = Tokens::light().danger;
  QFont caption = AppTextStyles::bodySmall(m_dark).font();
  caption.setWeight(QFont::Bold);
  caption.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  p.setFont(caption);
  p.setPen(PanelParts::strongText(m_dark));
  p.drawText(QRect(0, 0, width() / 2, kTrendCaption), Qt::AlignLeft | Qt::AlignVCenter, m_title.toUpper());
  QFont small = AppTextStyles::bodySmall(m_dark, true).font();
  p.setFont(small);
  p.setPen(muted);
  p.drawText(QRect(width() / 2, 0, width() / 2, kTrendCaption), Qt::AlignRight | Qt::AlignVCenter,
             QStringLiteral("Tap bars to view details"));

  const double maximum = trendMaximum(m_points);
  const QRectF area = barArea();
  const QStringList axis = axisLabels(maximum, m_symbol);
  QFont axisFont = small;
  axisFont.setPixelSize(10);
  p.setFont(axisFont);
  for (int i = 0; i < 4; ++i) {
    const double y = area.top() + 8 + (area.height() - 16 - kTrendLabel - 8) * i / 3.0;
    p.setPen(muted);
    p.drawText(QRectF(0, y - 8, kAxisWidth, 16), Qt::AlignRight | Qt::AlignVCenter, axis.at(i));
    QColor grid = PanelParts::strongText(m_dark);
    grid.setAlphaF(m_dark ? 0.05 : 0.03);
    p.setPen(QPen(grid, 1));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
  }
  const Slots s = slotsFor(area.width(), int(m_points.size()));
  p.save();
  // Scrolled slots can start left of the area, and the clip keeps them from painting over the axis
  // values.
  p.setClipRect(area);
  const double bottom = area.bottom() - 8 - kTrendLabel - 8;
  const double top = area.top() + 8;
  QFont labelFont = small;
  labelFont.setPixelSize(kTrendLabel);
  for (int i = 0; i < m_points.size(); ++i) {
    const double x = area.left() + i * s.width - m_scroll;
    const QRectF slot(x, area.top(), s.width, area.height());
    if (i == m_selected) {
      QColor faint = PanelParts::strongText(m_dark);
      faint.setAlphaF(m_dark ? 0.03 : 0.02);
      p.fillRect(slot, faint);
    }
    const double h = (bottom - top) * barFraction(m_points.at(i).amount, maximum);
    // Two pixels are left free on either side of the bar, and the minimum width keeps it visible
    // in a very narrow slot.
    const QRectF bar(x + 2, bottom - h, std::max(1.0, s.width - 4), h);
    QPainterPath path;
    path.addRoundedRect(bar, 4, 4);
    QColor fill = red;
    if (i != m_selected) fill.setAlphaF(0.7);
    p.fillPath(path, fill);
    // The bar is already drawn at this point, so leaving the loop body early drops just the label.
    if (!showsLabel(i, int(m_points.size()))) continue;
    QFont f = labelFont;
    f.setBold(i == m_selected);
    p.setFont(f);
    p.setPen(i == m_selected ? red : muted);
    const QRectF label(x, area.bottom() - 8 - kTrendLabel - 2, s.width, kTrendLabel + 4);
    p.drawText(label, Qt::AlignCenter, QFontMetrics(f).elidedText(m_points.at(i).label, Qt::ElideRight, int(s.width)));
  }
  p.restore();
}

void ExpenseTrendChart::mousePressEvent(QMouseEvent* event) {
  const QRectF area = barArea();
  if (!area.contains(event->position())) return;
  const Slots s = slotsFor(area.width(), int(m_points.size()));
  // Adding the scroll offset turns the position in the visible area into one in the whole row, as
  // slotAt expects.
  const int slot = slotAt(event->position().x() - area.left() + m_scroll, s.width, int(m_points.size()));
  if (slot >= 0) select(slot);
}

void ExpenseTrendChart::keyPressEvent(QKeyEvent* event) {
  const int n = int(m_points.size());
  if (n == 0) return QWidget::keyPressEvent(event);
  if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
    const int step = event->key() == Qt::Key_Right ? 1 : -1;
    // With nothing selected, either arrow picks the first slot. At both ends the clamp holds the
    // selection instead of wrapping round.
    select(std::clamp(m_selected < 0 ? 0 : m_selected + step, 0, n - 1));
    const QRectF area = barArea();
    const Slots s = slotsFor(area.width(), n);
    if (s.scrolls) {
      const double left = m_selected * s.width;
      // Scrolls by the least amount that shows the whole selected slot. The lower bound puts its
      // right edge at the area's right, the upper bound its left edge at the area's left. With 40
      // px slots in a 400 px area, slot 12 starts at 480, so the range is 120 to 480 and an offset
      // of 0 becomes 120.
      m_scroll = std::clamp(m_scroll, left + s.width - area.width(), left);
    }
    update();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ExpenseTrendChart::wheelEvent(QWheelEvent* event) {
  const QRectF area = barArea();
  const Slots s = slotsFor(area.width(), int(m_points.size()));
  // When the bars fit, the event goes to the base class, which ignores it, so the surrounding
  // scroll area can move the page.
  if (!s.scrolls) return QWidget::wheelEvent(event);
  const double most = s.width * m_points.size() - area.width();
  const QPoint d = event->angleDelta();
  // A horizontal delta takes precedence over a vertical one. Halving it makes a usual wheel notch
  // of 120 units move the row 60 px, and the clamp stops at the first and last slot.
  m_scroll = std::clamp(m_scroll - (d.x() != 0 ? d.x() : d.y()) / 2.0, 0.0, most);
  update();
}

ExpenseAnalyticsTab::ExpenseAnalyticsTab(bool isDark, QWidget* parent) : QWidget(parent), m_dark(isDark) {
  setObjectName(QStringLiteral("expenseAnalyticsTab"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  AsyncView::Options states;
  states.isDark = isDark;
  states.loadingName = QStringLiteral("Loading analytics");
  states.ringDiameter = 40;
  states.errorStyle = AppTextStyles::bodyMedium(isDark).withColor(TextColors::error(isDark));
  states.errorObjectName = QStringLiteral("expenseAnalyticsError");
  m_body = new AsyncView(std::move(states), this);
  m_body->setEmptyPage(PanelParts::label(QStringLiteral("No analytics data available."),
                                         AppTextStyles::bodyMedium(isDark, true), m_body, Qt::AlignCenter));
  auto* scroll = new QScrollArea(m_body);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* page = new QWidget;
  auto* col = new QVBoxLayout(page);
  col->setContentsMargins(16, 8, 16, 96);
  col->setSpacing(16);
  m_grid = new QGridLayout;
  m_grid->setSpacing(12);
  struct CardSpec {
    const char* title;
    LineIcon icon;
    QColor accent;
    const char* tip;
  };
  // The order matters: setState writes the figures by position, so a card moved or inserted here
  // needs the same change there.
  const CardSpec specs[4] = {{"Total Expenses", LineIcon::dollarCircle, Tokens::light().danger,
                              "Total amount of all business expenses recorded during the selected period."},
                             {"Avg Transaction", LineIcon::listNumber, Tokens::light().brand,
                              "Average amount spent per recorded expense transaction."},
                             {"Top Category", LineIcon::listBullet, Tokens::light().warning,
                              "The transaction category that generated the highest total outflow."},
                             {"Transaction Count", LineIcon::listNumber, Tokens::light().success,
                              "Total number of individual expense transactions recorded during this period."}};
  for (const CardSpec& spec : specs) {
    auto* card = new SurfacePanel(PanelParts::surface(isDark), 14, false, page);
    card->setObjectName(QStringLiteral("expenseMetricCard"));
    card->setMinimumHeight(90);
    card->setToolTip(QString::fromLatin1(spec.tip));
    card->setAccessibleDescription(QString::fromLatin1(spec.tip));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(14, 12, 14, 12);
    cardCol->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->addWidget(PanelParts::label(QString::fromLatin1(spec.title), AppTextStyles::bodySmall(isDark, true), card),
                    1);
    head->addWidget(new IconView(spec.icon, spec.accent, 18, card));
    cardCol->addLayout(head);
    QFont big = AppTextStyles::bodyLarge(isDark).font();
    auto* figure = PanelParts::label(QString(), AppTextStyles::bodyLarge(isDark).withWeight(700), card);
    big.setPixelSize(16);
    big.setBold(true);
    figure->setFont(big);
    // The title doubles as the object name, by which figure() finds the label.
    figure->setObjectName(QString::fromLatin1(spec.title));
    cardCol->addWidget(figure);
    card->setAccessibleName(QString::fromLatin1(spec.title));
    m_cards.append(card);
    m_figures.append(figure);
  }
  col->addLayout(m_grid);
  m_trendCard = new SurfacePanel(PanelParts::surface(isDark), 14, false, page);
  auto* trendCol = new QVBoxLayout(m_trendCard);
  trendCol->setContentsMargins(16, 14, 16, 14);
  m_trend = new ExpenseTrendChart(isDark, m_trendCard);
  trendCol->addWidget(m_trend);
  m_details = PanelParts::label(QString(), AppTextStyles::bodyMedium(isDark), m_trendCard);
  m_details->setObjectName(QStringLiteral("expenseTrendDetails"));
  m_details->setTextFormat(Qt::RichText);
  trendCol->addWidget(m_details);
  col->addWidget(m_trendCard);
  m_breakdown = new SurfacePanel(PanelParts::surface(isDark), 14, false, page);
  m_breakdown->setObjectName(QStringLiteral("expenseBreakdownCard"));
  auto* breakdownCol = new QVBoxLayout(m_breakdown);
  breakdownCol->setContentsMargins(16, 14, 16, 14);
  breakdownCol->setSpacing(16);
  breakdownCol->addWidget(
      PanelParts::label(QStringLiteral("CATEGORY BREAKDOWN"), AppTextStyles::bodySmall(isDark, true), m_breakdown));
  m_pie = new ExpensesCategoryPieChart(isDark, m_breakdown);
  breakdownCol->addWidget(m_pie);
  col->addWidget(m_breakdown);
  col->addStretch();
  scroll->setWidget(page);
  // setWidget turns the page's fill on; the screen's background shows through
  // instead, in either theme.
  page->setAutoFillBackground(false);
  m_body->setContentPage(scroll);
  outer->addWidget(m_body);
  placeCards();
  // The details row follows the chart's selection.
  m_trend->setOnSelected([this](int) { updateDetails(); });
}

// Puts the four cards in one row on landscape tablets and desktops, and otherwise in two columns,
// where card 3 lands in row 1, column 1. Removing a card from the grid does not delete it; it just
// frees it for its new cell.
void ExpenseAnalyticsTab::placeCards() {
  const bool oneRow = ResponsiveUtils::getDeviceType(this) == DeviceType::tabletLandscape ||
                      ResponsiveUtils::getDeviceType(this) == DeviceType::desktop;
  for (QWidget* card : m_cards) m_grid->removeWidget(card);
  for (int i = 0; i < m_cards.size(); ++i) {
    m_grid->addWidget(m_cards.at(i), oneRow ? 0 : i / 2, oneRow ? i : i % 2);
  }
}

void ExpenseAnalyticsTab::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Repeated on resize so that the cards move when the device type changes.
  placeCards();
}

void ExpenseAnalyticsTab::clearSelection() {
  m_trend->clearSelection();
  updateDetails();
}

// Looks a card up by its exact title; an unknown title gives an empty string.
QString ExpenseAnalyticsTab::figure(const QString& title) const {
  for (QLabel* f : m_figures) {
    if (f->objectName() == title) return f->text();
  }
  return {};
}

QString ExpenseAnalyticsTab::detailsText() const {
  const int at = m_trend->selected();
  if (at < 0 || at >= m_points.size()) return {};
  return m_points.at(at).label + QStringLiteral(" ") + m_symbol + ExpenseTexts::plainAmount(m_points.at(at).amount);
}

void ExpenseAnalyticsTab::setState(const ExpenseState& s, const QString& symbol) {
  m_symbol = symbol;
  // Analytics that are present win over the status, so they stay on screen even if the state is
  // loading or in error. Without them, any status other than those two shows the empty page, and
  // the old figures are left untouched behind it.
  if (!s.analytics) {
    if (s.status == ExpenseStatus::loading) {
      m_body->showLoading();
    } else if (s.status == ExpenseStatus::error) {
      m_body->showError(s.errorMessage.value_or(QStringLiteral("Something went wrong.")));
    } else {
      m_body->showEmpty();
    }
    return;
  }
  const ExpenseAnalyticsModel& a = *s.analytics;
  m_body->showContent();
  // Guards the division for a period without transactions: 4500 over 3 expenses averages 1500, and
  // no expenses give 0.
  const double average = a.transactionCount != 0 ? a.totalExpenses / a.transactionCount : 0;
  m_figures[0]->setText(CurrencyNumExt::toCompactCurrencyDisplay(a.totalExpenses, symbol));
  m_figures[1]->setText(CurrencyNumExt::toCompactCurrencyDisplay(average, symbol));
  // Takes the first entry without comparing amounts, so the list has to arrive with its largest
  // category in front.
  m_figures[2]->setText(a.byCategory.isEmpty() ? QStringLiteral("N/A") : a.byCategory.first().category);
  m_figures[3]->setText(QString::number(a.transactionCount) + QStringLiteral(" Expenses"));
  // New data resets the chart's scroll, so it is passed on when the points differ or when the
  // card's visibility disagrees with the trend, such as a hidden card that now has points. A
  // repeated state with the same points leaves the scroll where the user put it.
  if (m_points != a.trend || m_trendCard->isHidden() == a.trend.isEmpty()) {
    m_points = a.trend;
    m_trend->setData(a.trend, a.trendTitle, symbol);
  }
  // An empty trend loses the selection with the chart.
  if (a.trend.isEmpty()) m_trend->clearSelection();
  PanelParts::showWhen(m_trendCard, !a.trend.isEmpty());
  PanelParts::showWhen(m_breakdown, !a.byCategory.isEmpty());
  ExpensesCategoryPieChartInputs inputs;
  inputs.categories = a.byCategory;
  inputs.total = a.totalExpenses;
  inputs.currencySymbol = symbol;
  m_pie->setInputs(std::move(inputs));
  // Comes last because the points, the symbol or the selection may have changed above without the
  // chart's callback running.
  updateDetails();
}

void ExpenseAnalyticsTab::updateDetails() {
  const int at = m_trend->selected();
  // The index comes from the chart but the points from the tab's copy, so a selection left over
  // from a longer trend hides the row instead of reading past the end.
  const bool details = at >= 0 && at < m_points.size();
  PanelParts::showWhen(m_details, details);
  if (!details) return;
  // The label shows rich text, so the bucket label and the symbol are escaped; a "<" or "&" in
  // them would otherwise be read as markup.
  m_details->setText(QStringLiteral("<table width='100%'><tr><td><b>") + m_points.at(at).label.toHtmlEscaped() +
                     QStringLiteral("</b><br/>Bucket Period Details</td><td align='right' style='color:") +
                     Tokens::light().danger.name() + QStringLiteral("'><b>") + m_symbol.toHtmlEscaped() +
                     ExpenseTexts::plainAmount(m_points.at(at).amount) + QStringLiteral("</b></td></tr></table>"));
}
