#pragma once

// The day view of the appointment and booking screens: the day ("Friday,
// March 14, 2025") between two arrows that move it by a day, over the day's 24
// hours (80 px an hour, "12 AM" to "12 AM") with the day's records as blocks,
// those that overlap side by side. Each block is a button (Tab reaches it;
// assistive technology reads the name its kind gives; Return opens it; Up and
// Down go to the block before or after it). It opens on the 7 AM line and
// keeps its place from then on. With nothing held, a failed load shows its
// error with "Retry". The kind lays out the day's records and paints their
// blocks.

#include "shared/widgets/calendar_view_parts.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppIconButton;
class AsyncView;
class DayTimeline;
class DayTimelineDelegate;
class QLabel;
struct TimelineBlock;

class CalendarDayView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHourHeight = 80;
  static constexpr int kOpeningScroll = 560;  // the 7 AM line

  CalendarDayView(bool isDark, std::function<void()> onRetry, const CalendarViewParts::StateTexts& texts,
                  QWidget* parent = nullptr);
  ~CalendarDayView() override;

  // None: today (Sri Lanka).
  void setDay(QDate day);

  [[nodiscard]] QDate day() const { return m_day; }
  [[nodiscard]] DayTimeline* timeline() const { return m_timeline; }
  [[nodiscard]] QLabel* title() const { return m_title; }
  [[nodiscard]] AppIconButton* previousButton() const { return m_previous; }
  [[nodiscard]] AppIconButton* nextButton() const { return m_next; }
  [[nodiscard]] AsyncView* states() const { return m_states; }

 signals:
  // The day a day before or after the one shown.
  void dayChanged(QDate day);
  // The block of the kind's layout at that place, by a click or Return.
  void blockActivated(int block);

 protected:
  // Not owned: paints the kind's blocks.
  void setBlockPainter(const DayTimelineDelegate* painter);
  // The day's records placed, as blocks in the order of the kind's layout.
  virtual QList<TimelineBlock> layoutDay(QDate day) = 0;
  // A failed load with nothing held shows its error; then the day laid out again.
  void showHeld(bool empty, bool failed, const std::optional<QString>& message);
  void relayout();

  void showEvent(QShowEvent* event) override;

 private:
  QDate m_day;
  bool m_opened = false;
  AsyncView* m_states;
  QLabel* m_title;
  AppIconButton* m_previous;
  AppIconButton* m_next;
  DayTimeline* m_timeline;
};
