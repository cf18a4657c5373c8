#include "core/widgets/calendar/day_timeline.h"

#include "core/services/time_sync_service.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/calendar/month_model.h"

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

constexpr int kTimelineGutter = 56;
constexpr int kTimelinePad = 8;
constexpr int kTimelineMinBlock = 18;

int timelineMinutes(QTime t) { return t.hour() * 60 + t.minute(); }

int timelineEnd(const TimelineBlock& b) {
  const int end = timelineMinutes(b.end);
  return b.end.isValid() && end > timelineMinutes(b.start) ? end : 24 * 60;
}

QString timelineSpan(const TimelineBlock& b) {
  const QString end = b.end.isValid() && timelineMinutes(b.end) > timelineMinutes(b.start)
                          ? b.end.toString(QStringLiteral("HH:mm"))
                          : QStringLiteral("24:00");
  return b.start.toString(QStringLiteral("HH:mm")) + QStringLiteral("\u2013") + end;
}

}  // namespace

// The painted day under the scroll area.
class DayTimelineCanvas : public QWidget {
 public:
  explicit DayTimelineCanvas(DayTimeline* timeline) : QWidget(timeline), m_timeline(timeline) {
    setObjectName(QStringLiteral("dayTimelineCanvas"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const DayTimeline& t = *m_timeline;
    const ColorTokens& tokens = Tokens::of(t.m_dark);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont small = AppTextStyles::bodySmall(t.m_dark, true).font();
    p.setFont(small);
    const QFontMetrics fm(small);
    for (int hour = t.m_firstHour; hour <= t.m_lastHour; ++hour) {
      const int y = kTimelinePad + (hour - t.m_firstHour) * t.m_hourHeight;
      p.setPen(QPen(tokens.border, 1));
      p.drawLine(QPointF(kTimelineGutter, y + 0.5), QPointF(width(), y + 0.5));
      if (hour == t.m_lastHour) continue;
      p.setPen(tokens.mutedText);
      p.drawText(QRect(0, y - fm.height() / 2, kTimelineGutter - 8, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')));
    }

    const QFont title = AppTextStyles::bodySmall(t.m_dark).withWeight(700).font();
    const QFont time = AppTextStyles::bodySmall(t.m_dark, true).font();
    for (int i = 0; i < t.m_blocks.size(); ++i) {
      const TimelineBlock& block = t.m_blocks.at(i);
      const QRect r = t.blockRect(i);
      if (r.isEmpty()) continue;
      const QColor color = block.color.isValid() ? block.color : Tokens::light().brand;
      QPainterPath shape;
      shape.addRoundedRect(QRectF(r), 6, 6);
      p.fillPath(shape, Tokens::withAlpha(color, t.m_dark ? 0.28 : 0.14));
      p.save();
      p.setClipPath(shape);
      p.fillRect(QRect(r.left(), r.top(), 3, r.height()), color);
      p.restore();
      const QRect text = r.adjusted(9, 3, -4, -3);
      p.setFont(title);
      p.setPen(tokens.text);
      const QFontMetrics tm(title);
      p.drawText(QRect(text.left(), text.top(), text.width(), tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 tm.elidedText(block.title, Qt::ElideRight, text.width()));
      if (text.height() >= 2 * tm.height()) {
        p.setFont(time);
        p.setPen(tokens.mutedText);
        p.drawText(QRect(text.left(), text.top() + tm.height(), text.width(), tm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(time).elidedText(timelineSpan(block), Qt::ElideRight, text.width()));
      }
      if (i == t.m_current && t.hasFocus()) {
        p.setPen(QPen(Tokens::light().brand, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 6, 6);
      }
    }

    if (const std::optional<int> now = t.nowY()) {
      const QColor line = Tokens::light().danger;
      p.setPen(QPen(line, 2));
      p.drawLine(QPointF(kTimelineGutter, *now), QPointF(width(), *now));
      p.setPen(Qt::NoPen);
      p.setBrush(line);
      p.drawEllipse(QPointF(kTimelineGutter, *now), 4, 4);
    }
  }

  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    for (int i = int(m_timeline->m_blocks.size()) - 1; i >= 0; --i) {
      if (m_timeline->blockRect(i).contains(event->position().toPoint())) {
        m_timeline->setCurrent(i);
        emit m_timeline->blockActivated(i);
        return;
      }
    }
  }

  void resizeEvent(QResizeEvent*) override { update(); }

 private:
  DayTimeline* m_timeline;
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
  m_canvas->setAutoFillBackground(false);
  m_clock = [] { return TimeSyncService::instance().nowLocal(); };
  relayout();
}

QWidget* DayTimeline::canvas() const { return m_canvas; }

void DayTimeline::setDay(QDate day) {
  m_day = day;
  refreshNow();
  relayout();
}

void DayTimeline::setBlocks(QList<TimelineBlock> blocks) {
  m_blocks = std::move(blocks);
  m_placements = layout(m_blocks);
  if (m_current >= m_blocks.size()) m_current = -1;
  relayout();
}

void DayTimeline::setHours(int first, int last) {
  m_firstHour = std::clamp(first, 0, 23);
  m_lastHour = std::clamp(last, m_firstHour + 1, 24);
  relayout();
}

void DayTimeline::setHourHeight(int pixels) {
  m_hourHeight = std::max(12, pixels);
  relayout();
}

void DayTimeline::setClock(std::function<QDateTime()> clock, int refreshMs) {
  m_clock = std::move(clock);
  if (!m_tick) {
    m_tick = new QTimer(this);
    connect(m_tick, &QTimer::timeout, this, [this] { refreshNow(); });
  }
  m_tick->setInterval(std::max(1000, refreshMs));
  refreshNow();
}

void DayTimeline::refreshNow() {
  m_now = m_clock ? m_clock() : QDateTime();
  m_canvas->update();
}

void DayTimeline::relayout() {
  m_canvas->setMinimumHeight(2 * kTimelinePad + (m_lastHour - m_firstHour) * m_hourHeight);
  QStringList parts;
  for (const TimelineBlock& b : m_blocks) parts << timelineSpan(b) + QLatin1Char(' ') + b.title;
  setAccessibleName(m_day.isValid() ? QStringLiteral("Timeline of ") + MonthModel::dayName(m_day)
                                    : QStringLiteral("Timeline"));
  setAccessibleDescription(parts.join(QStringLiteral("; ")));
  m_canvas->update();
}

int DayTimeline::yOf(QTime time) const {
  return kTimelinePad + (timelineMinutes(time) - m_firstHour * 60) * m_hourHeight / 60;
}

QRect DayTimeline::blockRect(int block) const {
  if (block < 0 || block >= m_placements.size()) return {};
  const TimelinePlacement& place = m_placements.at(block);
  const TimelineBlock& b = m_blocks.at(place.block);
  const int top = yOf(b.start);
  const int bottom = kTimelinePad + (timelineEnd(b) - m_firstHour * 60) * m_hourHeight / 60;
  const int width = std::max(0, m_canvas->width() - kTimelineGutter - 4);
  const double column = double(width) / place.columns;
  const int left = kTimelineGutter + 4 + int(column * place.column);
  const int right = kTimelineGutter + 4 + int(column * (place.column + 1)) - 3;
  return {left, top + 1, std::max(0, right - left), std::max(kTimelineMinBlock, bottom - top - 2)};
}

std::optional<int> DayTimeline::nowY() const {
  if (!m_now.isValid() || m_now.date() != m_day) return std::nullopt;
  const int minutes = timelineMinutes(m_now.time());
  if (minutes < m_firstHour * 60 || minutes > m_lastHour * 60) return std::nullopt;
  return yOf(m_now.time());
}

void DayTimeline::scrollToTime(QTime time) {
  verticalScrollBar()->setValue(std::max(0, yOf(time) - kTimelinePad - m_hourHeight / 4));
}

void DayTimeline::setCurrent(int block) {
  m_current = block;
  if (block >= 0) ensureVisible(blockRect(block).center().x(), blockRect(block).center().y(), 0, m_hourHeight);
  m_canvas->update();
}

void DayTimeline::keyPressEvent(QKeyEvent* event) {
  if (m_blocks.isEmpty()) {
    QScrollArea::keyPressEvent(event);
    return;
  }
  // The blocks in the order of the day.
  QList<int> order(m_blocks.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return timelineMinutes(m_blocks.at(a).start) < timelineMinutes(m_blocks.at(b).start);
  });
  const qsizetype at = order.indexOf(m_current);
  switch (event->key()) {
    case Qt::Key_Down:
      setCurrent(order.at(at < 0 ? 0 : std::min(at + 1, order.size() - 1)));
      return;
    case Qt::Key_Up:
      setCurrent(order.at(at < 0 ? order.size() - 1 : std::max<qsizetype>(at - 1, 0)));
      return;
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
  refreshNow();
  if (m_tick) m_tick->start();
}

void DayTimeline::hideEvent(QHideEvent* event) {
  QScrollArea::hideEvent(event);
  if (m_tick) m_tick->stop();
}

QList<TimelinePlacement> DayTimeline::layout(const QList<TimelineBlock>& blocks) {
  QList<TimelinePlacement> out(blocks.size());
  QList<int> order(blocks.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&blocks](int a, int b) {
    const int sa = timelineMinutes(blocks.at(a).start);
    const int sb = timelineMinutes(blocks.at(b).start);
    return sa != sb ? sa < sb : timelineEnd(blocks.at(a)) > timelineEnd(blocks.at(b));
  });
  QList<int> group;       // the blocks of the group being laid out
  QList<int> columnEnds;  // where each column of the group is free again
  int groupEnd = -1;
  const auto close = [&] {
    for (int i : group) out[i].columns = int(columnEnds.size());
    group.clear();
    columnEnds.clear();
  };
  for (int i : order) {
    const int start = timelineMinutes(blocks.at(i).start);
    const int end = timelineEnd(blocks.at(i));
    if (!group.isEmpty() && start >= groupEnd) close();
    int column = 0;
    while (column < columnEnds.size() && columnEnds.at(column) > start) ++column;
    if (column == columnEnds.size()) {
      columnEnds.append(end);
    } else {
      columnEnds[column] = end;
    }
    out[i] = TimelinePlacement{i, column, 1};
    group.append(i);
    groupEnd = group.size() == 1 ? end : std::max(groupEnd, end);
  }
  close();
  return out;
}
