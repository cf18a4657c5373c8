/*
 * Holds a chart's data, selection and animation, and leaves drawing and hit testing to a
 * ChartView. canvas() bundles the current state, and the view gets that bundle for painting,
 * counting, hit tests and anchors. Mouse and key input ends in select(), which places the panel,
 * repaints and emits selectionChanged; the tooltip mode answers the mouse in event() without
 * selecting. New data first lets an animated view keep what it shows, then runs m_progress from 0
 * to 1. Data and text callbacks also refresh the description for assistive technology.
 */
#include "shared/widgets/charts/chart_frame.h"

#include "core/theme/app_text_styles.h"
#include "shared/widgets/charts/chart_paint.h"
#include "shared/widgets/charts/chart_tooltip.h"
#include "shared/widgets/charts/chart_view.h"

#include <QEasingCurve>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

// Takes over the view, which must not be null: it is used everywhere without a check. The frame
// takes no focus until setPointer() chooses a mode.
ChartFrame::ChartFrame(std::unique_ptr<ChartView> view, bool dark, QWidget* parent)
    : QWidget(parent), m_view(std::move(view)), m_style(ChartStyle::of(dark)) {
  setFocusPolicy(Qt::NoFocus);
}

// Defined here, where ChartView is a complete type, as the unique_ptr needs to delete it.
ChartFrame::~ChartFrame() = default;

void ChartFrame::setData(QStringList categories, QList<ChartSeries> series) {
  // Has to come before the new data is stored: the canvas must still describe the old values and
  // the progress reached so far.
  if (m_view->animates()) m_view->keepShown(canvas());
  m_categories = std::move(categories);
  m_series = std::move(series);
  // A selection past the new end is dropped without selectionChanged. One still in range keeps its
  // index, even if another category now stands there.
  if (m_selected >= itemCount()) m_selected = -1;
  if (m_view->animates()) {
    if (m_duration > 0) {
      if (!m_transition) {
        m_transition = new QVariantAnimation(this);
        m_transition->setEasingCurve(QEasingCurve::OutCubic);
        m_transition->setStartValue(0.0);
        m_transition->setEndValue(1.0);
        connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
          m_progress = v.toDouble();
          update();
        });
      }
      m_transition->setDuration(m_duration);
      m_progress = 0;
      // start() does nothing on a running animation, so it is stopped first. New data in the
      // middle of a transition thus begins again at 0, from the heights kept above.
      m_transition->stop();
      m_transition->start();
    } else {
      m_progress = 1;
    }
  }
  // Both read the new data and the corrected selection, so they come after them.
  describe();
  placeTooltip();
  update();
}

// Without a value the scale follows the data, see maximum().
void ChartFrame::setMaximum(std::optional<double> maximum) {
  m_maximum = maximum;
  update();
}

// Zero or fewer divisions switch the axis off. Without a format the ticks are written as whole
// numbers.
void ChartFrame::setAxis(int divisions, std::function<QString(double)> format) {
  m_divisions = std::max(0, divisions);
  m_axisText = std::move(format);
  update();
}

void ChartFrame::setLabels(Labels labels) {
  m_labels = labels;
  update();
}

// Set it before the data: this only repaints, and the accessible description takes up the text
// when describe() next runs.
void ChartFrame::setEmptyText(const QString& text) {
  m_emptyText = text;
  update();
}

// Hover needs mouse tracking, because Qt otherwise sends moves only while a button is held. Every
// mode but `none` also accepts focus by click or Tab, and with it the arrow keys.
void ChartFrame::setPointer(Pointer pointer) {
  m_pointer = pointer;
  setMouseTracking(pointer == Pointer::hover);
  setFocusPolicy(pointer == Pointer::none ? Qt::NoFocus : Qt::StrongFocus);
}

void ChartFrame::setItemText(std::function<QString(int)> text) {
  m_itemText = std::move(text);
  describe();
}

void ChartFrame::setValueText(std::function<QString(double)> text) {
  m_valueText = std::move(text);
  describe();
}

// The panel is made on the first call and reused later with the new width and callbacks. An empty
// `content` hides it; an empty `place` leaves the position to placeTooltip().
void ChartFrame::setTooltipPanel(int width, std::function<ChartTooltipContent(int)> content,
                                 std::function<QPointF(int, const QPointF&)> place) {
  if (!m_panel) m_panel = new ChartTooltip(width, m_style.dark, this);
  m_panel->setFixedWidth(width);
  m_panelContent = std::move(content);
  m_panelPlace = std::move(place);
  placeTooltip();
}

// Counts from the next setData(); 0 shows new data at once.
void ChartFrame::setTransitionDuration(int milliseconds) { m_duration = std::max(0, milliseconds); }

bool ChartFrame::isTransitioning() const {
  return m_transition && m_transition->state() == QAbstractAnimation::Running;
}

int ChartFrame::itemCount() const { return m_view->itemCount(canvas()); }

bool ChartFrame::hasData() const { return m_view->hasData(canvas()); }

// A fixed maximum is returned as it is, even 0. Otherwise it is the highest value, with NaN
// skipped; when nothing is above 0 the result is 1, so that scaling has a usable divisor.
double ChartFrame::maximum() const {
  if (m_maximum) return *m_maximum;
  double top = 0;
  for (const ChartSeries& s : m_series) {
    for (double v : s.values) {
      if (!std::isnan(v)) top = std::max(top, v);
    }
  }
  return top > 0 ? top : 1.0;
}

QRectF ChartFrame::plotRect() const { return QRectF(rect()).marginsRemoved(m_view->insets()); }

// Built anew on each call, including a pass over the values when no maximum is fixed, so take it
// once where it is needed repeatedly. It must not call itemCount() or hasData(): they call
// canvas() themselves and would recurse without end.
ChartCanvas ChartFrame::canvas() const {
  return ChartCanvas{QSizeF(size()), plotRect(), m_categories, m_series,    maximum(),
                     m_selected,     m_style,    m_progress,   m_panelRect, devicePixelRatioF()};
}

QList<ChartTick> ChartFrame::ticks() const {
  QList<ChartTick> out;
  if (m_divisions <= 0) return out;
  const QRectF plot = plotRect();
  const double top = maximum();
  // Both ends are included, so there is one tick more than divisions. With a maximum of 100, 4
  // divisions and a plot 160 high ending at y 200, the values 0, 25, 50, 75, 100 stand at 200,
  // 160, 120, 80, 40.
  for (int j = 0; j <= m_divisions; ++j) {
    const double value = top * j / m_divisions;
    out.append({value, plot.bottom() - plot.height() * j / m_divisions,
                m_axisText ? m_axisText(value) : QString::number(value, 'f', 0)});
  }
  return out;
}

QString ChartFrame::itemText(int index) const {
  // A text callback gets the index unchecked; the range test below protects only the default text.
  if (m_itemText) return m_itemText(index);
  const int n = itemCount();
  if (index < 0 || index >= n) return {};
  const auto value = [this](double v) { return m_valueText ? m_valueText(v) : QString::number(v, 'f', 2); };
  QStringList parts;
  // As many items as categories means an item is a category, listed with its value in each series.
  // Otherwise an item is a series, and its first value is the one that counts.
  if (n == int(m_categories.size())) {
    for (const ChartSeries& s : m_series) parts << s.name + QStringLiteral(" ") + value(s.valueAt(index));
    return m_categories.at(index) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
  }
  const ChartSeries& s = m_series.at(index);
  return s.name + QStringLiteral(": ") + value(s.valueAt(0));
}

void ChartFrame::describe() {
  QStringList parts;
  // The callback takes precedence, even over the empty text.
  if (m_itemText) {
    for (int i = 0; i < itemCount(); ++i) parts << m_itemText(i);
    setAccessibleDescription(parts.join(QStringLiteral("; ")));
    return;
  }
  if (!hasData()) {
    setAccessibleDescription(m_emptyText);
    return;
  }
  const auto value = [this](double v) { return m_valueText ? m_valueText(v) : QString::number(v, 'f', 2); };
  const bool perCategory = itemCount() == int(m_categories.size()) && !m_categories.isEmpty();
  for (const ChartSeries& s : m_series) {
    if (!perCategory) {
      parts << s.name + QStringLiteral(": ") + value(s.valueAt(0));
      continue;
    }
    QStringList points;
    for (int k = 0; k < m_categories.size(); ++k)
      points << m_categories.at(k) + QStringLiteral(" ") + value(s.valueAt(k));
    parts << s.name + QStringLiteral(": ") + points.join(QStringLiteral(", "));
  }
  setAccessibleDescription(parts.join(QStringLiteral("; ")));
}

// An index out of range clears the selection. The same index again returns early, so moving the
// mouse within one item neither repaints nor signals. The signal comes last, when panel and
// selection already agree.
void ChartFrame::select(int index) {
  const int n = itemCount();
  if (index < 0 || index >= n) index = -1;
  if (index == m_selected) return;
  m_selected = index;
  placeTooltip();
  update();
  emit selectionChanged(m_selected);
}

void ChartFrame::placeTooltip() {
  if (!m_panel) return;
  if (m_selected < 0 || !m_panelContent) {
    m_panelRect.reset();
    m_panel->hide();
    return;
  }
  // The content goes in before the panel's size is read for placing it.
  m_panel->showContent(m_panelContent(m_selected));
  const QPointF anchor = m_view->anchorOf(m_selected, canvas());
  QPointF at;
  if (m_panelPlace) {
    // A position from the callback is used as it is; only the default one is kept inside the
    // frame.
    at = m_panelPlace(m_selected, anchor);
  } else {
    // Beside the anchor, on the side with room, inside the frame.
    const double w = m_panel->width();
    const double h = m_panel->height();
    double x = anchor.x() + 16;
    // In a frame 300 wide with a panel of 120 and the anchor at 200, the right side would end at
    // 336, so the panel goes left, to 200 - 16 - 120 = 64.
    if (x + w > width()) x = anchor.x() - 16 - w;
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow. A
    // panel larger than the frame starts at 0.
    at = QPointF(std::clamp(x, 0.0, std::max(0.0, width() - w)),
                 std::clamp(anchor.y() - h / 2, 0.0, std::max(0.0, height() - h)));
  }
  m_panelRect = QRectF(at, QSizeF(m_panel->size()));
  m_panel->move(int(at.x()), int(at.y()));
  m_panel->raise();
}

// The hit has three outcomes: an item, -1 for a miss, or no value. Hover and pick ignore both of
// the latter and keep the last item. Toggle clears on a miss or on a second tap of the selected
// item, and does nothing without a value. itemTapped follows for any item hit, also when the tap
// cleared it.
void ChartFrame::pointAt(const QPointF& at) {
  const std::optional<int> hit = m_view->itemAt(at, canvas());
  if (m_pointer == Pointer::hover || m_pointer == Pointer::pick) {
    if (hit && *hit >= 0) select(*hit);
  } else if (m_pointer == Pointer::toggle) {
    if (!hit) return;
    select(*hit < 0 || *hit == m_selected ? -1 : *hit);
    if (*hit >= 0) emit itemTapped(*hit);
  }
}

void ChartFrame::paintAxis(QPainter& p, const ChartCanvas& c) const {
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(ChartStyle::labelFont(600));
  const QFontMetricsF metrics(p.font());
  for (const ChartTick& tick : ticks()) {
    p.setPen(QPen(m_style.grid, 1));
    chartpaint::dashedLine(p, QPointF(c.plot.left(), tick.y), QPointF(c.plot.right(), tick.y));
    const double tw = metrics.horizontalAdvance(tick.text);
    p.setPen(m_style.axisText);
    // The text ends 6 px left of the plot, so the view's left inset must be wide enough for the
    // longest tick.
    p.drawText(QRectF(c.plot.left() - 6 - tw, tick.y - metrics.height() / 2, tw, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, tick.text);
  }
}

void ChartFrame::paintLabels(QPainter& p, const ChartCanvas& c) const {
  const int n = c.categoryCount();
  if (n == 0 || m_labels == Labels::none) return;
  p.setRenderHint(QPainter::Antialiasing);
  if (m_labels == Labels::inSlots) {
    const QFont small = AppTextStyles::bodySmall(m_style.dark, true).withSize(10).font();
    const QFontMetrics fm(small);
    p.setPen(m_style.mutedText);
    p.setFont(small);
    for (int k = 0; k < n; ++k) {
      const QRectF slot = c.slot(k);
      const QRect labelRect(static_cast<int>(slot.left()), static_cast<int>(c.plot.bottom()) + 4,
                            static_cast<int>(slot.width()), 18);
      // Here a label is cut to its slot; the other form below draws labels at full width, however
      // close the points are.
      p.drawText(labelRect, Qt::AlignCenter, fm.elidedText(m_categories.at(k), Qt::ElideRight, labelRect.width() - 2));
    }
    return;
  }
  // Every point gets its label; the selected one in bold accent. The two fonts
  // and their metrics are made once per paint, not once per label.
  const bool selected = c.selected >= 0 && c.selected < n && n >= 2;
  const QFont plainLabel = ChartStyle::labelFont(600);
  const QFont boldLabel = ChartStyle::labelFont(700);
  const QFontMetricsF plainMetrics(plainLabel);
  const QFontMetricsF boldMetrics(boldLabel);
  const double bottom = c.plot.bottom();
  p.setFont(plainLabel);
  p.setPen(m_style.categoryText);
  for (int k = 0; k < n; ++k) {
    const bool current = selected && k == c.selected;
    if (current) {
      p.setFont(boldLabel);
      p.setPen(m_style.accent);
    }
    const QFontMetricsF& m = current ? boldMetrics : plainMetrics;
    const QString& text = m_categories.at(k);
    // Measured in the font it is drawn with, so the wider bold label stays centred too. The ascent
    // is added below because drawText takes the baseline at a point.
    const double tw = m.horizontalAdvance(text);
    // Centred on the point, its top 8 below the plot.
    p.drawText(QPointF(c.pointX(k) - tw / 2, bottom + 8 + m.ascent()), text);
    if (current) {
      p.setFont(plainLabel);
      p.setPen(m_style.categoryText);
    }
  }
}

void ChartFrame::paintEvent(QPaintEvent*) {
  ++m_paints;
  QPainter p(this);
  const ChartCanvas c = canvas();
  // Without an empty text, a chart with no data still paints its axis, view and labels.
  if (!m_view->hasData(c) && !m_emptyText.isEmpty()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_style.mutedText);
    p.setFont(AppTextStyles::bodyMedium(m_style.dark, true).font());
    p.drawText(rect(), Qt::AlignCenter, m_emptyText);
  } else {
    if (m_divisions > 0) paintAxis(p, c);
    m_view->paint(p, c);
    paintLabels(p, c);
  }
  if (m_keyFocus && hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_style.focusRing, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
  }
}

void ChartFrame::mouseMoveEvent(QMouseEvent* event) {
  if (m_pointer == Pointer::hover) pointAt(event->position());
}

void ChartFrame::mousePressEvent(QMouseEvent* event) {
  // In hover mode a press also selects, for a tap that comes without a move before it.
  if (m_pointer == Pointer::hover || m_pointer == Pointer::pick) pointAt(event->position());
}

void ChartFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (m_pointer == Pointer::toggle) pointAt(event->position());
}

void ChartFrame::leaveEvent(QEvent*) {
  // The other modes keep their selection when the mouse leaves.
  if (m_pointer == Pointer::hover) select(-1);
}

// The anchor moves with the plot, so the panel has to be placed again.
void ChartFrame::resizeEvent(QResizeEvent*) { placeTooltip(); }

// The arrows stop at the ends: with 5 items, Right on item 4 stays there. With nothing selected,
// Right starts at the first item and Left at the last.
void ChartFrame::keyPressEvent(QKeyEvent* event) {
  const int n = itemCount();
  int next = m_selected;
  switch (event->key()) {
    case Qt::Key_Right:
      next = m_selected < 0 ? 0 : std::min(m_selected + 1, n - 1);
      break;
    case Qt::Key_Left:
      next = m_selected < 0 ? n - 1 : std::max(m_selected - 1, 0);
      break;
    case Qt::Key_Home:
      next = 0;
      break;
    case Qt::Key_End:
      next = n - 1;
      break;
    case Qt::Key_Escape:
      // Escape is passed on when there is nothing to clear, so that a parent can use it. Pick mode
      // passes it on as well and keeps its selection.
      if (m_selected < 0 || m_pointer == Pointer::pick) {
        QWidget::keyPressEvent(event);
        return;
      }
      next = -1;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  // With no items, `next` may be -1 or 0 from the cases above; leaving here keeps it from being
  // used and lets the parent have the key.
  if (n == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  select(next);
  // Without a panel, the selected item's text shows as a tooltip at it.
  if (m_selected >= 0 && !m_panelContent) {
    const QPoint at = m_view->anchorOf(m_selected, canvas()).toPoint();
    QToolTip::showText(mapToGlobal(at), itemText(m_selected), this);
  } else if (m_selected < 0) {
    QToolTip::hideText();
  }
}

void ChartFrame::focusInEvent(QFocusEvent* event) {
  // The ring shows only when the keys brought the focus here.
  m_keyFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
               event->reason() == Qt::ShortcutFocusReason;
  update();
  QWidget::focusInEvent(event);
}

void ChartFrame::focusOutEvent(QFocusEvent* event) {
  m_keyFocus = false;
  update();
  QWidget::focusOutEvent(event);
}

bool ChartFrame::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && m_pointer == Pointer::tooltip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<int> hit = m_view->itemAt(help->pos(), canvas());
    if (hit && *hit >= 0) {
      QToolTip::showText(help->globalPos(), itemText(*hit), this);
    } else {
      QToolTip::hideText();
    }
    // Handled here on a miss too, so QWidget does not go on to show a tooltip of its own.
    return true;
  }
  return QWidget::event(event);
}
