#pragma once

// The month view of the appointment and booking screens: a painted month
// (weeks from Sunday, today tinted, the picked day filled, up to three dots
// under a day in the colours its kind gives; the arrow keys walk the days,
// Return picks) with its month's title between two arrows, and the picked
// day's records as cards beside it on wide windows (tablet landscape and up) or
// below it. With nothing held, a failed load shows its error with "Retry";
// otherwise the view keeps what the list holds while a month loads. The kind
// gives the day panel's model and card, the marks of its records and the
// records of a day.

#include "shared/widgets/calendar_view_parts.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppIconButton;
class AsyncView;
class DocumentListModel;
class MonthGrid;
class MonthGridDelegate;
class MonthModel;
class QBoxLayout;
class QFrame;
class QLabel;
class QListView;
class QStackedWidget;
class QStyledItemDelegate;
struct DayMark;

class CalendarMonthView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPanelWidth = 380;
  static constexpr int kCell = 48;

  // The day panel's model and card are the kind's; the view takes them over.
  CalendarMonthView(bool isDark, std::function<void()> onRetry, const CalendarViewParts::StateTexts& texts,
                    DocumentListModel* dayModel, QStyledItemDelegate* card, QWidget* parent = nullptr);
  ~CalendarMonthView() override;

  // The month shown (any day of it) and the picked day (none: no day picked).
  void setMonth(QDate month, QDate selectedDay);

  [[nodiscard]] MonthModel* monthModel() const { return m_model; }
  [[nodiscard]] MonthGrid* grid() const { return m_grid; }
  [[nodiscard]] QLabel* title() const { return m_title; }
  [[nodiscard]] AppIconButton* previousButton() const { return m_previous; }
  [[nodiscard]] AppIconButton* nextButton() const { return m_next; }
  [[nodiscard]] QLabel* dayHeading() const { return m_dayHeading; }
  [[nodiscard]] QListView* dayList() const { return m_dayList; }
  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] bool isWide() const { return m_wide; }
  // The dots' colours under a day (at most three).
  [[nodiscard]] QList<QColor> dotsOf(QDate day) const { return m_dots.value(day); }

 signals:
  // The first day of the month to show (an arrow, or the keyboard leaving the month).
  void monthChanged(QDate month);
  void dayPicked(QDate day);
  // A card of the day panel picked, by a click or Return.
  void dayRecordActivated(int row);

 protected:
  // The marks of the held records (what assistive technology reads of a day)
  // and their dots; a failed load with nothing held shows its error.
  void setDays(QHash<QDate, DayMark> marks, QHash<QDate, QList<QColor>> dots, bool empty, bool failed,
               const std::optional<QString>& message);
  // Puts the day's records into the day panel's model; their number.
  virtual int fillDay(QDate day) = 0;
  // The line of a day without records; `day` is none while no day is picked.
  [[nodiscard]] virtual QString emptyDayText(QDate day) const = 0;
  // The day panel's list named after its heading ("Bookings of Friday, March 14").
  void setDayListPrefix(const QString& prefix) { m_dayListPrefix = prefix; }
  // Shows the picked day's records again (after the held records changed).
  void showDay();

  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyForm();

  bool m_wide = true;
  bool m_applying = false;
  QDate m_selected;
  QString m_dayListPrefix;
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
  QLabel* m_dayEmptyText;
};
