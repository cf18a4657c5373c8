#pragma once

// The bookings screen ("/bookings", optionally with "status" and "customerId"
// in its query): "Reservations & Bookings", the search field and the status
// and category chips (the categories of the business's booking configuration,
// or "Service Appointment" and "Hotel Room" while none is loaded), the view
// switch and the chosen view of the shared booking list, and "Rooms" and "Book"
// for users who may use them. The screen decides the list's date window: none
// for the agenda, the month shown for the month grid, the day shown for the
// timeline, each a Sri Lanka day sent as local times without a zone
// ("2025-03-01T00:00:00.000" to "2025-03-31T23:59:59.000"). A failed load with
// bookings held keeps them on screen and says so in an error toast.

#include "features/bookings/presentation/widgets/bookings_view_toggle.h"

#include "core/providers/provider.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AppFilterChip;
class AppRouter;
class AppSearchBar;
class BookingAgendaView;
class BookingDayTimelineView;
class BookingMonthGridView;
class BookingRoomGridView;
class PermissionGate;
class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
struct BookingModel;
struct BookingState;

class BookingsListScreen : public QWidget {
  Q_OBJECT

 public:
  BookingsListScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> status,
                     std::optional<QString> customerId, QWidget* parent = nullptr);
  ~BookingsListScreen() override;

  [[nodiscard]] BookingViewMode viewMode() const { return m_viewMode; }
  [[nodiscard]] QDate focusedMonth() const { return m_focusedMonth; }
  [[nodiscard]] QDate selectedDay() const { return m_selectedDay; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  // The chip of a status ("" for "All Statuses"), and of a category ("" for
  // "All Categories"); none for another value.
  [[nodiscard]] AppFilterChip* statusChip(const QString& value) const;
  [[nodiscard]] AppFilterChip* categoryChip(const QString& value) const;
  // The category chips' labels, "All Categories" first.
  [[nodiscard]] QStringList categoryLabels() const;
  [[nodiscard]] BookingsViewToggle* viewToggle() const { return m_toggle; }
  [[nodiscard]] BookingAgendaView* agenda() const { return m_agenda; }
  // The month and the day view are made when first switched to; none before.
  [[nodiscard]] BookingMonthGridView* monthView() const { return m_month; }
  [[nodiscard]] BookingDayTimelineView* timelineView() const { return m_timeline; }
  [[nodiscard]] BookingRoomGridView* roomGridView() const { return m_grid; }
  // The floating buttons; none without the rights (and hotel phase) they need.
  [[nodiscard]] QWidget* bookButton() const;
  [[nodiscard]] QWidget* roomsButton() const;
  // Whether the search field and the chips share one line (800 px and wider).
  [[nodiscard]] bool filtersInOneLine() const;

  void setViewMode(BookingViewMode mode);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  AppFilterChip* addChip(const QString& label, const QColor& accent, std::function<void()> onTap);
  void rebuildCategoryChips(const QStringList& categories);
  void render();
  void retry();
  BookingMonthGridView* ensureMonthView();
  BookingDayTimelineView* ensureTimelineView();
  BookingRoomGridView* ensureRoomGridView();
  void offerRoomGrid();
  void onStateChanged(const BookingState& before, const BookingState& now);
  void fetchForFocusedMonth();
  void fetchForFocusedDay();
  void onMonthChanged(QDate month);
  void onTimelineDay(QDate day);
  void open(const BookingModel& booking);
  void book();
  void openRooms();
  void placeFabs();
  void applyFilterForm();

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_routeStatus;
  std::optional<QString> m_routeCustomerId;
  bool m_dark = false;
  bool m_started = false;
  bool m_renderPending = false;
  BookingViewMode m_viewMode = BookingViewMode::agenda;
  QDate m_focusedMonth;
  QDate m_selectedDay;
  QStringList m_shownCategories;
  Subscription m_list;
  AppSearchBar* m_search = nullptr;
  QBoxLayout* m_filterLine = nullptr;
  QHBoxLayout* m_chipRow = nullptr;
  QList<std::pair<QString, AppFilterChip*>> m_statusChips;
  QList<std::pair<QString, AppFilterChip*>> m_categoryChips;
  BookingsViewToggle* m_toggle = nullptr;
  QStackedWidget* m_views = nullptr;
  BookingAgendaView* m_agenda = nullptr;
  BookingMonthGridView* m_month = nullptr;
  BookingDayTimelineView* m_timeline = nullptr;
  BookingRoomGridView* m_grid = nullptr;
  Subscription m_gridRight;
  Subscription m_gridPhase;
  QWidget* m_fabs = nullptr;
  PermissionGate* m_roomsGate = nullptr;
  PermissionGate* m_bookGate = nullptr;
};
