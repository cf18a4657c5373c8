#pragma once

// The appointment desk ("/appointments", optionally with "status" and
// "customerId" in its query): the search field and the status chips, the view
// switch ("Agenda List", "Month Grid", "Day Timeline") and the chosen view of the
// shared appointment list, and "Book" for users who may create appointments.
// The screen decides the list's date window: none for the agenda, the month
// shown for the month grid, the day shown for the timeline (sent as local
// times without a zone, "2025-03-14T00:00:00.000"). A failed load with
// appointments held keeps them on screen and says so in an error toast.

#include "core/providers/provider.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AgendaListView;
class AppFilterChip;
class AppRouter;
class AppSearchBar;
class CustomAppBar;
class DayTimelineView;
class MonthGridView;
class PermissionGate;
class QPushButton;
class QStackedWidget;
struct AppointmentModel;
struct AppointmentState;

enum class AppointmentViewMode { agenda, month, dayTimeline };

class AppointmentsScreen : public QWidget {
  Q_OBJECT

 public:
  AppointmentsScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> status,
                     std::optional<QString> customerId, QWidget* parent = nullptr);
  ~AppointmentsScreen() override;

  [[nodiscard]] AppointmentViewMode viewMode() const { return m_viewMode; }
  [[nodiscard]] QDate focusedMonth() const { return m_focusedMonth; }
  [[nodiscard]] QDate selectedDay() const { return m_selectedDay; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  // The chip of a status value ("" for "All"); none for another value.
  [[nodiscard]] AppFilterChip* chip(const QString& value) const;
  [[nodiscard]] QPushButton* segment(AppointmentViewMode mode) const;
  [[nodiscard]] AgendaListView* agenda() const { return m_agenda; }
  // The month and the day view are made when first switched to; none before.
  [[nodiscard]] MonthGridView* monthView() const { return m_month; }
  [[nodiscard]] DayTimelineView* timelineView() const { return m_timeline; }
  // The "Book" button, none without the right to create appointments.
  [[nodiscard]] QWidget* bookButton() const;

  // The window of a day, and of a month, as the list is sent them.
  [[nodiscard]] static std::pair<QString, QString> dayWindow(QDate day);
  [[nodiscard]] static std::pair<QString, QString> monthWindow(QDate anyDay);

  void setViewMode(AppointmentViewMode mode);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void retry();
  MonthGridView* ensureMonthView();
  DayTimelineView* ensureTimelineView();
  void onStateChanged(const AppointmentState& before, const AppointmentState& now);
  void fetchForFocusedMonth();
  void fetchForFocusedDay();
  void onMonthChanged(QDate month);
  void onTimelineDay(QDate day);
  void open(const AppointmentModel& appointment);
  void book();
  void placeFab();

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_routeStatus;
  std::optional<QString> m_routeCustomerId;
  bool m_dark = false;
  bool m_started = false;
  bool m_renderPending = false;
  AppointmentViewMode m_viewMode = AppointmentViewMode::agenda;
  QDate m_focusedMonth;
  QDate m_selectedDay;
  Subscription m_list;
  CustomAppBar* m_appBar = nullptr;
  AppSearchBar* m_search = nullptr;
  QList<std::pair<QString, AppFilterChip*>> m_chips;
  QList<QPushButton*> m_segments;
  QStackedWidget* m_views = nullptr;
  AgendaListView* m_agenda = nullptr;
  MonthGridView* m_month = nullptr;
  DayTimelineView* m_timeline = nullptr;
  PermissionGate* m_fabGate = nullptr;
};
