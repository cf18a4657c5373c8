#pragma once

// One day in hours: a scrolling column of hour rows with their times in a
// gutter, the day's blocks (a booking, an appointment, a shift) placed by
// their start and end, blocks that overlap laid out side by side in columns,
// and a line at the current time when the day is today. Up and Down walk the
// blocks, Return opens the one the keyboard is on.
//
// How it is drawn is its TimelineLook (hour height, where the blocks stand, the
// hour labels, the now-line); what a block shows inside its frame may come from
// a DayTimelineDelegate. With focusable blocks each block is a button of its
// own: Tab reaches it, assistive technology reads its name, Return or Space
// opens it, Up and Down move to the block before or after it in the day.

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

class QAbstractButton;
class QTimer;

struct TimelineBlock {
  QTime start;
  QTime end;  // not after start: to the end of the day
  QString title;
  QColor color;              // none: the accent
  QString accessibleName{};  // a focusable block's name; none: its times and title
};

// Where a block stands across the day's width: column `column` of `columns`.
struct TimelinePlacement {
  int block = 0;
  int column = 0;
  int columns = 1;
};

// Sizes in logical pixels. The defaults are the compact look of the kit.
struct TimelineLook {
  int hourHeight = 48;
  int pad = 8;        // above the first hour line and below the last
  int labelLeft = 0;  // the hour labels' column, right-aligned in it
  int labelWidth = 48;
  int labelPixelSize = 0;      // 0: the small muted style's
  int labelWeight = 0;         // 0: the style's
  bool labelAbove = false;     // the label's top 8 px above its line (else centred on it)
  bool twelveHour = false;     // "12 AM", "1 PM", ...; else "09:00"
  bool labelLastLine = false;  // the closing line has its label too
  int lineLeft = 56;           // the hour lines, from here to lineRight before the right edge
  int lineRight = 0;
  std::optional<int> axisX{};  // a vertical line over the whole height
  int blocksLeft = 60;         // the blocks' area, from here to blocksRight before the edge
  int blocksRight = 0;
  int blockGap = 3;    // right of each block
  int blockInset = 1;  // above and below each block
  int minBlockHeight = 18;
  bool nowLine = true;
};

// The state of one block as it is painted.
struct TimelineBlockPaint {
  bool current = false;  // the keyboard is on it
  bool focused = false;  // ... and the timeline (or the block) has the focus
  bool hovered = false;
  bool dark = false;
};

// Paints a block (its whole rectangle); the default frame and texts when none.
class DayTimelineDelegate {
 public:
  virtual ~DayTimelineDelegate();
  virtual void paintBlock(QPainter& painter, const QRect& rect, int block, const TimelineBlock& data,
                          const TimelineBlockPaint& state) const = 0;
};

class DayTimelineCanvas;

class DayTimeline : public QScrollArea {
  Q_OBJECT

 public:
  explicit DayTimeline(bool dark, QWidget* parent = nullptr);
  ~DayTimeline() override;

  void setDay(QDate day);
  [[nodiscard]] QDate day() const { return m_day; }
  void setBlocks(QList<TimelineBlock> blocks);
  [[nodiscard]] const QList<TimelineBlock>& blocks() const { return m_blocks; }
  // The hours shown, [first, last) (0 and 24 unless given).
  void setHours(int first, int last);
  void setHourHeight(int pixels);
  [[nodiscard]] int hourHeight() const { return m_look.hourHeight; }
  void setLook(const TimelineLook& look);
  [[nodiscard]] const TimelineLook& look() const { return m_look; }
  // Not owned; the default block when none.
  void setDelegate(const DayTimelineDelegate* delegate);
  // Each block a button of its own (see above).
  void setFocusableBlocks(bool focusable);
  // The button of a block; none unless the blocks are focusable.
  [[nodiscard]] QAbstractButton* blockButton(int block) const;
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

  // The label of an hour line: "09:00", or "12 AM", "1 AM" ... "12 PM", "1 PM"
  // ... with midnight at either end "12 AM".
  [[nodiscard]] static QString hourLabel(int hour, bool twelveHour);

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
  friend class DayTimelineBlockButton;
  void relayout();
  void placeButtons();
  void setCurrent(int block);
  // The block before (-1) or after (+1) the given one in the order of the day.
  [[nodiscard]] int neighbour(int block, int step) const;
  void paintBlock(QPainter& p, const QRect& rect, int block, const TimelineBlockPaint& state) const;

  bool m_dark;
  TimelineLook m_look;
  const DayTimelineDelegate* m_delegate = nullptr;
  bool m_focusable = false;
  QList<QAbstractButton*> m_buttons;
  QDate m_day;
  QList<TimelineBlock> m_blocks;
  QList<TimelinePlacement> m_placements;
  int m_firstHour = 0;
  int m_lastHour = 24;
  std::function<QDateTime()> m_clock;
  QDateTime m_now;
  QTimer* m_tick = nullptr;
  int m_current = -1;
  DayTimelineCanvas* m_canvas = nullptr;
};
