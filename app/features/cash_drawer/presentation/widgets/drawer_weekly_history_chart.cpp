/*
 * Draws a week as pairs of bars, expected beside physical cash, with a legend, a tooltip and a way
 * to open a day. The outer widget keeps the days and the symbol; a chart view inside the frame
 * turns them into bar heights, paints them and maps points to days. New data goes to the view
 * first, then to the frame, and last the tooltip is placed again. A change of selection in the
 * frame moves the tooltip, while a tap or the Enter key passes the day's date to the callback. The
 * frame owns the view, and the widget only borrows a pointer to it.
 */
#include "features/cash_drawer/presentation/widgets/drawer_weekly_history_chart.h"

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/drawer_card_frame.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/chart_style.h"
#include "shared/widgets/charts/chart_tooltip.h"
#include "shared/widgets/charts/chart_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Pixels: a pair of bars is 8 + 2 + 8 = 18 wide. The largest amount reaches 150, and the minimum
// of 4 keeps a tiny or zero amount visible.
constexpr double kWeeklyBar = 8;
constexpr double kWeeklyGap = 2;
constexpr double kWeeklyMaxBar = 150;
constexpr double kWeeklyMinBar = 4;
const QColor kWeeklyBlue = ThemeColors::Palette::kBlue500;
const QColor kWeeklyGreen = ThemeColors::Palette::kGreen600;

QWidget* weeklyLegendDot(const QString& text, const QColor& color, bool isDark, QWidget* parent) {
  auto* entry = new QWidget(parent);
  auto* line = new QHBoxLayout(entry);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(6);
  auto* dot = new IconBadge(LineIcon::square, color, color, 8, 0, true, entry);
  line->addWidget(dot);
  line->addWidget(PanelParts::label(text, AppTextStyles::bodySmall(isDark, true), entry));
  return entry;
}

}  // namespace

// The week's columns inside the frame's plot.
class WeeklyDrawerView : public ChartView {
 public:
  // The scale is recomputed with the days, so heights never mix one week's amounts with another
  // week's maximum. The starting heights in m_from are left alone.
  void setDays(const QList<DrawerWeeklyChartItem>& days, const QDateTime& selected) {
    m_days = days;
    m_selected = selected.date();
    m_scale = DrawerWeeklyHistoryChart::scaleOf(days);
  }

  // The bottom inset makes room for the day names, which start 8 below the plot and are 16 high,
  // so they need 24 of the 27.
  [[nodiscard]] QMarginsF insets() const override { return {0, 8, 0, 27}; }
  [[nodiscard]] bool animates() const override { return true; }

  // Final heights of day k, which must be a valid index. With a scale of 2000, an expected 1000
  // gives 75, and a counted 10 gives 0.75, raised to 4. A day not yet reconciled gets 0 and so has
  // no physical bar. The division is sound because scaleOf returns a positive number.
  [[nodiscard]] std::pair<double, double> target(int k) const {
    const DrawerWeeklyChartItem& d = m_days.at(k);
    const double expected = std::max(kWeeklyMinBar, d.expected / m_scale * kWeeklyMaxBar);
    const double physical = d.reconciled ? std::max(kWeeklyMinBar, d.physical / m_scale * kWeeklyMaxBar) : 0.0;
    return {expected, physical};
  }

  // Stores the heights on screen as the start of the next transition. They are collected in a
  // separate list first, because heightAt still reads m_from while the loop runs.
  void keepShown(const ChartCanvas& shown) override {
    QList<std::pair<double, double>> now;
    for (int k = 0; k < m_days.size(); ++k) now << heightAt(k, shown.progress);
    m_from = now;
  }

  // Moves linearly from the stored start to the target. A day without a stored start grows from 4
  // and 0, so at progress 0.5 a bar heading for 150 stands at 77.
  [[nodiscard]] std::pair<double, double> heightAt(int k, double progress) const {
    const auto [e, p] = target(k);
    const auto [fe, fp] = m_from.value(k, {kWeeklyMinBar, 0.0});
    return {fe + (e - fe) * progress, fp + (p - fp) * progress};
  }

  // The width is split into equal slots, with 4 pixels left free on both sides. At 700 wide with 7
  // days, column 2 runs from 204 to 296. The two max calls cover an empty week and slots narrower
  // than 8.
  [[nodiscard]] QRectF column(const ChartCanvas& c, int k) const {
    const double slot = c.size.width() / std::max<qsizetype>(1, m_days.size());
    return {slot * k + 4, 0, std::max(0.0, slot - 8), c.size.height()};
  }

  void paint(QPainter& p, const ChartCanvas& c) const override {
    if (!(c.size.width() > 0) || m_days.isEmpty()) return;
    p.setRenderHint(QPainter::Antialiasing);
    // Four faint lines from the area's top to its bottom.
    for (int i = 0; i < 4; ++i) {
      // Subtracting 1 keeps the last line, itself 1 pixel thick, inside the area: a height of 301
      // gives 0, 100, 200 and 300.
      const double y = i * (c.size.height() - 1) / 3.0;
      p.fillRect(QRectF(0, y, c.size.width(), 1), c.style.grid);
    }
    const QFont plain = AppTextStyles::bodySmall(c.style.dark, true).withSize(10).withWeight(600).font();
    const QFont bold = AppTextStyles::bodySmall(c.style.dark).withSize(10).withWeight(800).font();
    const QColor accent = Tokens::light().brand;
    for (int k = 0; k < m_days.size(); ++k) {
      const DrawerWeeklyChartItem& day = m_days.at(k);
      const QRectF col = column(c, k);
      // A date that can't be read gives no value, and the day is then simply not highlighted.
      const std::optional<QDate> date = auditText::isoDate(day.date);
      const bool current = date && *date == m_selected;
      if (current) {
        QPainterPath shape;
        shape.addRoundedRect(col.adjusted(0, 2, 0, -1), 8, 8);
        p.fillPath(shape, Tokens::withAlpha(accent, 0.06));
        p.setPen(QPen(Tokens::withAlpha(accent, 0.3), 1));
        p.drawPath(shape);
      }
      // Without a selection every day has full strength; otherwise the days that aren't selected
      // fade to half.
      const double opacity = c.selected < 0 || c.selected == k ? 1.0 : 0.5;
      const auto [expected, physical] = heightAt(k, c.progress);
      const double bottom = c.plot.bottom();
      // Centres the pair of bars in its column, 9 pixels to either side of the middle.
      const double left = col.center().x() - (2 * kWeeklyBar + kWeeklyGap) / 2;
      const auto bar = [&p, bottom, opacity](double x, double h, const QColor& color) {
        if (h <= 0) return;
        QPainterPath path;
        // The shape reaches 4 pixels below the baseline and the clip cuts it off there, so only
        // the top corners look rounded. Save and restore confine the clip to this bar; otherwise
        // the day name below the plot would be cut away.
        path.addRoundedRect(QRectF(x, bottom - h, kWeeklyBar, h + 4), 3, 3);
        p.save();
        p.setClipRect(QRectF(x - 1, bottom - h - 1, kWeeklyBar + 2, h + 1));
        p.fillPath(path, Tokens::withAlpha(color, opacity));
        p.restore();
      };
      bar(left, expected, kWeeklyBlue);
      bar(left + kWeeklyBar + kWeeklyGap, physical, kWeeklyGreen);
      // An amber dot just right of the pair marks a day still waiting for its count.
      if (!day.reconciled) {
        p.setPen(Qt::NoPen);
        p.setBrush(Tokens::withAlpha(ThemeColors::Palette::kAmber500, opacity));
        p.drawEllipse(QPointF(left + 2 * kWeeklyBar + kWeeklyGap + 5, bottom - 3), 2, 2);
      }
      p.setFont(current ? bold : plain);
      p.setPen(current ? TextColors::onSurface(accent, c.style.dark) : c.style.mutedText);
      const QRectF name(col.left(), bottom + 8, col.width(), 16);
      p.drawText(name, Qt::AlignHCenter | Qt::AlignTop,
                 QFontMetricsF(p.font()).elidedText(day.dayName, Qt::ElideRight, name.width() + 8));
    }
  }

  // Hit testing uses whole slots, including the margins between columns. With slots of 100, x =
  // 250 is day 2, and x = 700 in a week of 7 gives -1. No days or no width gives no value at all,
  // which also avoids dividing by zero.
  [[nodiscard]] std::optional<int> itemAt(const QPointF& at, const ChartCanvas& c) const override {
    if (m_days.isEmpty()) return std::nullopt;
    const double slot = c.size.width() / m_days.size();
    if (slot <= 0) return std::nullopt;
    const int k = static_cast<int>(at.x() / slot);
    return k >= 0 && k < m_days.size() ? k : -1;
  }

  [[nodiscard]] QPointF anchorOf(int item, const ChartCanvas& c) const override {
    return {column(c, item).center().x(), c.plot.top()};
  }

 private:
  QList<DrawerWeeklyChartItem> m_days;
  QDate m_selected;
  double m_scale = 1000;
  QList<std::pair<double, double>> m_from;
};

// The largest amount of either kind becomes the full bar height. If nothing is above 0, the result
// is 1000, so callers can divide by it.
double DrawerWeeklyHistoryChart::scaleOf(const QList<DrawerWeeklyChartItem>& days) {
  double top = 0;
  for (const DrawerWeeklyChartItem& d : days) top = std::max({top, d.expected, d.physical});
  return top > 0 ? top : 1000;
}

// Centres the tooltip on the touched slot and then keeps it within the width. At 700 wide with 7
// days, day 2 has its centre at 250. The early return also guarantees that the upper bound of the
// clamp isn't below 0, which std::clamp requires.
double DrawerWeeklyHistoryChart::tooltipLeft(int touched, int days, double width) {
  if (width <= kTooltipWidth || days <= 0) return 0;
  const double slot = width / days;
  return std::clamp(touched * slot + slot / 2 - kTooltipWidth / 2.0, 0.0, width - kTooltipWidth);
}

// Amber means not counted yet. Green needs exact equality, so a surplus and a shortage both show
// orange.
QColor DrawerWeeklyHistoryChart::physicalColor(const DrawerWeeklyChartItem& day) {
  if (!day.reconciled) return ThemeColors::Palette::kAmber300;
  return day.physical == day.expected ? ThemeColors::Palette::kGreen400 : ThemeColors::Palette::kOrange400;
}

DrawerWeeklyHistoryChart::DrawerWeeklyHistoryChart(QList<DrawerWeeklyChartItem> days, QString symbol,
                                                   QDateTime selectedDate, bool isDark,
                                                   std::function<void(const QDate&)> onDay, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_onDay(std::move(onDay)) {
  setObjectName(QStringLiteral("drawerWeeklyHistoryChart"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new drawerui::DrawerCardFrame("drawerWeeklyHistoryFrame", isDark, this);
  outer->addWidget(card);
  m_header = new QGridLayout;
  m_header->setContentsMargins(0, 0, 0, 0);
  m_header->setHorizontalSpacing(12);
  m_header->setVerticalSpacing(8);
  m_titles = new QWidget(card);
  auto* titles = new QVBoxLayout(m_titles);
  titles->setContentsMargins(0, 0, 0, 0);
  titles->setSpacing(2);
  titles->addWidget(drawerui::caption(QStringLiteral("WEEKLY RECONCILIATION HISTORY"), isDark, m_titles));
  m_period = PanelParts::label(QString(), AppTextStyles::bodySmall(isDark, true), m_titles);
  m_period->setObjectName(QStringLiteral("weeklyPeriod"));
  titles->addWidget(m_period);
  m_legend = new QWidget(card);
  auto* legend = new QHBoxLayout(m_legend);
  legend->setContentsMargins(0, 0, 0, 0);
  legend->setSpacing(12);
  legend->addWidget(weeklyLegendDot(QStringLiteral("Expected"), kWeeklyBlue, isDark, m_legend));
  legend->addWidget(weeklyLegendDot(QStringLiteral("Physical"), kWeeklyGreen, isDark, m_legend));
  card->column()->addLayout(m_header);
  // The column adds its own spacing too, so the gap comes to 24 in total: with a spacing of 10,
  // this adds 14.
  card->column()->addSpacing(24 - card->column()->spacing());

  auto view = std::make_unique<WeeklyDrawerView>();
  // The pointer is taken before the move below hands the view over to the frame. It stays usable
  // only as long as the frame lives.
  m_view = view.get();
  m_frame = new ChartFrame(std::move(view), isDark, card);
  m_frame->setObjectName(QStringLiteral("weeklyChartFrame"));
  m_frame->setAccessibleName(QStringLiteral("Weekly reconciliation history"));
  m_frame->setPointer(ChartFrame::Pointer::toggle);
  m_frame->setTransitionDuration(500);
  m_frame->setFixedHeight(kAreaHeight);
  // Lets eventFilter see the frame's key presses and resizes.
  m_frame->installEventFilter(this);
  card->column()->addWidget(m_frame);
  // A child of this widget and not of the card, so it can lie over the header; placeTooltip works
  // in this widget's coordinates accordingly.
  m_tooltip = new ChartTooltip(kTooltipWidth, true, this);
  m_tooltip->setObjectName(QStringLiteral("weeklyTooltip"));
  connect(m_frame, &ChartFrame::selectionChanged, this, [this](int) { placeTooltip(); });
  connect(m_frame, &ChartFrame::itemTapped, this, [this](int index) { load(index); });
  placeLegend();
  // Comes last because it uses the period label, view, frame and tooltip created above.
  setData(std::move(days), std::move(symbol), std::move(selectedDate));
}

DrawerWeeklyHistoryChart::~DrawerWeeklyHistoryChart() = default;

// The view gets the days before the frame gets its series, so both describe the same week once the
// frame has its data.
void DrawerWeeklyHistoryChart::setData(QList<DrawerWeeklyChartItem> days, QString symbol, QDateTime selectedDate) {
  m_days = std::move(days);
  m_symbol = std::move(symbol);
  m_view->setDays(m_days, selectedDate);
  // The period is taken from the first and last entries, so the days must arrive in date order.
  // The empty test is needed because an empty list has neither.
  const std::optional<QString> period =
      m_days.isEmpty() ? std::nullopt : auditText::weekPeriod(m_days.first().date, m_days.last().date);
  m_period->setText(period.value_or(QString()));
  PanelParts::showWhen(m_period, period.has_value());
  QStringList names;
  ChartSeries expected{QStringLiteral("Expected"), kWeeklyBlue, {}};
  ChartSeries physical{QStringLiteral("Physical"), kWeeklyGreen, {}};
  for (const DrawerWeeklyChartItem& d : m_days) {
    names << d.date;
    expected.values << d.expected;
    // The series needs a number, so an uncounted day is passed as 0; the item text below says
    // "Pending" instead.
    physical.values << (d.reconciled ? d.physical : 0.0);
  }
  // Reads m_days when called, not now, so the index is checked against whatever week is current
  // then.
  m_frame->setItemText([this](int k) {
    if (k < 0 || k >= m_days.size()) return QString();
    const DrawerWeeklyChartItem& d = m_days.at(k);
    return d.date + QStringLiteral(": Expected ") + auditText::withSymbol(d.expected, m_symbol) +
           QStringLiteral(", Physical ") +
           (d.reconciled ? auditText::withSymbol(d.physical, m_symbol) : QStringLiteral("Pending"));
  });
  m_frame->setData(names, {expected, physical});
  // A selection that is still set may now stand for other amounts, or for a day that no longer
  // exists.
  placeTooltip();
}

int DrawerWeeklyHistoryChart::touched() const { return m_frame->selected(); }

// Heights after the transition has ended, not those on screen during it. k must be a valid index.
std::pair<double, double> DrawerWeeklyHistoryChart::barHeights(int k) const { return m_view->target(k); }

// Points at the middle of the day's slot: at 700 wide with 7 days, index 2 gives x = 250. The
// frame's full width can be used since the view's side insets are 0.
void DrawerWeeklyHistoryChart::tapDay(int index) {
  if (index < 0 || index >= m_days.size()) return;
  const double slot = double(m_frame->width()) / m_days.size();
  m_frame->pointAt(QPointF(slot * (index + 0.5), m_frame->height() / 2.0));
}

// Shared by taps and the Enter key. Does nothing for an index out of range, a missing callback or
// a date that can't be read.
void DrawerWeeklyHistoryChart::load(int index) {
  if (index < 0 || index >= m_days.size() || !m_onDay) return;
  const std::optional<QDate> day = auditText::isoDate(m_days.at(index).date);
  if (day) m_onDay(*day);
}

void DrawerWeeklyHistoryChart::placeTooltip() {
  const int k = m_frame->selected();
  // Covers both no selection and one left over from a longer week.
  if (k < 0 || k >= m_days.size()) {
    m_tooltip->hide();
    return;
  }
  const DrawerWeeklyChartItem& d = m_days.at(k);
  ChartTooltipContent content;
  content.title = d.date;
  content.rows = {
      {QStringLiteral("Expected"), auditText::withSymbol(d.expected, m_symbol), ThemeColors::Palette::kBlue300},
      {QStringLiteral("Physical"),
       d.reconciled ? auditText::withSymbol(d.physical, m_symbol) : QStringLiteral("Pending"), physicalColor(d)}};
  m_tooltip->showContent(content);
  const QPoint area = m_frame->mapTo(this, QPoint(0, 0));
  const double left = tooltipLeft(k, static_cast<int>(m_days.size()), m_frame->width());
  // Sits 65 pixels above the chart but never above this widget's top: a chart starting at 50 gives
  // 0, not -15.
  m_tooltip->move(area.x() + static_cast<int>(left), std::max(0, area.y() - 65));
  m_tooltip->raise();
}

// Puts the legend beside the titles when there is room and below them otherwise. A width of 0
// counts as wide enough.
void DrawerWeeklyHistoryChart::placeLegend() {
  const bool beside = width() >= kLegendBesideFrom || width() == 0;
  m_legendBeside = beside;
  // Both are taken out first, so neither keeps its old cell when the arrangement changes.
  m_header->removeWidget(m_titles);
  m_header->removeWidget(m_legend);
  m_header->addWidget(m_titles, 0, 0);
  if (beside) {
    m_header->addWidget(m_legend, 0, 1, Qt::AlignRight | Qt::AlignTop);
  } else {
    m_header->addWidget(m_legend, 1, 0, Qt::AlignLeft);
  }
  // The titles' column takes the spare width, which keeps a legend beside them at the right edge.
  m_header->setColumnStretch(0, 1);
}

void DrawerWeeklyHistoryChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The header is rebuilt only when the width crosses the limit, whereas the tooltip's position
  // depends on every change of width.
  if ((width() >= kLegendBesideFrom) != m_legendBeside) placeLegend();
  placeTooltip();
}

// Enter on a selected day loads it, and returning true keeps the key from the frame. Without a
// selection the key passes on as usual.
bool DrawerWeeklyHistoryChart::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_frame && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_frame->selected() >= 0) {
      load(m_frame->selected());
      return true;
    }
  }
  // The tooltip is placed by the frame's own width and position, so it must follow when the frame
  // is resized by the layout. The event still reaches the frame.
  if (watched == m_frame && event->type() == QEvent::Resize) placeTooltip();
  return QWidget::eventFilter(watched, event);
}
