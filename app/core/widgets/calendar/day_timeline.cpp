/*
 * Shows one day's blocks on a canvas inside a scroll area, blocks that overlap in time side by
 * side. setBlocks computes the columns once through layout(); blockRect then turns a column and
 * the times into pixels whenever something is painted, clicked or placed. Blocks are either
 * painted by the canvas or, when focusable, stand as one button each, and both ways draw through
 * paintBlock and report through blockActivated. Blocks, placements and buttons share one index,
 * which m_current uses too, with -1 for none. Setters that change the geometry end in relayout().
 */
#include "core/widgets/calendar/day_timeline.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/calendar/month_model.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// Minutes since midnight, seconds dropped: 09:30 gives 570. An invalid time gives -61, as QTime
// then reports -1 for both parts, so ends are checked with isValid().
int timelineMinutes(QTime t) { return t.hour() * 60 + t.minute(); }

// An end that is missing or not after the start means midnight: 22:00 to 01:00 ends at 1440. A
// block is therefore at least one minute long, which layout() builds on.
int timelineEnd(const TimelineBlock& b) {
  const int end = timelineMinutes(b.end);
  return b.end.isValid() && end > timelineMinutes(b.start) ? end : 24 * 60;
}

// Follows the same rule as timelineEnd, so the text matches the drawn length. Midnight at the end
// is written out because a QTime cannot hold 24:00.
QString timelineSpan(const TimelineBlock& b) {
  const QString end = b.end.isValid() && timelineMinutes(b.end) > timelineMinutes(b.start)
                          ? b.end.toString(QStringLiteral("HH:mm"))
                          : QStringLiteral("24:00");
  return b.start.toString(QStringLiteral("HH:mm")) + QStringLiteral("\u2013") + end;
}

QString timelineBlockName(const TimelineBlock& b) {
  return b.accessibleName.isEmpty() ? timelineSpan(b) + QLatin1Char(' ') + b.title : b.accessibleName;
}

}  // namespace

DayTimelineDelegate::~DayTimelineDelegate() = default;

// The painted day under the scroll area.
class DayTimelineCanvas : public QWidget {
 public:
  explicit DayTimelineCanvas(DayTimeline* timeline) : QWidget(timeline), m_timeline(timeline) {
    setObjectName(QStringLiteral("dayTimelineCanvas"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const DayTimeline& t = *m_timeline;
    const TimelineLook& look = t.m_look;
    const ColorTokens& tokens = Tokens::of(t.m_dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TextStyle labelStyle = AppTextStyles::bodySmall(t.m_dark, true);
    // A size or weight of 0 in the look keeps the text style's own.
    if (look.labelPixelSize > 0) labelStyle = labelStyle.withSize(look.labelPixelSize);
    if (look.labelWeight > 0) labelStyle = labelStyle.withWeight(look.labelWeight);
    const QFont small = labelStyle.font();
    p.setFont(small);
    const QFontMetrics fm(small);
    for (int hour = t.m_firstHour; hour <= t.m_lastHour; ++hour) {
      const int y = look.pad + (hour - t.m_firstHour) * look.hourHeight;
      p.setPen(QPen(tokens.border, 1));
      // The half pixel centres the one pixel pen on a pixel row; with antialiasing a whole number
      // would smear it over two.
      p.drawLine(QPointF(look.lineLeft, y + 0.5), QPointF(width() - look.lineRight, y + 0.5));
      if (hour == t.m_lastHour && !look.labelLastLine) continue;
      p.setPen(tokens.mutedText);
      const QRect label = look.labelAbove ? QRect(look.labelLeft, y - 8, look.labelWidth, fm.height())
                                          : QRect(look.labelLeft, y - fm.height() / 2, look.labelWidth, fm.height());
      p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, DayTimeline::hourLabel(hour, look.twelveHour));
    }
    if (look.axisX) {
      p.setPen(QPen(tokens.border, 1));
      p.drawLine(QPointF(*look.axisX + 0.5, 0), QPointF(*look.axisX + 0.5, height()));
    }

    // Focusable blocks are buttons that paint themselves, so drawing them here as well would show
    // their translucent fill twice.
    if (!t.m_focusable) {
      for (int i = 0; i < t.m_blocks.size(); ++i) {
        const QRect r = t.blockRect(i);
        if (r.isEmpty()) continue;
        TimelineBlockPaint state;
        state.current = i == t.m_current;
        state.focused = state.current && t.hasFocus();
        state.dark = t.m_dark;
        t.paintBlock(p, r, i, state);
      }
    }

    if (const std::optional<int> now = t.nowY()) {
      const QColor line = Tokens::light().danger;
      p.setPen(QPen(line, 2));
      p.drawLine(QPointF(look.lineLeft, *now), QPointF(width() - look.lineRight, *now));
      p.setPen(Qt::NoPen);
      p.setBrush(line);
      p.drawEllipse(QPointF(look.lineLeft, *now), 4, 4);
    }
  }

  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (m_timeline->m_focusable) return;
    // Walks backwards because later blocks are painted over earlier ones, so where two rectangles
    // overlap the click goes to the one on top.
    for (int i = int(m_timeline->m_blocks.size()) - 1; i >= 0; --i) {
      if (m_timeline->blockRect(i).contains(event->position().toPoint())) {
        m_timeline->setCurrent(i);
        emit m_timeline->blockActivated(i);
        return;
      }
    }
  }

  void resizeEvent(QResizeEvent*) override {
    // Column widths follow the canvas width. Painted blocks ask blockRect on each paint, but
    // buttons keep their old geometry until they are placed again.
    m_timeline->placeButtons();
    update();
  }

 private:
  DayTimeline* m_timeline;
};

// One block as a button of its own (focusable blocks).
class DayTimelineBlockButton : public QAbstractButton {
 public:
  DayTimelineBlockButton(DayTimeline* timeline, int block, QWidget* parent)
      : QAbstractButton(parent), m_timeline(timeline), m_block(block) {
    setObjectName(QStringLiteral("timelineBlock"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] { emit m_timeline->blockActivated(m_block); });
  }

  // Called again on each placing, since the block behind an index may have changed while its
  // button was kept. The index has to be valid in m_blocks.
  void setBlock(int block) {
    m_block = block;
    const TimelineBlock& b = m_timeline->m_blocks.at(block);
    setAccessibleName(timelineBlockName(b));
    setText(b.title);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    TimelineBlockPaint state;
    state.current = hasFocus();
    state.focused = hasFocus();
    state.hovered = underMouse() || isDown();
    state.dark = m_timeline->m_dark;
    m_timeline->paintBlock(p, rect(), m_block, state);
  }
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down: {
        // At the first or last block neighbour gives the same block back, so the focus stays where
        // it is.
        const int next = m_timeline->neighbour(m_block, event->key() == Qt::Key_Down ? 1 : -1);
        if (QAbstractButton* to = m_timeline->blockButton(next)) to->setFocus(Qt::TabFocusReason);
        event->accept();
        return;
      }
      case Qt::Key_Return:
      case Qt::Key_Enter:
        event->accept();
        click();
        return;
      default:
        QAbstractButton::keyPressEvent(event);
    }
  }
  void focusInEvent(QFocusEvent* event) override {
    QAbstractButton::focusInEvent(event);
    // Keeps m_current in step however the focus arrived, by Tab, a click or an arrow key, so that
    // the timeline's own keys go on from this block. Scrolling is done on the next line for the
    // button itself, with 8 pixels to spare above and below.
    m_timeline->m_current = m_block;
    m_timeline->ensureWidgetVisible(this, 0, 8);
  }

 private:
  DayTimeline* m_timeline;
  int m_block;
};

DayTimeline::DayTimeline(bool dark, QWidget* parent) : QScrollArea(parent), m_dark(dark) {
  setObjectName(QStringLiteral("dayTimeline"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFocusPolicy(Qt::StrongFocus);
  m_canvas = new DayTimelineCanvas(this);
  setWidget(m_canvas);
  viewport()->setAutoFillBackground(false);
  // Has to follow setWidget, which turns the background fill of the widget it is given on.
  m_canvas->setAutoFillBackground(false);
  m_clock = [] { return TimeSyncService::instance().nowLocal(); };
  relayout();
}

DayTimeline::~DayTimeline() = default;

QWidget* DayTimeline::canvas() const { return m_canvas; }

void DayTimeline::setDay(QDate day) {
  m_day = day;
  refreshNow();
  relayout();
}

void DayTimeline::setBlocks(QList<TimelineBlock> blocks) {
  m_blocks = std::move(blocks);
  // Computed together with the blocks, as blockRect reads both lists by the same index.
  m_placements = layout(m_blocks);
  // The selection is an index, not a block: it stays on the same position in the new list and is
  // dropped only when that position is gone.
  if (m_current >= m_blocks.size()) m_current = -1;
  relayout();
}

void DayTimeline::setHours(int first, int last) {
  // The range holds at least one hour and ends by 24: 9 to 9 becomes 9 to 10, and 23 to 5 becomes
  // 23 to 24. Capping the first hour at 23 also keeps the bounds of the second clamp in order.
  m_firstHour = std::clamp(first, 0, 23);
  m_lastHour = std::clamp(last, m_firstHour + 1, 24);
  relayout();
}

void DayTimeline::setHourHeight(int pixels) {
  m_look.hourHeight = std::max(12, pixels);
  relayout();
}

void DayTimeline::setLook(const TimelineLook& look) {
  m_look = look;
  m_look.hourHeight = std::max(12, m_look.hourHeight);
  relayout();
}

// Only the pointer is kept and it is used on each paint, so the delegate has to live as long as it
// is set here. Null brings back the built-in painting.
void DayTimeline::setDelegate(const DayTimelineDelegate* delegate) {
  m_delegate = delegate;
  m_canvas->update();
  for (QAbstractButton* b : std::as_const(m_buttons)) b->update();
}

void DayTimeline::setFocusableBlocks(bool focusable) {
  m_focusable = focusable;
  relayout();
}

// Null for an index out of range, and for every index while the blocks are painted, as there are
// no buttons then; callers have to test it.
QAbstractButton* DayTimeline::blockButton(int block) const {
  return block >= 0 && block < m_buttons.size() ? m_buttons.at(block) : nullptr;
}

void DayTimeline::setClock(std::function<QDateTime()> clock, int refreshMs) {
  m_clock = std::move(clock);
  // One timer serves all later clocks, which only change its interval, at least a second. It is
  // started by showEvent and stopped by hideEvent.
  if (!m_tick) {
    m_tick = new QTimer(this);
    connect(m_tick, &QTimer::timeout, this, [this] { refreshNow(); });
  }
  m_tick->setInterval(std::max(1000, refreshMs));
  refreshNow();
}

void DayTimeline::refreshNow() {
  // The time is read here and kept, so painting does not call the clock. Without a now line or a
  // clock it becomes invalid, which nowY takes as no line.
  m_now = m_look.nowLine && m_clock ? m_clock() : QDateTime();
  m_canvas->update();
}

// Brings the canvas height, the accessible texts and the buttons in line with the current fields.
// With a pad of 10, the hours 8 to 18 and 60 pixels an hour the canvas is at least 20 + 600 = 620
// high, and the scroll area scrolls what does not fit.
void DayTimeline::relayout() {
  m_canvas->setMinimumHeight(2 * m_look.pad + (m_lastHour - m_firstHour) * m_look.hourHeight);
  QStringList parts;
  for (const TimelineBlock& b : m_blocks) parts << timelineBlockName(b);
  setAccessibleName(m_day.isValid() ? QStringLiteral("Timeline of ") + MonthModel::dayName(m_day)
                                    : QStringLiteral("Timeline"));
  setAccessibleDescription(parts.join(QStringLiteral("; ")));
  // One button per block, kept across changes of the blocks (a day holds few).
  const qsizetype wanted = m_focusable ? m_blocks.size() : 0;
  while (m_buttons.size() > wanted) delete m_buttons.takeLast();
  while (m_buttons.size() < wanted) {
    auto* button = new DayTimelineBlockButton(this, int(m_buttons.size()), m_canvas);
    // A child added to a parent that is already visible stays hidden until it is shown.
    button->show();
    m_buttons.append(button);
  }
  placeButtons();
  m_canvas->update();
}

void DayTimeline::placeButtons() {
  // Tab walks the blocks in the order of the day.
  QAbstractButton* previous = nullptr;
  for (qsizetype i = 0; i < m_buttons.size(); ++i) {
    auto* button = static_cast<DayTimelineBlockButton*>(m_buttons.at(i));
    button->setBlock(int(i));
    button->setGeometry(blockRect(int(i)));
    button->update();
  }
  if (m_buttons.isEmpty()) return;
  // Starting from no block gives the earliest one. Each step then links a button behind the one
  // before it, until neighbour returns the same block, which marks the last. Blocks listed as
  // 10:00, 09:00 are walked as 1, 0.
  int at = neighbour(-1, 1);
  while (at >= 0) {
    QAbstractButton* button = m_buttons.at(at);
    if (previous) setTabOrder(previous, button);
    previous = button;
    const int next = neighbour(at, 1);
    if (next == at) break;
    at = next;
  }
}

QString DayTimeline::hourLabel(int hour, bool twelveHour) {
  if (!twelveHour) return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
  // Hour 24, the line at the end of the day, wraps to 0 and reads "12 AM"; the 24 hour form keeps
  // "24:00". Hour 15 reads "3 PM".
  const int h = hour % 24;
  if (h == 0) return QStringLiteral("12 AM");
  if (h < 12) return QString::number(h) + QStringLiteral(" AM");
  if (h == 12) return QStringLiteral("12 PM");
  return QString::number(h - 12) + QStringLiteral(" PM");
}

int DayTimeline::yOf(QTime time) const {
  // Multiplies before dividing, as whole numbers would turn 48 / 60 into 0. With a pad of 10, a
  // first hour of 8 and 48 pixels an hour, 09:30 lies at 10 + 90 * 48 / 60 = 82. Times before the
  // first hour land above the pad, even below zero.
  return m_look.pad + (timelineMinutes(time) - m_firstHour * 60) * m_look.hourHeight / 60;
}

QRect DayTimeline::blockRect(int block) const {
  if (block < 0 || block >= m_placements.size()) return {};
  const TimelinePlacement& place = m_placements.at(block);
  const TimelineBlock& b = m_blocks.at(place.block);
  const int top = yOf(b.start);
  // Does not go through yOf, because the end may be minute 1440, which no QTime can express.
  const int bottom = m_look.pad + (timelineEnd(b) - m_firstHour * 60) * m_look.hourHeight / 60;
  const int width = std::max(0, m_canvas->width() - m_look.blocksLeft - m_look.blocksRight);
  const double column = double(width) / place.columns;
  const int left = m_look.blocksLeft + int(column * place.column);
  // Both edges come from the same formula, so neighbouring columns meet without drift, less the
  // gap. With 240 pixels from x = 50, two columns and a gap of 4, the second runs from 170 to 286.
  const int right = m_look.blocksLeft + int(column * (place.column + 1)) - m_look.blockGap;
  // Very short blocks are raised to the minimum height and may then reach past their end time.
  return {left, top + m_look.blockInset, std::max(0, right - left),
          std::max(m_look.minBlockHeight, bottom - top - 2 * m_look.blockInset)};
}

std::optional<int> DayTimeline::nowY() const {
  // The line belongs to the clock's own date, so any other day shows none.
  if (!m_look.nowLine || !m_now.isValid() || m_now.date() != m_day) return std::nullopt;
  const int minutes = timelineMinutes(m_now.time());
  if (minutes < m_firstHour * 60 || minutes > m_lastHour * 60) return std::nullopt;
  return yOf(m_now.time());
}

void DayTimeline::scrollToTime(QTime time) {
  // Leaves the pad and a quarter of an hour's height above the time, so it does not stick to the
  // top edge. The scroll bar itself limits values past its end.
  verticalScrollBar()->setValue(std::max(0, yOf(time) - m_look.pad - m_look.hourHeight / 4));
}

// A negative index clears the selection without scrolling. Otherwise the centre of the block is
// brought into view with an hour's height around it.
void DayTimeline::setCurrent(int block) {
  m_current = block;
  if (block >= 0) {
    ensureVisible(blockRect(block).center().x(), blockRect(block).center().y(), 0, m_look.hourHeight);
  }
  m_canvas->update();
}

int DayTimeline::neighbour(int block, int step) const {
  if (m_blocks.isEmpty()) return -1;
  // The blocks in the order of the day.
  QList<int> order(m_blocks.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps blocks with the same start in list order, so stepping through them is
  // repeatable.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return timelineMinutes(m_blocks.at(a).start) < timelineMinutes(m_blocks.at(b).start);
  });
  const qsizetype at = order.indexOf(block);
  // With nothing selected, a step forward enters at the first block of the day and a step back at
  // the last.
  if (at < 0) return step > 0 ? order.first() : order.last();
  // Clamped, so the ends do not wrap: with starts of 10:00, 09:00 and 11:00 the order is 1, 0, 2,
  // and a step on from block 2 gives 2 again.
  return order.at(std::clamp<qsizetype>(at + step, 0, order.size() - 1));
}

void DayTimeline::paintBlock(QPainter& p, const QRect& r, int block, const TimelineBlockPaint& state) const {
  const TimelineBlock& data = m_blocks.at(block);
  if (m_delegate) {
    m_delegate->paintBlock(p, r, block, data, state);
    return;
  }
  const ColorTokens& tokens = Tokens::of(m_dark);
  const QColor color = data.color.isValid() ? data.color : Tokens::light().brand;
  QPainterPath shape;
  shape.addRoundedRect(QRectF(r), 6, 6);
  p.fillPath(shape, Tokens::withAlpha(color, m_dark ? 0.28 : 0.14));
  // The clip rounds the left corners of the colour strip; restoring ends it before the text and
  // the focus ring are drawn.
  p.save();
  p.setClipPath(shape);
  p.fillRect(QRect(r.left(), r.top(), 3, r.height()), color);
  p.restore();
  const QRect text = r.adjusted(9, 3, -4, -3);
  const QFont title = AppTextStyles::bodySmall(m_dark).withWeight(700).font();
  const QFont time = AppTextStyles::bodySmall(m_dark, true).font();
  p.setFont(title);
  p.setPen(tokens.text);
  const QFontMetrics tm(title);
  p.drawText(QRect(text.left(), text.top(), text.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             tm.elidedText(data.title, Qt::ElideRight, text.width()));
  // The time shows only where two lines fit: with a title line of 16 pixels the block has to be 38
  // high, 32 for the text and 3 above and below.
  if (text.height() >= 2 * tm.height()) {
    p.setFont(time);
    p.setPen(tokens.mutedText);
    p.drawText(QRect(text.left(), text.top() + tm.height(), text.width(), tm.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(time).elidedText(timelineSpan(data), Qt::ElideRight, text.width()));
  }
  if (state.focused) {
    p.setPen(QPen(Tokens::light().brand, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
  }
}

void DayTimeline::keyPressEvent(QKeyEvent* event) {
  // Without blocks the arrow keys go to the scroll area and scroll the day.
  if (m_blocks.isEmpty()) {
    QScrollArea::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
      const int to = neighbour(m_current, event->key() == Qt::Key_Down ? 1 : -1);
      if (m_focusable) {
        if (QAbstractButton* button = blockButton(to)) button->setFocus(Qt::TabFocusReason);
      } else {
        setCurrent(to);
      }
      return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_current >= 0) emit blockActivated(m_current);
      return;
    default:
      QScrollArea::keyPressEvent(event);
  }
}

void DayTimeline::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  // The kept time may date from before the view was hidden, so it is read anew rather than at the
  // next tick.
  refreshNow();
  if (m_tick) m_tick->start();
}

void DayTimeline::hideEvent(QHideEvent* event) {
  QScrollArea::hideEvent(event);
  if (m_tick) m_tick->stop();
}

// Places blocks from left to right within groups that hang together by overlap. For 9:00-11:00,
// 9:30-10:00, 10:00-10:30 and 11:00-12:00 the first takes column 0, the second column 1, the third
// column 1 again as it is free at 10:00, and all three get 2 columns. The fourth starts when the
// group has ended and gets the full width.
QList<TimelinePlacement> DayTimeline::layout(const QList<TimelineBlock>& blocks) {
  QList<TimelinePlacement> out(blocks.size());
  QList<int> order(blocks.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&blocks](int a, int b) {
    const int sa = timelineMinutes(blocks.at(a).start);
    const int sb = timelineMinutes(blocks.at(b).start);
    // Of blocks with the same start the longer comes first and so takes the column further left.
    return sa != sb ? sa < sb : timelineEnd(blocks.at(a)) > timelineEnd(blocks.at(b));
  });
  QList<int> group;       // the blocks of the group being laid out
  QList<int> columnEnds;  // where each column of the group is free again
  int groupEnd = -1;
  const auto close = [&] {
    // The number of columns is known only once the group is complete, so the 1 stored at placing
    // is overwritten here for the whole group.
    for (int i : group) out[i].columns = int(columnEnds.size());
    group.clear();
    columnEnds.clear();
  };
  for (int i : order) {
    const int start = timelineMinutes(blocks.at(i).start);
    const int end = timelineEnd(blocks.at(i));
    // An end equal to the next start does not count as overlap, here or in the search for a free
    // column.
    if (!group.isEmpty() && start >= groupEnd) close();
    int column = 0;
    while (column < columnEnds.size() && columnEnds.at(column) > start) ++column;
    if (column == columnEnds.size()) {
      columnEnds.append(end);
    } else {
      columnEnds[column] = end;
    }
    // Stored under the block's own index, so the result follows the order of the input, not the
    // sorted one.
    out[i] = TimelinePlacement{i, column, 1};
    group.append(i);
    groupEnd = group.size() == 1 ? end : std::max(groupEnd, end);
  }
  // The last group has no later block to close it. For an empty list this does nothing.
  close();
  return out;
}
