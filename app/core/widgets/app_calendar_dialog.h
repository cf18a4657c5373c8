#pragma once

// The one date picker of the application: a month grid (weeks from Monday, the
// painted MonthGrid over a MonthModel) that picks a single date or a date range,
// with a year picker and a month picker behind its title. The caller awaits pick(): the range, or none for "Cancel", a
// click outside, or "Save" without a complete selection. A single date comes
// back as a range whose start and end are that day.

#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

class MonthGrid;
class MonthModel;
class QAbstractButton;
class QLabel;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QStackedWidget;

struct DateTimeRange {
  QDateTime start;
  QDateTime end;
  friend bool operator==(const DateTimeRange& a, const DateTimeRange& b) {
    return a.start == b.start && a.end == b.end;
  }
};

class AppCalendarDialog : public SurfacePanel {
 public:
  static constexpr int kMaxWidth = 360;
  static constexpr int kPickerHeight = 280;
  static constexpr int kYearRowStep = 48;  // one row of year tiles, spacing included

  // `now` is the current local time of the server-corrected clock (read once, at
  // opening); it places the first month when there is no initial range.
  AppCalendarDialog(std::optional<DateTimeRange> initialDateRange, QDate firstDate, QDate lastDate, bool isRange,
                    bool isDark, QDateTime now);

  // Opens the dialog on the overlay host and waits for its result.
  static QCoro::Task<std::optional<DateTimeRange>> pick(QWidget* context, std::optional<DateTimeRange> initialDateRange,
                                                        QDate firstDate, QDate lastDate, bool isRange);
  // The range dialog of the list filters over bare days ("yyyy-MM-dd"; the
  // range preselected when both are set), from 1 January 2020 to a year after
  // the corrected now: the picked days in that form, never shifted by a zone;
  // none when dismissed.
  static QCoro::Task<std::optional<std::pair<QString, QString>>> pickDays(QWidget* context, QString from, QString to);

  // The state.
  [[nodiscard]] QDate firstDate() const { return m_firstDate; }
  [[nodiscard]] QDate lastDate() const { return m_lastDate; }
  [[nodiscard]] QDate currentMonth() const;
  [[nodiscard]] const std::optional<QDateTime>& rangeStart() const;
  [[nodiscard]] const std::optional<QDateTime>& rangeEnd() const;
  [[nodiscard]] bool showYearPicker() const { return m_showYearPicker; }
  [[nodiscard]] bool showMonthPicker() const { return m_showMonthPicker; }
  [[nodiscard]] int selectedYear() const { return m_selectedYear; }

  // The operations behind the taps.
  void onDayTapped(QDate day);
  void previousMonth();
  void nextMonth();
  void toggleYearPicker();
  void selectYear(int year);
  void selectMonth(int month);

  [[nodiscard]] static bool isSameDay(const QDateTime& day, const std::optional<QDateTime>& other);
  [[nodiscard]] bool isInRange(const QDateTime& day) const;

  // What the grid shows: the empty cells before the 1st (Monday first), the
  // painted grid of the days (a day's cell: grid()->cellRect(date)), and the
  // tiles of the pickers.
  [[nodiscard]] int leadingEmptyCells() const;
  [[nodiscard]] MonthGrid* grid() const { return m_grid; }
  [[nodiscard]] MonthModel* monthModel() const { return m_model; }
  [[nodiscard]] QList<QAbstractButton*> yearTiles() const { return m_yearTiles; }
  [[nodiscard]] QList<QAbstractButton*> monthTiles() const { return m_monthTiles; }
  [[nodiscard]] QString titleText() const;
  [[nodiscard]] QPushButton* titleButton() const { return m_title; }
  [[nodiscard]] QAbstractButton* previousButton() const;
  [[nodiscard]] QAbstractButton* nextButton() const;
  [[nodiscard]] QPushButton* saveButton() const { return m_save; }
  [[nodiscard]] QPushButton* cancelButton() const { return m_cancel; }
  [[nodiscard]] int yearScrollOffset() const;

 private:
  void rebuildYears();
  void rebuildMonths();
  void refresh();
  void scrollToSelectedYear();
  [[nodiscard]] std::optional<DateTimeRange> result() const;

  bool m_dark;
  bool m_isRange;
  QDate m_firstDate;
  QDate m_lastDate;
  MonthModel* m_model = nullptr;
  bool m_showYearPicker = false;
  bool m_showMonthPicker = false;
  int m_selectedYear = 0;

  QPushButton* m_title = nullptr;
  QWidget* m_prev = nullptr;
  QWidget* m_next = nullptr;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_dayPage = nullptr;
  MonthGrid* m_grid = nullptr;
  QScrollArea* m_yearScroll = nullptr;
  QGridLayout* m_yearGrid = nullptr;
  QGridLayout* m_monthGrid = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
  QList<QAbstractButton*> m_yearTiles;
  QList<QAbstractButton*> m_monthTiles;
};
