#pragma once

// The appointments screen's day view: the day ("Friday, March 14, 2025")
// between two arrows that move it by a day, over the day's 24 hours (80 px an
// hour, "12 AM" to "12 AM") with the day's appointments as blocks, those that
// overlap side by side. Each block is a button (Tab reaches it; its name is the
// appointment's title, type, time, customer, status and length; Return opens
// it; Up and Down go to the block before or after it). With nothing held, a
// failed load shows its error with "Retry".

#include "features/appointments/data/models/appointment_model.h"

#include "core/utils/growing_list.h"
#include "shared/utils/calendar_layout.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AppIconButton;
class AsyncView;
class DayTimeline;
class DayTimelineDelegate;
class QLabel;
struct AppointmentState;

using AppointmentLayoutItem = calendar_layout::LayoutItem<AppointmentModel>;

class DayTimelineView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHourHeight = 80;
  static constexpr int kOpeningScroll = 560;  // the 7 AM line

  DayTimelineView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);
  ~DayTimelineView() override;

  void setState(const AppointmentState& state);
  void setDay(QDate day);

  [[nodiscard]] QDate day() const { return m_day; }
  [[nodiscard]] const QList<AppointmentLayoutItem>& items() const { return m_items; }
  [[nodiscard]] DayTimeline* timeline() const { return m_timeline; }
  [[nodiscard]] QLabel* title() const { return m_title; }
  [[nodiscard]] AppIconButton* previousButton() const { return m_previous; }
  [[nodiscard]] AppIconButton* nextButton() const { return m_next; }
  [[nodiscard]] AsyncView* states() const { return m_states; }

 signals:
  // The day a day before or after the one shown.
  void dayChanged(QDate day);
  void opened(const AppointmentModel& appointment);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void relayout();

  bool m_dark;
  QDate m_day;
  bool m_opened = false;
  GrowingList<AppointmentModel> m_held;  // shared with the list state, not copied
  QList<AppointmentLayoutItem> m_items;
  AsyncView* m_states;
  QLabel* m_title;
  AppIconButton* m_previous;
  AppIconButton* m_next;
  DayTimeline* m_timeline;
  std::unique_ptr<DayTimelineDelegate> m_blocks;
};
