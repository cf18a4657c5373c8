/*
 * Builds the bookings page over one shared list: the filter chips, search field and calendar views
 * hold no bookings themselves but send partial filters to the booking notifier and are redrawn
 * from its state. Each filter update sets just the fields it means to change; an empty string
 * clears a filter, while an unset field leaves it as it was. State changes come back through
 * onStateChanged(), which queues one render() that feeds the chips and the view on screen. The
 * focused month and selected day are shared by the month grid and the timeline and decide the date
 * window asked for. Detail, create and room pages are pushed in detached coroutines that may load
 * the list again when the page closes.
 */
#include "features/bookings/presentation/screens/bookings_list_screen.h"

#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/widgets/booking_agenda_view.h"
#include "features/bookings/presentation/widgets/booking_day_timeline_view.h"
#include "features/bookings/presentation/widgets/booking_month_grid_view.h"
#include "features/bookings/presentation/widgets/booking_room_grid_view.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/services/time_sync_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/app_toast.h"
#include "core/utils/responsive_utils.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/custom_app_bar.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/permission_gate.h"
#include "shared/utils/calendar_layout.h"
#include "shared/widgets/calendar_view_parts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {

// The filter bar shares one line from this width.
constexpr int kBookingsOneLineWidth = 800;

// The pointer form of any_cast gives null for an empty result or one of another type, so a page
// closed without an answer counts as "no" instead of throwing.
bool bookingsAnsweredTrue(const std::any& result) {
  const bool* answer = std::any_cast<bool>(&result);
  return answer && *answer;
}

// Pushes the page; once it closes (with true, unless `always`), the list loads again.
QCoro::Task<> bookingsPushFlow(AppRouter* router, ProviderContainer* container, std::weak_ptr<const void> alive,
                               QString path, std::any extra, bool always) {
  // The flow works with the router, the container and values it owns, not with the screen, so the
  // screen may be destroyed while the pushed page is still open.
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(extra));
  const std::any result = co_await std::move(page);
  // The wait can last as long as the user stays on the page, so the container's lifetime is
  // checked before the container pointer is used again.
  if (alive.expired() || !(always || bookingsAnsweredTrue(result))) co_return;
  co_await container->read(bookingProvider).fetchBookings();
}

}  // namespace

// Builds the widgets from top to bottom, then subscribes, and ends with a first render() so that
// the chips and the agenda show the state already held. The route's status and customer are only
// stored here; showEvent() applies them.
BookingsListScreen::BookingsListScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> status,
                                       std::optional<QString> customerId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_routeStatus(std::move(status)),
      m_routeCustomerId(std::move(customerId)) {
  setObjectName(QStringLiteral("bookingsListScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // Today is taken from the synced Sri Lanka clock rather than the device's zone, as the date
  // windows are Sri Lanka days.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  m_focusedMonth = today;
  m_selectedDay = today;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Reservations & Bookings");
  bar.centerTitle = true;
  layout->addWidget(new CustomAppBar(container, bar, this));

  // The search field and the chips: one line from 800 px (3 : 5), stacked below.
  BookingNotifier& notifier = container.read(bookingProvider);
  auto* filters = new QWidget(this);
  filters->setObjectName(QStringLiteral("bookingsFilterBar"));
  m_filterLine = new QBoxLayout(QBoxLayout::LeftToRight, filters);
  m_filterLine->setContentsMargins(16, 12, 16, 4);
  m_filterLine->setSpacing(10);
  AppSearchBarOptions search;
  // The filters live in the shared notifier, so a query set earlier is shown again in the field.
  search.initialQuery = notifier.state().searchQuery;
  search.hintText = QStringLiteral("Search title, resource or customer...");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) {
    BookingFilters f;
    f.searchQuery = text;
    m_container.read(bookingProvider).updateFilters(f);
  };
  m_search = new AppSearchBar(std::move(search), filters);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search bookings"));
  m_filterLine->addWidget(m_search, 3);

  auto* chipRow = new QWidget;
  m_chipRow = new QHBoxLayout(chipRow);
  m_chipRow->setContentsMargins(0, 2, 0, 2);
  m_chipRow->setSpacing(8);
  // The empty value stands for "no status filter". Qt treats a null and an empty string as equal,
  // so render() selects this chip whenever the state's filter is empty.
  QList<std::pair<QString, QString>> statuses{{QStringLiteral("All Statuses"), QString()}};
  statuses += bookings::statusChips();
  for (const auto& [label, value] : statuses) {
    // The tap handler outlives this loop and its list, so it captures a copy of its own.
    const QString v = value;
    AppFilterChip* chip = addChip(
        label, v.isEmpty() ? Tokens::light().brand : StatusLooks::colorOfText<BookingStatusValue>(v), [this, v] {
          BookingFilters f;
          f.statusFilter = v;
          m_container.read(bookingProvider).updateFilters(f);
        });
    chip->setObjectName(QStringLiteral("statusChip"));
    m_chipRow->addWidget(chip);
    m_statusChips.append({v, chip});
  }
  QFrame* separator = CalendarViewParts::divider(m_dark, chipRow);
  separator->setFixedSize(1, 24);
  m_chipRow->addWidget(separator, 0, Qt::AlignVCenter);
  AppFilterChip* allCategories = addChip(QStringLiteral("All Categories"), Tokens::light().brand, [this] {
    BookingFilters f;
    f.categoryFilter = QString();
    m_container.read(bookingProvider).updateFilters(f);
  });
  allCategories->setObjectName(QStringLiteral("categoryChip"));
  m_chipRow->addWidget(allCategories);
  // This entry must stay first: rebuildCategoryChips() removes everything after index 0 and keeps
  // this one.
  m_categoryChips.append({QString(), allCategories});
  // The stretch has to be in the row before the first rebuild, because category chips are inserted
  // just ahead of the row's last item.
  m_chipRow->addStretch(1);
  rebuildCategoryChips(notifier.state().offeredCategories());
  m_filterLine->addWidget(new MouseHorizontalScroll(chipRow, {}, filters), 5);
  layout->addWidget(filters);

  m_toggle = new BookingsViewToggle(
      m_viewMode, [this](BookingViewMode mode) { setViewMode(mode); }, m_dark, this);
  layout->addWidget(m_toggle);

  // The agenda; the month and the day view are made when first switched to.
  m_views = new QStackedWidget(this);
  m_agenda = new BookingAgendaView(
      m_dark, [this] { retry(); }, m_views);
  // setViewMode() uses a mode's number as the index in the stack, so the agenda has to be its
  // first page.
  m_views->addWidget(m_agenda);
  layout->addWidget(m_views, 1);
  connect(m_agenda, &BookingAgendaView::opened, this, &BookingsListScreen::open);
  // Scrolling near the end of the agenda asks for the next page of the list.
  connect(m_agenda, &CalendarAgendaView::nearEnd, this,
          [this] { runDetached(m_container.read(bookingProvider).fetchNextBookings(), "Bookings.next"); });

  // "Rooms" and "Book", side by side at the bottom.
  m_fabs = new QWidget(this);
  m_fabs->setObjectName(QStringLiteral("bookingsFabs"));
  auto* fabRow = new QHBoxLayout(m_fabs);
  fabRow->setContentsMargins(0, 0, 0, 0);
  fabRow->setSpacing(12);
  AppFloatingButtonOptions rooms;
  rooms.tag = QStringLiteral("rooms");
  rooms.label = QStringLiteral("Rooms");
  rooms.icon = LineIcon::bed;
  rooms.isSecondary = true;
  rooms.isDark = m_dark;
  rooms.onPressed = [this] { openRooms(); };
  m_roomsGate = new PermissionGate(container, QStringLiteral("hotel_view_rooms"),
                                   new AppFloatingButton(std::move(rooms)), nullptr, m_fabs);
  m_roomsGate->requireHotelPhase(QStringLiteral("roomManagement"));
  fabRow->addWidget(m_roomsGate);
  AppFloatingButtonOptions fab;
  fab.tag = QStringLiteral("book");
  fab.label = QStringLiteral("Book");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { book(); };
  m_bookGate = new PermissionGate(container, QStringLiteral("hotel_manage_bookings"),
                                  new AppFloatingButton(std::move(fab)), nullptr, m_fabs);
  fabRow->addWidget(m_bookGate);
  // A gate opens or closes as the rights and the business arrive: the row is
  // sized and placed again.
  m_roomsGate->installEventFilter(this);
  m_bookGate->installEventFilter(this);

  // "Room Grid" with the hotel's planning phase and the right to see rooms.
  m_gridRight = container.listen(featureProvider(QStringLiteral("hotel_view_rooms")), [this] { offerRoomGrid(); });
  // The right and the hotel phase can arrive separately and in either order, so each has its own
  // listener; both lead to the same check, which reads the two values afresh.
  m_gridPhase = container.listen(hotelFeatureProvider(QStringLiteral("ganttCalendar")), [this] { offerRoomGrid(); });
  offerRoomGrid();

  m_list = container.listenState(
      bookingProvider, [this](const BookingState& before, const BookingState& now) { onStateChanged(before, now); });
  // The width is not final yet; resizeEvent() chooses the form again once the screen gets its real
  // size.
  applyFilterForm();
  render();
}

BookingsListScreen::~BookingsListScreen() = default;

// Makes an unselected chip with no parent; the caller has to add it to the chip row, whose widget
// then owns it. The event filter is what lets the arrow keys move between chips.
AppFilterChip* BookingsListScreen::addChip(const QString& label, const QColor& accent, std::function<void()> onTap) {
  auto* chip = new AppFilterChip(label, false, m_dark, std::move(onTap));
  chip->setAccent(accent);
  chip->installEventFilter(this);
  return chip;
}

void BookingsListScreen::rebuildCategoryChips(const QStringList& categories) {
  // render() calls this on every state change. Without this check the chips would be deleted and
  // made again each time, and a focused chip would lose its focus.
  if (categories == m_shownCategories) return;
  // The old chips leave the list at once but are deleted later from the event loop, so a chip
  // whose own tap led here can finish its handler.
  m_shownCategories = categories;
  while (m_categoryChips.size() > 1) m_categoryChips.takeLast().second->deleteLater();
  for (const QString& category : categories) {
    AppFilterChip* chip = addChip(bookings::categoryLabel(category), Tokens::light().brand, [this, category] {
      BookingFilters f;
      f.categoryFilter = category;
      m_container.read(bookingProvider).updateFilters(f);
    });
    chip->setObjectName(QStringLiteral("categoryChip"));
    // Before the closing stretch.
    m_chipRow->insertWidget(m_chipRow->count() - 1, chip);
    m_categoryChips.append({category, chip});
  }
}

QWidget* BookingsListScreen::bookButton() const {
  if (!m_bookGate || !m_bookGate->isGranted()) return nullptr;
  // The button was handed to the gate and no pointer to it was kept, so it is looked up among the
  // gate's children.
  return m_bookGate->findChild<AppFloatingButton*>();
}

QWidget* BookingsListScreen::roomsButton() const {
  if (!m_roomsGate || !m_roomsGate->isGranted()) return nullptr;
  return m_roomsGate->findChild<AppFloatingButton*>();
}

// Reports the direction last set by applyFilterForm() rather than measuring the width again.
bool BookingsListScreen::filtersInOneLine() const { return m_filterLine->direction() == QBoxLayout::LeftToRight; }

void BookingsListScreen::retry() { runDetached(m_container.read(bookingProvider).fetchBookings(), "Bookings.retry"); }

// Makes the month view on first use and returns the same one afterwards. It starts from the shared
// month and day, which may have moved since the screen opened.
BookingMonthGridView* BookingsListScreen::ensureMonthView() {
  if (m_month) return m_month;
  m_month = new BookingMonthGridView(
      m_dark, [this] { retry(); }, m_views);
  // Inserted at its mode's index rather than appended: a room grid made earlier is pushed one
  // place on and stays last.
  m_views->insertWidget(int(BookingViewMode::month), m_month);
  connect(m_month, &BookingMonthGridView::opened, this, &BookingsListScreen::open);
  connect(m_month, &CalendarMonthView::monthChanged, this, &BookingsListScreen::onMonthChanged);
  connect(m_month, &CalendarMonthView::dayPicked, this, [this](QDate day) {
    // The month is in the list already: nothing is loaded.
    m_selectedDay = day;
    m_month->setMonth(m_focusedMonth, m_selectedDay);
  });
  m_month->setMonth(m_focusedMonth, m_selectedDay);
  return m_month;
}

BookingDayTimelineView* BookingsListScreen::ensureTimelineView() {
  if (m_timeline) return m_timeline;
  ensureMonthView();  // the stack keeps the views in their order
  m_timeline = new BookingDayTimelineView(
      m_dark, [this] { retry(); }, m_views);
  // An insert past the end of a stack only appends, so without the month view already there the
  // timeline would land in the month's place and setCurrentIndex() would miss it.
  m_views->insertWidget(int(BookingViewMode::dayTimeline), m_timeline);
  connect(m_timeline, &BookingDayTimelineView::opened, this, &BookingsListScreen::open);
  connect(m_timeline, &CalendarDayView::dayChanged, this, &BookingsListScreen::onTimelineDay);
  m_timeline->setDay(m_selectedDay);
  return m_timeline;
}

BookingRoomGridView* BookingsListScreen::ensureRoomGridView() {
  if (m_grid) return m_grid;
  // Unlike the other views, the grid is given the container and the router; render() passes it no
  // state and no signal of it is connected here.
  m_grid = new BookingRoomGridView(
      m_container, m_router, m_dark, [this] { retry(); }, m_views);
  m_views->addWidget(m_grid);
  return m_grid;
}

void BookingsListScreen::offerRoomGrid() {
  const bool offered = m_container.read(featureProvider(QStringLiteral("hotel_view_rooms"))) &&
                       m_container.read(hotelFeatureProvider(QStringLiteral("ganttCalendar")));
  m_toggle->setRoomGridOffered(offered);
  // If the right or the phase goes away while the grid is on screen, the user is moved to the
  // agenda instead of staying on a view the toggle no longer offers.
  if (!offered && m_viewMode == BookingViewMode::roomGrid) setViewMode(BookingViewMode::agenda);
}

AppFilterChip* BookingsListScreen::statusChip(const QString& value) const {
  for (const auto& [v, c] : m_statusChips) {
    if (v == value) return c;
  }
  return nullptr;
}

AppFilterChip* BookingsListScreen::categoryChip(const QString& value) const {
  for (const auto& [v, c] : m_categoryChips) {
    if (v == value) return c;
  }
  return nullptr;
}

// Reads the labels back from the chips' accessible names, in the order of the row.
QStringList BookingsListScreen::categoryLabels() const {
  QStringList out;
  for (const auto& [value, chip] : m_categoryChips) out << chip->accessibleName();
  return out;
}

void BookingsListScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeFabs();
  // A widget is shown again each time it comes back from being hidden; the route's filters are
  // applied the first time only, so later choices are not overwritten.
  if (m_started) return;
  m_started = true;
  // After the first frame: the configuration (not awaited), then the route's
  // filters (none when the address has none); search, category and window stay.
  QTimer::singleShot(0, this, [this] {
    BookingNotifier& notifier = m_container.read(bookingProvider);
    runDetached(notifier.fetchBookingConfig(), "Bookings.config");
    BookingFilters f;
    // Set even when the route names no status: the empty string clears a filter left in the shared
    // list by an earlier visit, where an unset field would keep it. The customer below works the
    // same way.
    f.statusFilter = m_routeStatus.value_or(QString());
    f.customerId = m_routeCustomerId.value_or(QString());
    notifier.updateFilters(f);
  });
}

void BookingsListScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  applyFilterForm();
  placeFabs();
}

void BookingsListScreen::applyFilterForm() {
  // The limit itself counts as wide: 799 px stacks the search field above the chips, 800 px puts
  // them side by side.
  m_filterLine->setDirection(width() >= kBookingsOneLineWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void BookingsListScreen::placeFabs() {
  if (!m_fabs) return;
  // Asks the gates for their grant, not their visibility: children of a hidden row count as not
  // visible, so the row could never come back.
  m_fabs->setVisible(m_roomsGate->isGranted() || m_bookGate->isGranted());
  ResponsiveExtensions::placeFloatingButton(this, m_fabs);
}

bool BookingsListScreen::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // These two events tell that a gate itself was shown or hidden, even while the row around it is
  // hidden. Showing or hiding the row does not send them to the gates, so placeFabs() does not set
  // this off again. The placing waits for the next turn of the event loop, when the gate's change
  // is complete.
  if ((watched == m_roomsGate || watched == m_bookGate) &&
      (type == QEvent::ShowToParent || type == QEvent::HideToParent)) {
    QTimer::singleShot(0, this, [this] { placeFabs(); });
  }
  // Left and Right walk the chips, the statuses and the categories as one row.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      QList<AppFilterChip*> chips;
      for (const auto& [value, chip] : std::as_const(m_statusChips)) chips << chip;
      for (const auto& [value, chip] : std::as_const(m_categoryChips)) chips << chip;
      // The gates are watched by this filter too, so the object may not be a chip. The cast
      // pointer is only compared with the list; -1 lets the key pass on.
      const qsizetype at = chips.indexOf(static_cast<AppFilterChip*>(watched));
      if (at >= 0) {
        // Focus stops at the ends instead of wrapping. With 7 chips, Right on index 6 gives 7,
        // clamped back to 6, and Left on index 0 gives -1, clamped to 0; the key is consumed in
        // both cases.
        const qsizetype to = std::clamp<qsizetype>(at + (key == Qt::Key_Right ? 1 : -1), 0, chips.size() - 1);
        chips.at(to)->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Switches in a fixed order: make the view if needed, bring it to the front, render the list
// already held into it, then ask for the date window that suits the mode. The new bookings arrive
// later through onStateChanged().
void BookingsListScreen::setViewMode(BookingViewMode mode) {
  m_viewMode = mode;
  m_toggle->setMode(mode);
  if (mode == BookingViewMode::month) ensureMonthView();
  if (mode == BookingViewMode::dayTimeline) ensureTimelineView();
  // The grid comes last on the stack whenever it was made.
  if (mode == BookingViewMode::roomGrid) {
    // The grid's index depends on which other views exist: 1 with only the agenda made, 3 with all
    // of them. It is therefore chosen by widget, not by number.
    m_views->setCurrentWidget(ensureRoomGridView());
  } else {
    m_views->setCurrentIndex(int(mode));
  }
  // render() feeds only the current view, so a view just brought forward would otherwise show old
  // or no data until the next state change.
  render();
  switch (mode) {
    case BookingViewMode::month:
      m_month->setMonth(m_focusedMonth, m_selectedDay);
      fetchForFocusedMonth();
      break;
    case BookingViewMode::dayTimeline:
      fetchForFocusedDay();
      break;
    case BookingViewMode::agenda:
    case BookingViewMode::roomGrid: {
      BookingFilters f;
      // Empty dates clear the window; leaving them unset would keep the month or day asked for by
      // the view before.
      f.dateFrom = QString();
      f.dateTo = QString();
      m_container.read(bookingProvider).updateFilters(f);
      break;
    }
  }
  placeFabs();
}

void BookingsListScreen::fetchForFocusedDay() {
  if (!m_selectedDay.isValid()) m_selectedDay = TimeSyncService::instance().nowSriLanka().date();
  // A day picked in the month grid is not passed to the timeline at that moment; it reaches it
  // here, when the timeline is switched to.
  if (m_timeline) m_timeline->setDay(m_selectedDay);
  const auto [from, to] = calendar_layout::dayWindow(m_selectedDay);
  BookingFilters f;
  f.dateFrom = from;
  f.dateTo = to;
  m_container.read(bookingProvider).updateFilters(f);
}

void BookingsListScreen::fetchForFocusedMonth() {
  // The focused month may be any day within it, such as today or the last day shown by the
  // timeline, not always the first.
  const auto [from, to] = calendar_layout::monthWindow(m_focusedMonth);
  BookingFilters f;
  f.dateFrom = from;
  f.dateTo = to;
  m_container.read(bookingProvider).updateFilters(f);
}

// Moving to another month drops the selected day and takes the first: with 14 March selected,
// going to April selects 1 April. Both views are updated if they exist, but only the mode on
// screen loads its window; another loads when setViewMode() switches to it.
void BookingsListScreen::onMonthChanged(QDate month) {
  m_focusedMonth = month;
  m_selectedDay = QDate(month.year(), month.month(), 1);
  if (m_month) m_month->setMonth(m_focusedMonth, m_selectedDay);
  if (m_timeline) m_timeline->setDay(m_selectedDay);
  if (m_viewMode == BookingViewMode::month) fetchForFocusedMonth();
  if (m_viewMode == BookingViewMode::dayTimeline) fetchForFocusedDay();
}

void BookingsListScreen::onTimelineDay(QDate day) {
  m_selectedDay = day;
  // The month follows the day, so stepping from 31 March to 1 April makes the month grid open on
  // April.
  m_focusedMonth = day;
  if (m_month) m_month->setMonth(m_focusedMonth, m_selectedDay);
  fetchForFocusedDay();
}

void BookingsListScreen::open(const BookingModel& booking) {
  // The booking is copied into the page's extra, so the reference from the signal need not outlive
  // this call. The list loads again only if the page closes with true.
  runDetached(bookingsPushFlow(&m_router, &m_container, m_container.lifetime(),
                               QStringLiteral("/bookings/detail/") + booking.id, std::any(booking), false),
              "Bookings.open");
}

void BookingsListScreen::book() {
  runDetached(bookingsPushFlow(&m_router, &m_container, m_container.lifetime(), QStringLiteral("/bookings/create"),
                               std::any(), false),
              "Bookings.book");
}

// Passes true for `always`, so the list loads again however the rooms page is closed, with or
// without a result.
void BookingsListScreen::openRooms() {
  runDetached(
      bookingsPushFlow(&m_router, &m_container, m_container.lifetime(), QStringLiteral("/rooms"), std::any(), true),
      "Bookings.rooms");
}

void BookingsListScreen::onStateChanged(const BookingState& before, const BookingState& now) {
  // A failed load with bookings held keeps them and says so.
  const bool firstFailed = now.status == BookingStatus::error && before.status == BookingStatus::loading;
  // A failed next page is told by what did not change: loading more has ended with an error, yet
  // status and page are as before. For example, with page 2 held and page 3 failing, the page is
  // still 2.
  const bool nextFailed = before.isLoadingMore && !now.isLoadingMore && now.status == before.status &&
                          now.page == before.page && now.errorMessage.has_value();
  // With no bookings held there is no toast, and neither is there one while the screen is hidden.
  if ((firstFailed || nextFailed) && !now.bookings.isEmpty() && isVisible()) {
    AppToast::showError(now.errorMessage.value_or(QStringLiteral("Could not load bookings")));
  }
  // Several changes in one turn of the event loop share one render, which reads the state as it is
  // then, not the `now` passed here.
  if (m_renderPending) return;
  m_renderPending = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before rendering, so a change set off by render() itself queues another pass instead
    // of being lost.
    m_renderPending = false;
    render();
  });
}

// Brings the chips and the current view in line with the notifier's state. The category chips are
// rebuilt first, so that chips just made also get their selection.
void BookingsListScreen::render() {
  const BookingState& state = m_container.read(bookingProvider).state();
  rebuildCategoryChips(state.offeredCategories());
  for (const auto& [value, chip] : std::as_const(m_statusChips)) chip->setSelected(value == state.statusFilter);
  for (const auto& [value, chip] : std::as_const(m_categoryChips)) chip->setSelected(value == state.categoryFilter);
  // Only the view on screen follows each change; another takes the list when it
  // is switched to.
  switch (m_viewMode) {
    case BookingViewMode::agenda:
      m_agenda->setState(state);
      break;
    case BookingViewMode::month:
      if (m_month) m_month->setState(state);
      break;
    case BookingViewMode::dayTimeline:
      if (m_timeline) m_timeline->setState(state);
      break;
    case BookingViewMode::roomGrid:
      break;
  }
}
