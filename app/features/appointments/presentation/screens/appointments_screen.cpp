/*
 * Shows the shared appointment list as an agenda, a month grid or a day timeline, narrowed by
 * search text, status and dates. The controls filter nothing themselves: they send an
 * AppointmentFilters to the appointment notifier, whose state changes come back through
 * onStateChanged() to render(), which updates the chips and the view on screen. The month and the
 * day view share m_focusedMonth and m_selectedDay, so a day chosen in one is where the other
 * opens. The agenda is built with the screen, the other two on first use, and a view's index in
 * the stack must equal its AppointmentViewMode value.
 */
#include "features/appointments/presentation/screens/appointments_screen.h"

#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/appointments/presentation/widgets/agenda_list_view.h"
#include "features/appointments/presentation/widgets/day_timeline_view.h"
#include "features/appointments/presentation/widgets/month_grid_view.h"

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
#include "core/widgets/segmented_control.h"
#include "session/widgets/permission_gate.h"
#include "shared/utils/calendar_layout.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pushes the page and, once it closes, whatever it answered, loads the list again.
QCoro::Task<> appointmentsBookFlow(AppRouter* router, ProviderContainer* container, std::weak_ptr<const void> alive) {
  QCoro::Task<std::any> page = router->push(QStringLiteral("/appointments/create"));
  co_await std::move(page);
  // The container is held by plain pointer and may be gone when the page closes; the weak pointer
  // from lifetime() tells. The screen itself is not used, so the list is loaded again even if the
  // screen no longer exists.
  if (alive.expired()) co_return;
  co_await container->read(appointmentProvider).fetchAppointments();
}

// No reload follows, unlike after booking: the detail page changes and deletes appointments
// through the same appointmentProvider.
QCoro::Task<> appointmentsOpenFlow(AppRouter* router, QString path, std::any record) {
  QCoro::Task<std::any> page = router->push(std::move(path), std::move(record));
  co_await std::move(page);
}

}  // namespace

// The route's status and customer are only stored here; the first showEvent() sends them to the
// notifier.
AppointmentsScreen::AppointmentsScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> status,
                                       std::optional<QString> customerId, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_router(router),
      m_routeStatus(std::move(status)),
      m_routeCustomerId(std::move(customerId)) {
  setObjectName(QStringLiteral("appointmentsScreen"));
  m_dark = AppTheme::isDark(container.read(themeProvider).state());
  // The day in Sri Lanka, not the computer's: at 20:00 UTC on the 5th it is already 01:30 on the
  // 6th there.
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  m_focusedMonth = today;
  m_selectedDay = today;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  CustomAppBarOptions bar;
  bar.title = QStringLiteral("Appointments");
  bar.centerTitle = true;
  m_appBar = new CustomAppBar(container, bar, this);
  layout->addWidget(m_appBar);

  // The search field and the status chips.
  AppointmentNotifier& notifier = container.read(appointmentProvider);
  auto* filters = new QWidget(this);
  filters->setObjectName(QStringLiteral("appointmentsSearchFilters"));
  auto* filterCol = new QVBoxLayout(filters);
  filterCol->setContentsMargins(16, 12, 16, 4);
  filterCol->setSpacing(10);
  AppSearchBarOptions search;
  // The search text lives in the shared state and may be set from before, so the field starts with
  // it.
  search.initialQuery = notifier.state().searchQuery;
  search.hintText = QStringLiteral("Search appointments\u2026");
  search.debounce = std::chrono::milliseconds(400);
  search.minLength = 3;
  search.isDark = m_dark;
  search.trailing = new QWidget;
  search.trailing->setFixedSize(0, 0);
  search.onSearch = [this](const QString& text) {
    // Like the chips' handlers, this one fills in only the field it is about.
    AppointmentFilters f;
    f.searchQuery = text;
    m_container.read(appointmentProvider).updateFilters(f);
  };
  m_search = new AppSearchBar(std::move(search), filters);
  m_search->lineEdit()->setAccessibleName(QStringLiteral("Search appointments"));
  filterCol->addWidget(m_search);

  auto* chipRow = new QWidget;
  auto* chips = new QHBoxLayout(chipRow);
  chips->setContentsMargins(0, 2, 0, 2);
  chips->setSpacing(8);
  // "All" carries an empty value, which render() matches against the state's status filter like
  // that of any other chip.
  QList<appointments::StatusChip> all{{QStringLiteral("All"), QString()}};
  all += appointments::statusChips();
  for (const appointments::StatusChip& c : all) {
    // The callback outlives the loop and the local list, so it needs its own copy of the value.
    const QString value = c.value;
    auto* chip = new AppFilterChip(c.label, false, m_dark, [this, value] {
      AppointmentFilters f;
      f.statusFilter = value;
      m_container.read(appointmentProvider).updateFilters(f);
    });
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setAccent(value.isEmpty() ? Tokens::light().brand : StatusLooks::colorOfText<AppointmentStatusValue>(value));
    chip->installEventFilter(this);
    chips->addWidget(chip);
    // The order of this list is the order in which eventFilter() walks the chips.
    m_chips.append({value, chip});
  }
  chips->addStretch(1);
  filterCol->addWidget(new MouseHorizontalScroll(chipRow, {}, filters));
  layout->addWidget(filters);

  // The view switch.
  auto* toggleRow = new QWidget(this);
  toggleRow->setObjectName(QStringLiteral("appointmentsViewToggle"));
  auto* toggleLayout = new QHBoxLayout(toggleRow);
  toggleLayout->setContentsMargins(16, 6, 16, 10);
  QWidget* track = SegmentedControl::track(m_dark, toggleRow);
  // Must follow the order of the enum's values, because segment() and setViewMode() use int(mode)
  // as index into m_segments.
  const std::pair<AppointmentViewMode, const char*> modes[] = {{AppointmentViewMode::agenda, "Agenda List"},
                                                               {AppointmentViewMode::month, "Month Grid"},
                                                               {AppointmentViewMode::dayTimeline, "Day Timeline"}};
  for (const auto& [mode, label] : modes) {
    QPushButton* segment = SegmentedControl::addSegment(track, QString::fromLatin1(label));
    segment->setObjectName(QStringLiteral("viewSegment"));
    // The init-capture gives the lambda its own copy; a structured binding cannot be captured by
    // its plain name before C++20.
    connect(segment, &QPushButton::clicked, this, [this, mode = mode] { setViewMode(mode); });
    m_segments.append(segment);
  }
  // setChecked() does not emit clicked, so setViewMode() does not run and no filter is sent during
  // construction.
  m_segments.first()->setChecked(true);
  toggleLayout->addWidget(track);
  layout->addWidget(toggleRow);

  // The agenda; the month and the day view are made when first switched to.
  m_views = new QStackedWidget(this);
  m_agenda = new AgendaListView(
      m_dark, [this] { retry(); }, m_views);
  m_views->addWidget(m_agenda);
  layout->addWidget(m_views, 1);
  connect(m_agenda, &AgendaListView::opened, this, &AppointmentsScreen::open);
  connect(m_agenda, &AgendaListView::nearEnd, this,
          [this] { runDetached(m_container.read(appointmentProvider).fetchNextAppointments(), "Appointments.next"); });

  AppFloatingButtonOptions fab;
  fab.label = QStringLiteral("Book");
  fab.icon = LineIcon::plus;
  fab.isDark = m_dark;
  fab.onPressed = [this] { book(); };
  m_fabGate = new PermissionGate(container, QStringLiteral("appointments_create"),
                                 new AppFloatingButton(std::move(fab)), nullptr, this);

  // Subscribed only once the widgets exist, since a change leads to render(), which writes to
  // them. The render() that follows shows what the list holds already.
  m_list = container.listenState(
      appointmentProvider,
      [this](const AppointmentState& before, const AppointmentState& now) { onStateChanged(before, now); });
  render();
}

AppointmentsScreen::~AppointmentsScreen() = default;

// Null while the permission is not granted, so callers have to test the result.
QWidget* AppointmentsScreen::bookButton() const {
  if (!m_fabGate || !m_fabGate->isGranted()) return nullptr;
  return m_fabGate->findChild<AppFloatingButton*>();
}

void AppointmentsScreen::retry() {
  runDetached(m_container.read(appointmentProvider).fetchAppointments(), "Appointments.retry");
}

// Can be called repeatedly: the first call builds and connects the view, later ones return it.
// Until then m_month is null, which is why other methods test it.
MonthGridView* AppointmentsScreen::ensureMonthView() {
  if (m_month) return m_month;
  m_month = new MonthGridView(
      m_dark, [this] { retry(); }, m_views);
  m_views->insertWidget(int(AppointmentViewMode::month), m_month);
  connect(m_month, &MonthGridView::opened, this, &AppointmentsScreen::open);
  connect(m_month, &MonthGridView::monthChanged, this, &AppointmentsScreen::onMonthChanged);
  connect(m_month, &MonthGridView::dayPicked, this, [this](QDate day) {
    // The month is in the list already: nothing is loaded.
    m_selectedDay = day;
    m_month->setMonth(m_focusedMonth, m_selectedDay);
  });
  m_month->setMonth(m_focusedMonth, m_selectedDay);
  return m_month;
}

// The month view has to be in the stack first. With the agenda alone, inserting at 2 would append
// the timeline at index 1, and setCurrentIndex(2) would not find it.
DayTimelineView* AppointmentsScreen::ensureTimelineView() {
  if (m_timeline) return m_timeline;
  ensureMonthView();  // the stack keeps the views in their order
  m_timeline = new DayTimelineView(
      m_dark, [this] { retry(); }, m_views);
  m_views->insertWidget(int(AppointmentViewMode::dayTimeline), m_timeline);
  connect(m_timeline, &DayTimelineView::opened, this, &AppointmentsScreen::open);
  connect(m_timeline, &DayTimelineView::dayChanged, this, &AppointmentsScreen::onTimelineDay);
  m_timeline->setDay(m_selectedDay);
  return m_timeline;
}

// Null when no chip has this value.
AppFilterChip* AppointmentsScreen::chip(const QString& value) const {
  for (const auto& [v, c] : m_chips) {
    if (v == value) return c;
  }
  return nullptr;
}

// value() answers null for an index outside the list, where at() would assert.
QPushButton* AppointmentsScreen::segment(AppointmentViewMode mode) const { return m_segments.value(int(mode)); }

std::pair<QString, QString> AppointmentsScreen::dayWindow(QDate day) { return calendar_layout::dayWindow(day); }

std::pair<QString, QString> AppointmentsScreen::monthWindow(QDate anyDay) {
  return calendar_layout::monthWindow(anyDay);
}

void AppointmentsScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placeFab();
  // Only the first show applies the route: coming back from another page keeps the filters chosen
  // since.
  if (m_started) return;
  m_started = true;
  // After the first frame: the route's filters (none when the address has none).
  QTimer::singleShot(0, this, [this] {
    // Both fields are set even when the route has neither, so a status or customer left in the
    // shared state by an earlier visit is replaced.
    AppointmentFilters f;
    f.statusFilter = m_routeStatus.value_or(QString());
    f.customerId = m_routeCustomerId.value_or(QString());
    m_container.read(appointmentProvider).updateFilters(f);
  });
}

void AppointmentsScreen::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFab();
}

// The gate is in no layout, so it is positioned by hand on show, on resize and after a view
// change, and raised to stay above the views it overlaps.
void AppointmentsScreen::placeFab() {
  if (m_fabGate) ResponsiveExtensions::placeFloatingButton(this, m_fabGate);
  if (m_fabGate) m_fabGate->raise();
}

bool AppointmentsScreen::eventFilter(QObject* watched, QEvent* event) {
  // Left and Right walk the chips.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      for (qsizetype i = 0; i < m_chips.size(); ++i) {
        if (m_chips.at(i).second != watched) continue;
        // The ends do not wrap: Left on the first chip gives -1, clamped to 0, so the focus stays
        // there.
        const qsizetype to = std::clamp<qsizetype>(i + (key == Qt::Key_Right ? 1 : -1), 0, m_chips.size() - 1);
        m_chips.at(to).second->setFocus(Qt::TabFocusReason);
        // Consumes the key, so neither the chip nor the scroll area around it reacts as well. Only
        // the focus moves; the filter stays as it is.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The view has to exist before the stack can switch to it, hence the ensure calls first. Choosing
// the mode already shown runs through the same steps and sends its dates again.
void AppointmentsScreen::setViewMode(AppointmentViewMode mode) {
  m_viewMode = mode;
  // Needed when the mode is set from code; after a click the segment is checked already.
  m_segments.at(int(mode))->setChecked(true);
  if (mode == AppointmentViewMode::month) ensureMonthView();
  if (mode == AppointmentViewMode::dayTimeline) ensureTimelineView();
  m_views->setCurrentIndex(int(mode));
  // A view off screen gets no updates, so the new one takes the present list here; what the filter
  // change below brings reaches it through m_list.
  render();
  switch (mode) {
    case AppointmentViewMode::month:
      m_month->setMonth(m_focusedMonth, m_selectedDay);
      fetchForFocusedMonth();
      break;
    case AppointmentViewMode::dayTimeline:
      fetchForFocusedDay();
      break;
    case AppointmentViewMode::agenda: {
      AppointmentFilters f;
      // The dates are set to empty explicitly, to take away the window that the month or the day
      // view had sent.
      f.dateFrom = QString();
      f.dateTo = QString();
      m_container.read(appointmentProvider).updateFilters(f);
      break;
    }
  }
  placeFab();
}

void AppointmentsScreen::fetchForFocusedDay() {
  // The window is computed from this day, so an invalid one is replaced by today in Sri Lanka.
  if (!m_selectedDay.isValid()) m_selectedDay = TimeSyncService::instance().nowSriLanka().date();
  if (m_timeline) m_timeline->setDay(m_selectedDay);
  const auto [from, to] = dayWindow(m_selectedDay);
  AppointmentFilters f;
  f.dateFrom = from;
  f.dateTo = to;
  m_container.read(appointmentProvider).updateFilters(f);
}

// m_focusedMonth need not be the first of a month: it starts as today, and onTimelineDay() sets it
// to the day shown. monthWindow() takes any day.
void AppointmentsScreen::fetchForFocusedMonth() {
  const auto [from, to] = monthWindow(m_focusedMonth);
  AppointmentFilters f;
  f.dateFrom = from;
  f.dateTo = to;
  m_container.read(appointmentProvider).updateFilters(f);
}

// The selection moves to the first so that it lies in the month shown: with 31 January selected, a
// step to February selects 1 February. Both views get the new day if they exist, but only the one
// on screen sends its dates.
void AppointmentsScreen::onMonthChanged(QDate month) {
  m_focusedMonth = month;
  m_selectedDay = QDate(month.year(), month.month(), 1);
  if (m_month) m_month->setMonth(m_focusedMonth, m_selectedDay);
  if (m_timeline) m_timeline->setDay(m_selectedDay);
  if (m_viewMode == AppointmentViewMode::month) fetchForFocusedMonth();
  if (m_viewMode == AppointmentViewMode::dayTimeline) fetchForFocusedDay();
}

// Takes the month along: a step from 31 March to 1 April puts the grid on April for the next
// switch. The mode needs no test, since the signal comes from the timeline.
void AppointmentsScreen::onTimelineDay(QDate day) {
  m_selectedDay = day;
  m_focusedMonth = day;
  if (m_month) m_month->setMonth(m_focusedMonth, m_selectedDay);
  fetchForFocusedDay();
}

// The record goes along so that the detail page can show it before its own read has ended.
void AppointmentsScreen::open(const AppointmentModel& appointment) {
  runDetached(appointmentsOpenFlow(&m_router, QStringLiteral("/appointments/") + appointment.id, std::any(appointment)),
              "Appointments.open");
}

void AppointmentsScreen::book() {
  runDetached(appointmentsBookFlow(&m_router, &m_container, m_container.lifetime()), "Appointments.book");
}

void AppointmentsScreen::onStateChanged(const AppointmentState& before, const AppointmentState& now) {
  // A failed load with appointments held keeps them and says so.
  const bool firstFailed = now.status == AppointmentStatus::error && before.status != AppointmentStatus::error &&
                           before.status == AppointmentStatus::loading;
  // A failed next page leaves status and page number alone: loading more ends, the page is still
  // 2, say, and a message is set.
  const bool nextFailed = before.isLoadingMore && !now.isLoadingMore && now.status == before.status &&
                          now.page == before.page && now.errorMessage.has_value();
  // With an empty list there is no toast, as the view receives the failed state through render().
  // A screen that is not visible stays silent too.
  if ((firstFailed || nextFailed) && !now.appointments.isEmpty() && isVisible()) {
    AppToast::showError(now.errorMessage.value_or(QStringLiteral("Could not load appointments")));
  }
  // Several changes in one turn of the event loop lead to one render(), which reads the state
  // afresh and so shows the last of them.
  if (m_renderPending) return;
  m_renderPending = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before rendering, so that a change set off by render() itself can queue another
    // pass.
    m_renderPending = false;
    render();
  });
}

void AppointmentsScreen::render() {
  const AppointmentState& state = m_container.read(appointmentProvider).state();
  for (const auto& [value, chip] : std::as_const(m_chips)) chip->setSelected(value == state.statusFilter);
  // Only the view on screen follows each change; another takes the list when it
  // is switched to.
  switch (m_viewMode) {
    case AppointmentViewMode::agenda:
      m_agenda->setState(state);
      break;
    case AppointmentViewMode::month:
      // Null until the first switch to this view.
      if (m_month) m_month->setState(state);
      break;
    case AppointmentViewMode::dayTimeline:
      if (m_timeline) m_timeline->setState(state);
      break;
  }
}
