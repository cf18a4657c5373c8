#pragma once

// The workspace's filter bar: the search (Enter applies), then a row of chips
// that scrolls sideways: the date range, the status (for a report that has
// statuses), "Apply" and "Reset". A chosen range or status waits for Apply;
// Reset clears everything and applies no filter. The export actions, when the
// bar holds them, stand beside the search from 900 pixels of the bar's width,
// under it below that. While busy the bar takes no input.

#include "core/utils/ordered_json.h"
#include "core/widgets/app_calendar_dialog.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppDateRangeChip;
class AppFilterChip;
class AppSearchBar;
class AppDropdownFilterChipBase;
class QBoxLayout;
template <class T>
class AppDropdownFilterChip;

class ReportFilters : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kActionsBesideWidth = 900;

  // `exportActions` (taken over, or none) are placed by the bar.
  ReportFilters(const QString& reportKey, bool isDark, std::function<void(OrderedJson)> onApply, QWidget* exportActions,
                QWidget* parent = nullptr);

  void setBusy(bool busy);
  [[nodiscard]] bool isBusy() const { return m_busy; }

  // The filters Apply hands over: "search" (trimmed), "status", "dateFrom" and
  // "dateTo" ("yyyy-MM-dd"), each only when set.
  [[nodiscard]] OrderedJson pendingFilters() const;
  void apply();
  void reset();
  // Opens the date picker (the years from ten back to the next one).
  void pickDate();
  void setRange(std::optional<DateTimeRange> range);
  void setStatus(const QString& status);

  // "All dates", or the start and end as "dd MMM yy" joined by " – ".
  [[nodiscard]] static QString rangeText(const std::optional<DateTimeRange>& range);
  [[nodiscard]] bool actionsBeside() const { return m_beside; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] AppDateRangeChip* dateChip() const { return m_dateChip; }
  // None for a report without statuses.
  [[nodiscard]] AppDropdownFilterChip<QString>* statusChip() const { return m_statusChip; }
  [[nodiscard]] AppFilterChip* applyChip() const { return m_applyChip; }
  [[nodiscard]] AppFilterChip* resetChip() const { return m_resetChip; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> choose(QPointer<ReportFilters> self, std::optional<DateTimeRange> current);
  void place();

  bool m_dark;
  bool m_busy = false;
  bool m_beside = false;
  std::function<void(OrderedJson)> m_onApply;
  std::optional<DateTimeRange> m_range;
  QString m_status;
  QBoxLayout* m_top = nullptr;
  AppSearchBar* m_search = nullptr;
  QWidget* m_actions = nullptr;
  AppDateRangeChip* m_dateChip = nullptr;
  AppDropdownFilterChip<QString>* m_statusChip = nullptr;
  AppFilterChip* m_applyChip = nullptr;
  AppFilterChip* m_resetChip = nullptr;
};
