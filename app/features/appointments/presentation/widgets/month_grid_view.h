#pragma once

// The appointments screen's month view: a painted month (weeks from Sunday,
// today tinted, the picked day filled, up to three dots under a day in the
// status colours of its first appointments; the arrow keys walk the days,
// Return picks) with its month's title between two arrows, and the picked
// day's appointments as cards beside it on wide windows (tablet landscape and
// up) or below it. With nothing held, a failed load shows its error with
// "Retry"; otherwise the view keeps what the list holds while a month loads.

#include "core/utils/growing_list.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class AppIconButton;
class AppointmentCard;
class AppointmentListModel;
class AsyncView;
class MonthGrid;
class MonthGridDelegate;
class MonthModel;
class QBoxLayout;
class QFrame;
class QLabel;
class QListView;
class QStackedWidget;
struct AppointmentModel;
struct AppointmentState;

class MonthGridView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 380;
  static constexpr int kCell = 48;

  MonthGridView(bool isDark, std::function<void()> onRetry, QWidget* parent = nullptr);
  ~MonthGridView() override;

  void setState(const AppointmentState& state);
  // The month shown (any day of it) and the picked day.
  void setMonth(QDate month, QDate selectedDay);

  [[nodiscard]] MonthModel* monthModel() const { return m_model; }
  [[nodiscard]] MonthGrid* grid() const { return m_grid; }
  [[nodiscard]] QLabel* title() const { return m_title; }
  [[nodiscard]] AppIconButton* previousButton() const { return m_previous; }
  [[nodiscard]] AppIconButton* nextButton() const { return m_next; }
  [[nodiscard]] QLabel* dayHeading() const { return m_dayHeading; }
  [[nodiscard]] AppointmentListModel* dayModel() const { return m_dayModel; }
  [[nodiscard]] QListView* dayList() const { return m_dayList; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  // The dots' colours under a day (at most three).
  [[nodiscard]] QList<QColor> dotsOf(QDate day) const { return m_dots.value(day); }

 signals:
  // The first day of the month to show (an arrow, or the keyboard leaving the month).
  void monthChanged(QDate month);
  void dayPicked(QDate day);
  void opened(const AppointmentModel& appointment);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyForm();
  void showDay();

  bool m_dark;
  bool m_wide = true;
  bool m_applying = false;
  QDate m_selected;
  GrowingList<AppointmentModel> m_held;  // shared with the list state, not copied
  QHash<QDate, QList<QColor>> m_dots;
  AsyncView* m_states;
  QBoxLayout* m_split;
  QWidget* m_calendar;
  QFrame* m_divider;
  MonthModel* m_model;
  MonthGrid* m_grid;
  std::unique_ptr<MonthGridDelegate> m_marks;
  QLabel* m_title;
  AppIconButton* m_previous;
  AppIconButton* m_next;
  QLabel* m_dayHeading;
  QStackedWidget* m_dayBody;
  QListView* m_dayList;
  QWidget* m_dayEmpty;
  AppointmentListModel* m_dayModel;
  AppointmentCard* m_card;
};
