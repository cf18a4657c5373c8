#pragma once

// One day in hours: a scrolling column of hour rows with their times in a
// gutter, the day's blocks (a booking, an appointment, a shift) placed by
// their start and end, blocks that overlap laid out side by side in columns,
// and a line at the current time when the day is today. Up and Down walk the
// blocks, Return opens the one the keyboard is on.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class QTimer;

struct TimelineBlock {
  QTime start;
  QTime end;  // not after start: to the end of the day
  QString title;
  QColor color;  // none: the accent
};

// Where a block stands across the day's width: column `column` of `columns`.
struct TimelinePlacement {
  int block = 0;
  int column = 0;
  int columns = 1;
};

class DayTimelineCanvas;

class DayTimeline : public QScrollArea {
  Q_OBJECT

 public:
  explicit DayTimeline(bool dark, QWidget* parent = nullptr);

  void setDay(QDate day);
  [[nodiscard]] QDate day() const { return m_day; }
  void setBlocks(QList<TimelineBlock> blocks);
  [[nodiscard]] const QList<TimelineBlock>& blocks() const { return m_blocks; }
  // The hours shown, [first, last) (0 and 24 unless given).
  void setHours(int first, int last);
  void setHourHeight(int pixels);
  [[nodiscard]] int hourHeight() const { return m_hourHeight; }
  // The clock the now-line follows (the corrected local time unless given), and
  // how often it is read while the timeline shows.
  void setClock(std::function<QDateTime()> clock, int refreshMs = 60000);
  // Reads the clock again (the refresh timer does this too).
  void refreshNow();

  // Scrolls so that the time stands near the top.
  void scrollToTime(QTime time);
  // The y of a time on the canvas, and the block's rectangle on it.
  [[nodiscard]] int yOf(QTime time) const;
  [[nodiscard]] QRect blockRect(int block) const;
  [[nodiscard]] std::optional<int> nowY() const;
  [[nodiscard]] int currentBlock() const { return m_current; }
  [[nodiscard]] QWidget* canvas() const;

  // Overlapping blocks share the width: each group of blocks that overlap one
  // another (directly or through others) is split into as many columns as it
  // needs at its busiest, each block in the first column free at its start.
  [[nodiscard]] static QList<TimelinePlacement> layout(const QList<TimelineBlock>& blocks);

 signals:
  void blockActivated(int block);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend class DayTimelineCanvas;
  void relayout();
  void setCurrent(int block);

  bool m_dark;
  QDate m_day;
  QList<TimelineBlock> m_blocks;
  QList<TimelinePlacement> m_placements;
  int m_firstHour = 0;
  int m_lastHour = 24;
  int m_hourHeight = 48;
  std::function<QDateTime()> m_clock;
  QDateTime m_now;
  QTimer* m_tick = nullptr;
  int m_current = -1;
  DayTimelineCanvas* m_canvas = nullptr;
};
