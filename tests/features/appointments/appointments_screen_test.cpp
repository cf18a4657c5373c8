// The appointment desk as the running app shows it, against the demo back end
// (36 seeded appointments) or a scripted list: the route's filters, the views'
// date windows, the three views (at TZ=Asia/Colombo, so Sri Lanka days and the
// machine's agree, and at London, so they do not), the customer page's
// appointments, the quick-create sheet's reload, and the screenshots of each
// state in both themes, wide and narrow.

#include "features/appointments/presentation/screens/appointments_screen.h"

#include "features/appointments/presentation/providers/appointment_ledger_kind.h"
#include "features/appointments/presentation/providers/appointment_provider.h"
#include "features/appointments/presentation/utils/appointment_looks.h"
#include "features/appointments/presentation/widgets/agenda_list_view.h"
#include "features/appointments/presentation/widgets/appointment_list_model.h"
#include "features/appointments/presentation/widgets/day_timeline_view.h"
#include "features/appointments/presentation/widgets/month_grid_view.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/widgets/ledger/ledger_pages.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"

#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"
#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/calendar/day_timeline.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"
#include "core/widgets/toast_card.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/time_zone.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>

#include <algorithm>

namespace {

// `id` fills three fields at once: "_id", the title and, upper-cased, the number, so a test finds
// a record again by one word. `at` is passed on as it stands; the callers give UTC times ending in
// Z, which the views then show in Sri Lanka time, 5:30 ahead. No customer is set; a test that
// needs one inserts it.
QJsonObject appointmentsScreenRecord(const QString& id, const QString& at, int minutes,
                                     const QString& status = QStringLiteral("scheduled")) {
  return QJsonObject{{"_id", id},
                     {"appointmentNumber", id.toUpper()},
                     {"title", id},
                     {"appointmentDate", at},
                     {"durationMinutes", minutes},
                     {"status", status}};
}

// A loaded state for views built without a back end. The records go through
// AppointmentModel::fromJson, as JSON would, so a test's UTC strings are parsed and not handed
// over as ready-made dates.
AppointmentState appointmentsScreenState(const QJsonArray& records) {
  AppointmentState s;
  QList<AppointmentModel> list;
  for (const QJsonValue& v : records) list.append(AppointmentModel::fromJson(v.toObject()));
  s.appointments = list;
  s.status = AppointmentStatus::loaded;
  return s;
}

// Whether the request carries the query key at all.
bool sends(const RecordedRequest& r, const char* key) { return r.params.count(key) > 0; }

// A signed-in business owner. `permissions` is handed on to the demo user; the Book check passes a
// map with one key denied.
AuthState appointmentsOwner(std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
}

// Holds what the tests share: a demo back end, an owner's session, and helpers that count the
// list's requests. A test notes the count, acts, then waits for it to grow, so it never mistakes
// an earlier load for its own.
class AppointmentsScreenTest : public testscope::ShellScreenTest {
 protected:
  // The appointment routes are left out here, because one test scripts /api/v1/appointments
  // itself; the others call serveAppointments() before they open a page.
  AppointmentsScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    session = appointmentsOwner();
  }
  void serveAppointments() { installAppointmentRoutes(backend, demo); }

  // Looks the page up at each call and is null while no appointments page is up, so a test that
  // opens or changes a route waits for it first.
  AppointmentsScreen* screen() const { return page<AppointmentsScreen>(); }
  // Sets the window's size and theme with the route, and returns once the screen exists, not once
  // its list has loaded; for that, follow with loadedAfter() or a wait on the state. The ASSERT
  // returns from this helper only.
  void start(const QString& location = QStringLiteral("/appointments"), int width = 1440, bool dark = false) {
    open(location, QSize(width, 900), dark);
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  }
  // The list's requests so far.
  int listGets() const { return int(gets("/api/v1/appointments").size()); }
  // back() needs at least one recorded request, so call this only after a wait has seen one.
  RecordedRequest lastListGet() const { return gets("/api/v1/appointments").back(); }
  // Waits for the next list request after `before` of them, and for the list to hold its answer.
  bool loadedAfter(int before) {
    // Both halves are needed: the count alone is met while the request is still under way, and the
    // status alone is met by the load before it. `before` has to be read ahead of the action, or a
    // quick request is already counted in it and the wait runs out. A failed load ends the wait
    // too.
    return testui::waitUntil([&] {
      const AppointmentStatus s = container->read(appointmentProvider).state().status;
      return listGets() > before && (s == AppointmentStatus::loaded || s == AppointmentStatus::error);
    });
  }
  // Sends a press and a release to the button's centre, as a mouse would, instead of calling
  // click(). A null button fails the test here and is not dereferenced.
  void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
};

// One long walk through a single screen: each step starts from the view, month and day that the
// step before it left, so the steps can't be reordered freely.
TEST_F(AppointmentsScreenTest, TheRoutesFiltersAndTheViewsWindows) {
  serveAppointments();
  start(QStringLiteral("/appointments?status=confirmed&customerId=cust-demo-1"));
  ASSERT_TRUE(loadedAfter(0));
  EXPECT_EQ(lastListGet().param("status"), "confirmed");
  EXPECT_EQ(lastListGet().param("customerId"), "cust-demo-1");
  EXPECT_EQ(lastListGet().param("limit"), "20");
  // Chips are looked up by their status string, and the empty string finds the chip for all
  // statuses. The wait covers the time until the chip has taken over the route's filter.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->chip(QStringLiteral("confirmed"))->isSelected(); }));
  EXPECT_FALSE(screen()->chip(QString())->isSelected());
  // The query was checked above; this checks the records held from the answer.
  for (const AppointmentModel& a : container->read(appointmentProvider).state().appointments) {
    EXPECT_EQ(a.status, AppointmentStatusValue::confirmed);
    EXPECT_EQ(a.customerId, std::optional<QString>("cust-demo-1"));
  }

  // Opened again without a query, both filters go.
  int before = listGets();
  // The same path without its query. The filters of the earlier visit must not linger in the
  // list's state.
  router->go(QStringLiteral("/appointments"));
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_FALSE(sends(lastListGet(), "status"));
  EXPECT_FALSE(sends(lastListGet(), "customerId"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->chip(QString())->isSelected(); }));

  // February 2024 in the month grid: the whole month, 200 a page.
  EXPECT_EQ(screen()->monthView(), nullptr) << "made when first switched to";
  before = listGets();
  // The first switch makes the month view and loads its current month. That load is waited for on
  // its own, so that the count taken next belongs to February alone.
  click(screen()->segment(AppointmentViewMode::month));
  ASSERT_TRUE(loadedAfter(before));
  before = listGets();
  // Emitting the signal by hand jumps straight to a fixed month, whatever today's date is; the
  // arrows would need a number of clicks that changes as time passes.
  screen()->monthView()->monthChanged(QDate(2024, 2, 1));  // as its arrows do
  ASSERT_TRUE(loadedAfter(before));
  // The window runs from midnight on the 1st to the last full second of the last day, with no zone
  // in the text. 2024 is a leap year, so the end falls on the 29th.
  EXPECT_EQ(lastListGet().param("dateFrom"), "2024-02-01T00:00:00.000");
  EXPECT_EQ(lastListGet().param("dateTo"), "2024-02-29T23:59:59.000");
  EXPECT_EQ(lastListGet().param("limit"), "200");
  EXPECT_EQ(screen()->monthView()->title()->text(), "February 2024");

  // Back to the agenda: no window, 20 a page.
  before = listGets();
  // The window has to go with the view, or the agenda would list February only.
  click(screen()->segment(AppointmentViewMode::agenda));
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_FALSE(sends(lastListGet(), "dateFrom"));
  EXPECT_FALSE(sends(lastListGet(), "dateTo"));
  EXPECT_EQ(lastListGet().param("limit"), "20");

  // The next-month arrow picks the 1st; the timeline then shows and loads that day.
  // (The month's own load comes first: two loads under way may reach the back end
  // in either order.)
  before = listGets();
  click(screen()->segment(AppointmentViewMode::month));
  ASSERT_TRUE(loadedAfter(before));
  before = listGets();
  click(screen()->monthView()->nextButton());
  ASSERT_TRUE(loadedAfter(before));
  // From February the arrow leads to March, and the selected day goes along to March 1, which is
  // the day the timeline opens on below.
  EXPECT_EQ(screen()->selectedDay(), QDate(2024, 3, 1));
  EXPECT_EQ(lastListGet().param("dateTo"), "2024-03-31T23:59:59.000");
  before = listGets();
  click(screen()->segment(AppointmentViewMode::dayTimeline));
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_EQ(lastListGet().param("dateFrom"), "2024-03-01T00:00:00.000");
  EXPECT_EQ(lastListGet().param("dateTo"), "2024-03-01T23:59:59.000");
  EXPECT_EQ(screen()->timelineView()->title()->text(), "Friday, March 1, 2024");
  // The timeline's arrows move the day and the month grid's month with it.
  before = listGets();
  // One day back from March 1, 2024 is February 29, across a month's edge, so the month grid's
  // title has to change although the grid is not the view on show.
  click(screen()->timelineView()->previousButton());
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_EQ(lastListGet().param("dateFrom"), "2024-02-29T00:00:00.000");
  EXPECT_EQ(screen()->monthView()->title()->text(), "February 2024");

  // Before January 2025 comes December 2024.
  click(screen()->segment(AppointmentViewMode::month));
  // Starts in January so that a single step back crosses the year. The title and the model are
  // read without a wait: they follow the click at once, whatever the loads are doing.
  screen()->monthView()->monthChanged(QDate(2025, 1, 1));
  click(screen()->monthView()->previousButton());
  EXPECT_EQ(screen()->monthView()->title()->text(), "December 2024");
  EXPECT_EQ(screen()->monthView()->monthModel()->month(), QDate(2024, 12, 1));

  // By keyboard: Right moves along the segments (and picks), and along the chips;
  // Return picks a chip.
  root->activateWindow();
  // A widget reports hasFocus() only in the active window, so the keyboard checks below can't hold
  // before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
  click(screen()->segment(AppointmentViewMode::agenda));
  before = listGets();
  screen()->segment(AppointmentViewMode::agenda)->setFocus(Qt::TabFocusReason);
  // Month is the segment after agenda, and the arrow switches the view at once, with no Return
  // needed. The chips differ: there Right only moves the focus, and Return picks.
  QTest::keyClick(screen()->segment(AppointmentViewMode::agenda), Qt::Key_Right);
  EXPECT_EQ(screen()->viewMode(), AppointmentViewMode::month);
  ASSERT_TRUE(loadedAfter(before));
  screen()->chip(QString())->setFocus(Qt::TabFocusReason);
  QTest::keyClick(screen()->chip(QString()), Qt::Key_Right);
  ASSERT_TRUE(screen()->chip(QStringLiteral("scheduled"))->hasFocus());
  before = listGets();
  QTest::keyClick(screen()->chip(QStringLiteral("scheduled")), Qt::Key_Return);
  ASSERT_TRUE(loadedAfter(before));
  // The month's own load may still reach the back end after the chip's.
  EXPECT_TRUE(testui::waitUntil([&] {
    // Kept in one local vector because both iterators must come from the same one. Starting at
    // `before` skips the older requests, so only a "scheduled" sent after Return counts.
    const std::vector<RecordedRequest> all = gets("/api/v1/appointments");
    return std::any_of(all.begin() + before, all.end(),
                       [](const RecordedRequest& r) { return r.param("status") == QLatin1String("scheduled"); });
  }));
  EXPECT_EQ(screen()->chip(QStringLiteral("scheduled"))->accessibleName(), "Scheduled");

  // The owner books; without "appointments_create" there is no "Book".
  EXPECT_NE(screen()->bookButton(), nullptr);
  // Set before start(), which opens the app again with this session; the screen already up was
  // built for the full owner.
  session = appointmentsOwner(QJsonObject{{"appointments_create", false}});
  start();
  EXPECT_EQ(screen()->bookButton(), nullptr);
}

// The back end is scripted here so that each state can be held still and looked at: gates keep an
// answer back until the test opens them.
TEST_F(AppointmentsScreenTest, TheAgendasStatesAndItsFailures) {
  testenv::ZoneScope colombo("Asia/Colombo");
  std::shared_ptr<ReplyGate> gate;
  auto nextPage = ReplyGate::make();
  QJsonValue reply;
  int status = 500;
  // `reply`, `status` and `gate` are captured by reference, so the test changes them between
  // requests and the next request gets the new values. With status 200 `reply` is the list;
  // otherwise it is the error's body, whose "message" the screen shows.
  backend.on("GET", "/api/v1/appointments", [&reply, &status, &gate, nextPage](const RecordedRequest& r) {
    // Page 2 is answered apart from the scripted status and reply: one record, behind its own
    // gate, so that the progress row can be seen before the record lands.
    if (r.param("page") == "2") {
      ScriptedResponse more = ScriptedResponse::data(
          QJsonArray{appointmentsScreenRecord(QStringLiteral("more"), "2025-03-15T03:30:00.000Z", 30)});
      more.gate = nextPage;
      return more;
    }
    ScriptedResponse out = status == 200 ? ScriptedResponse::data(reply) : ScriptedResponse::json(status, reply);
    out.gate = gate;
    return out;
  });
  AgendaListView* agenda = nullptr;
  // Loading, a failed first load, an empty list: light and wide, then dark and narrow.
  for (const auto& [dark, width] : {std::pair(false, 1440), std::pair(true, 500)}) {
    const QString tag = QStringLiteral("_%1_%2").arg(dark ? "dark" : "light").arg(width);
    // A new gate for each pass, made before start(), so that the very first request is already
    // held and "loading" stays on show.
    gate = ReplyGate::make();
    status = 500;
    reply = QJsonObject{{"message", "Database unavailable"}};
    start(QStringLiteral("/appointments"), width, dark);
    agenda = screen()->agenda();
    // One held request means the load has reached the back end and is waiting there, so the state
    // read next can't already be the failed one.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    EXPECT_EQ(agenda->states()->stateName(), "loading");
    shot(QStringLiteral("appointments_agenda_loading") + tag);
    gate->open();

    // A failed load with nothing held: the error and "Retry", not "No Appointments Yet".
    ASSERT_TRUE(testui::waitUntil([&] { return agenda->states()->stateName() == QLatin1String("error"); }));
    EXPECT_EQ(agenda->states()->errorLabel()->text(), "Database unavailable");
    shot(QStringLiteral("appointments_agenda_error") + tag);
    // Changed before "Retry" is clicked, since the handler reads them when the request arrives.
    // The gate is still the opened one, and answers now pass through it without a wait.
    status = 200;
    reply = QJsonArray{};
    click(agenda->states()->retryButton());
    ASSERT_TRUE(testui::waitUntil([&] { return agenda->states()->stateName() == QLatin1String("empty"); }));
    EXPECT_NE(shownText(QStringLiteral("No Appointments Yet")), nullptr);
    EXPECT_NE(shownText(QStringLiteral("Tap \"Book\" to schedule your first appointment")), nullptr);
    shot(QStringLiteral("appointments_agenda_empty") + tag);
  }

  // Held appointments stay when a load fails, and a toast says why.
  QJsonArray page;
  // Twenty records make a full page at the agenda's limit of 20, so that a second page can follow.
  for (int i = 0; i < 20; ++i) {
    page.append(appointmentsScreenRecord(QStringLiteral("apt-%1").arg(i), "2025-03-14T03:30:00.000Z", 30));
  }
  reply = page;
  // Picking a chip loads the list again, now with the twenty records. The screen is the one from
  // the loop's last pass, dark and narrow, and `agenda` still points into it.
  screen()->chip(QStringLiteral("scheduled"))->click();
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->listModel()->recordCount() == 20; }));
  EXPECT_EQ(agenda->states()->stateName(), "content");
  shot(QStringLiteral("appointments_agenda_filled"));
  // Near the end, the next page: the progress row last while it loads, then its cards.
  QScrollBar* bar = agenda->listView()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return nextPage->held() == 1; }));
  // 20 records and the progress row make 21 rows, so the progress row has index 20.
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->listModel()->rowCount() == 21; }));
  EXPECT_TRUE(agenda->listModel()->isProgressRow(20));
  EXPECT_EQ(agenda->listModel()->index(20).data(Qt::AccessibleTextRole).toString(), "Loading more appointments");
  nextPage->open();
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->listModel()->recordCount() == 21; }));
  // Still 21 rows, but now all of them records: the progress row is gone and the new record stands
  // at its index, 20.
  EXPECT_EQ(agenda->listModel()->rowCount(), 21);
  EXPECT_EQ(agenda->listModel()->recordAt(20).id, "more");
  // Set before the chip is picked, so that this reload fails while 21 records are held.
  status = 503;
  reply = QJsonObject{{"message", "Try again later"}};
  screen()->chip(QString())->click();
  ASSERT_TRUE(testui::waitUntil(
      [&] { return container->read(appointmentProvider).state().status == AppointmentStatus::error; }));
  // The state turns to error first and the toast may come a little later, so each has a wait of
  // its own.
  ASSERT_TRUE(testui::waitUntil([&] { return AppToast::current() != nullptr; }));
  EXPECT_EQ(AppToast::current()->message(), "Try again later");
  // The provider's status is error, yet the agenda shows "content": what counts is whether there
  // is anything to show. With an empty list the same status gave the error page above.
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->states()->stateName() == QLatin1String("content"); }));
  EXPECT_EQ(agenda->listModel()->recordCount(), 21);
}

// The views are built by themselves here and given their states by hand, with no screen or back
// end between, so each date and pixel can be worked out from the records.
TEST_F(AppointmentsScreenTest, TheViewsInSriLankaTime) {
  testenv::ZoneScope colombo("Asia/Colombo");
  // Any day of the month will do. March 1, 2025 is a Saturday, the last column of a week that
  // starts on Sunday, so six empty cells come first: 6 + 31 = 37.
  const calendar_layout::MonthCells march = calendar_layout::monthCells(QDate(2025, 3, 20));
  EXPECT_EQ(march.leading, 6);
  EXPECT_EQ(march.total(), 37);
  EXPECT_EQ(calendar_layout::monthCells(QDate(2024, 2, 1)).days, 29);
  EXPECT_EQ(calendar_layout::monthCells(QDate(2023, 2, 1)).days, 28);
  EXPECT_EQ(calendar_layout::monthCells(QDate(2026, 2, 1)).leading, 0) << "a month from a Sunday";

  // With nothing held, the month and the day show a failed load with "Retry".
  AppointmentState failed;
  // The list is left empty, which is what makes the views show the error and not their content.
  failed.status = AppointmentStatus::error;
  failed.errorMessage = QStringLiteral("Database unavailable");
  MonthGridView failedMonth(false, {});
  failedMonth.setState(failed);
  EXPECT_EQ(failedMonth.states()->stateName(), "error");
  DayTimelineView failedDay(false, {});
  failedDay.setState(failed);
  EXPECT_EQ(failedDay.states()->stateName(), "error");
  EXPECT_EQ(failedDay.states()->errorLabel()->text(), "Database unavailable");

  // The month: 18:30 UTC on the 14th is midnight on the 15th; five in a day, three dots.
  QJsonArray records{appointmentsScreenRecord("late", "2025-03-14T18:30:00.000Z", 30, "confirmed")};
  // One for each busy record, in order of time. Completed, cancelled and no_show give the three
  // dots; the two scheduled ones come after the limit and must not add a colour.
  const char* statuses[] = {"completed", "cancelled", "no_show", "scheduled", "scheduled"};
  for (int i = 0; i < 5; ++i) {
    // Starts run from 03:00 to 07:00 UTC, which is 8:30 AM to 12:30 PM in Sri Lanka, so all five
    // stay on the 20th.
    records.append(appointmentsScreenRecord(QStringLiteral("busy-%1").arg(i),
                                            QStringLiteral("2025-03-20T0%1:00:00.000Z").arg(i + 3), 30, statuses[i]));
  }
  MonthGridView month(false, {});
  month.resize(1440, 700);
  // The first date is the month shown, the second the selected day, whose appointments fill the
  // list beside the dots.
  month.setMonth(QDate(2025, 3, 1), QDate(2025, 3, 15));
  month.setState(appointmentsScreenState(records));
  EXPECT_EQ(month.monthModel()->leadingDays(), 6);
  // In UTC the "late" record belongs to the 14th; a dot here would mean the days are split by UTC.
  EXPECT_TRUE(month.dotsOf(QDate(2025, 3, 14)).isEmpty());
  EXPECT_EQ(month.dotsOf(QDate(2025, 3, 15)), QList<QColor>{AccentColors::kTeal});
  EXPECT_EQ(month.dayModel()->recordCount(), 1);
  EXPECT_EQ(month.dotsOf(QDate(2025, 3, 20)),
            (QList<QColor>{AccentColors::kEmerald, AccentColors::kRed, AccentColors::kDeepOrange}));
  month.show();
  month.grid()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(month.grid(), Qt::Key_Down);  // the 15th to the 22nd
  QTest::keyClick(month.grid(), Qt::Key_Left);
  QTest::keyClick(month.grid(), Qt::Key_Left);
  // Made after the arrow keys, so it counts only what Return picks: from the 22nd, two steps left
  // is the 20th.
  QSignalSpy picked(&month, &MonthGridView::dayPicked);
  QTest::keyClick(month.grid(), Qt::Key_Return);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2025, 3, 20));
  // No screen surrounds this view, so the test itself hands the picked day back as the selected
  // one.
  month.setMonth(QDate(2025, 3, 1), QDate(2025, 3, 20));
  EXPECT_EQ(month.dayModel()->recordCount(), 5);
  EXPECT_EQ(month.dayHeading()->text(), "Thursday, March 20");
  // The spoken text counts all five, although only three dots are drawn.
  EXPECT_EQ(month.grid()->model()->markOf(QDate(2025, 3, 20)).text, "5 appointments");

  // The timeline's columns.
  const auto spans = [](const QList<std::pair<const char*, int>>& starts) {
    QList<std::pair<QDateTime, int>> in;
    for (const auto& [at, minutes] : starts) {
      in.append(
          {QDateTime(QDate(2025, 3, 14), QTime::fromString(QString::fromLatin1(at), "HH:mm"), Qt::OffsetFromUTC, 19800),
           minutes});
    }
    QList<std::pair<int, int>> out;
    for (const calendar_layout::PlacedSpan& s : calendar_layout::placeDay(QDate(2025, 3, 14), in)) {
      out.append({s.column, s.columnCount});
    }
    return out;
  };
  EXPECT_EQ(spans({{"09:00", 60}, {"09:30", 60}}), (QList<std::pair<int, int>>{{0, 2}, {1, 2}}));
  // The third starts at 10:00, just as the first ends, and takes over column 0. It still overlaps
  // the second, which overlaps the first, so all three are one group and share a count of two.
  EXPECT_EQ(spans({{"09:00", 60}, {"09:30", 60}, {"10:00", 60}}), (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {0, 2}}));
  // Touching is not overlapping: the first ends when the second starts, so each has the full
  // width.
  EXPECT_EQ(spans({{"09:00", 60}, {"10:00", 60}}), (QList<std::pair<int, int>>{{0, 1}, {0, 1}}));
  EXPECT_EQ(spans({{"09:00", 30}, {"09:00", 60}}), (QList<std::pair<int, int>>{{0, 2}, {1, 2}}))
      << "at one start the longer comes first, in the first column";
  // A length of zero or less is left out altogether.
  EXPECT_EQ(spans({{"09:00", 0}, {"11:00", -5}}).size(), 0);

  // The timeline's blocks.
  QJsonObject withCustomer = appointmentsScreenRecord("hour", "2025-03-14T06:30:00.000Z", 60);
  // Here "customerId" is an object with the name inside, not a bare id; the name has to reach the
  // block's accessible name below.
  withCustomer.insert("customerId", QJsonObject{{"_id", "cust-demo-1"}, {"customerName", "Nimal Perera"}});
  // In Sri Lanka time these start at 9:00, 12:00, 23:30 and 11:00. "late" would run past midnight,
  // and "none" has no length.
  const QJsonArray day{appointmentsScreenRecord("short", "2025-03-14T03:30:00.000Z", 15), withCustomer,
                       appointmentsScreenRecord("late", "2025-03-14T18:00:00.000Z", 60),
                       appointmentsScreenRecord("none", "2025-03-14T05:30:00.000Z", 0)};
  DayTimelineView timeline(false, {});
  timeline.resize(900, 700);
  timeline.setDay(QDate(2025, 3, 14));
  timeline.setState(appointmentsScreenState(day));
  timeline.show();
  timeline.activateWindow();
  // The focus checks on the blocks need an active window, as they did on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&timeline));
  EXPECT_EQ(timeline.title()->text(), "Friday, March 14, 2025");
  ASSERT_EQ(timeline.items().size(), 3) << "no length, no block";
  DayTimeline* t = timeline.timeline();
  // Block tops include the canvas's padding, so it is taken off before they are compared with the
  // hours.
  const int pad = t->look().pad;
  // An hour is 80 high, so 9:00 starts at 720.
  EXPECT_EQ(t->blockRect(0).top() - pad, 9 * 80);
  // By scale, 15 minutes would be 20 high; short blocks are raised to a minimum of 45.
  EXPECT_EQ(t->blockRect(0).height(), 45) << "15 minutes drawn 45 high";
  EXPECT_EQ(t->blockRect(1).height(), 80);
  // 23.5 hours at 80 each.
  EXPECT_EQ(t->blockRect(2).top() - pad, 1880) << "23:30";
  // 23:30 is minute 1410, and 60 more would make 1470; the block is cut at the day's end, 1440.
  // The 30 minutes left would be 40 high, so the minimum of 45 applies here too.
  EXPECT_EQ(timeline.items().at(2).endMinute, 1440);
  EXPECT_EQ(t->blockRect(2).height(), 45);
  EXPECT_EQ(t->blockRect(0).left(), 68);
  EXPECT_EQ(t->blockRect(0).width(), t->canvas()->width() - 84 - 4);
  // Each block a button with its name; Down walks the day, Return opens.
  QAbstractButton* first = t->blockButton(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->accessibleName().startsWith("short, Service, 9:00 AM, 14 March 2025"));
  EXPECT_TRUE(t->blockButton(1)->accessibleName().contains("Nimal Perera"));
  QSignalSpy opened(&timeline, &DayTimelineView::opened);
  first->setFocus(Qt::TabFocusReason);
  // Down goes to the next block by time, from "short" at 9:00 to "hour" at noon, and only moves
  // the focus; Return then opens that one.
  QTest::keyClick(first, Qt::Key_Down);
  EXPECT_TRUE(t->blockButton(1)->hasFocus());
  QTest::keyClick(t->blockButton(1), Qt::Key_Return);
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).value<AppointmentModel>().id, "hour");
  // Midnight at the bottom reads "12 AM", as at the top.
  const std::pair<int, const char*> labels[] = {{0, "12 AM"}, {7, "7 AM"}, {12, "12 PM"}, {13, "1 PM"}, {24, "12 AM"}};
  for (const auto& [hour, label] : labels) EXPECT_EQ(DayTimeline::hourLabel(hour, true), label) << hour;

  // Elsewhere the machine's zone does not move a day.
  testenv::ZoneScope london("Europe/London");
  // In London 18:30 UTC on this date is still the 14th, at minute 1110. The 15th and minute 0 show
  // that the day is worked out in Sri Lanka time, not in the machine's zone.
  EXPECT_EQ(calendar_layout::dayOf(QDateTime(QDate(2025, 3, 14), QTime(18, 30), Qt::UTC)), QDate(2025, 3, 15));
  EXPECT_EQ(calendar_layout::minuteOf(QDateTime(QDate(2025, 3, 14), QTime(18, 30), Qt::UTC)), 0);
}

TEST_F(AppointmentsScreenTest, TheCustomerPageShowsTheClientsAppointmentsAndBooksForThem) {
  serveAppointments();
  installInvoiceRoutes(backend, demo);
  installQuotationRoutes(backend, demo);
  // Set before open(), so that the ledger knows the appointment kind by the time the customer's
  // page is built; the test then waits for the tab with that key.
  beforeView = [](ProviderContainer& c) { registerAppointmentLedgerKind(c.read(customerLedgerProvider)); };
  open(QStringLiteral("/customers"), QSize(1440, 900));
  // Pushed on top of the customer list, so that there is a page to go back to at the end.
  push(QStringLiteral("/customers/cust-demo-1"));
  CustomerDetailScreen* detail = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = page<CustomerDetailScreen>();
    return detail && detail->tabKeys().contains(QStringLiteral("appointments"));
  }));
  const RecordedRequest narrowed = lastListGet();
  // The customer's tab and the appointments screen read the same provider, so the tab narrows the
  // shared list. The client must be the only filter it sends.
  EXPECT_EQ(narrowed.param("customerId"), "cust-demo-1");
  EXPECT_FALSE(sends(narrowed, "search"));
  EXPECT_FALSE(sends(narrowed, "status"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return container->read(appointmentProvider).state().status == AppointmentStatus::loaded; }));
  // The label and the calendar are compared with what the provider holds, so the test doesn't
  // depend on how many appointments the demo client has.
  const qsizetype held = container->read(appointmentProvider).state().appointments.size();
  ASSERT_GT(held, 0);
  EXPECT_TRUE(detail->tabLabels().contains(QStringLiteral("Appointments (%1)").arg(held)));
  const int at = int(detail->tabKeys().indexOf(QStringLiteral("appointments")));
  // The tabs of a QTabBar are not widgets of their own, so the click goes to the middle of the
  // tab's rectangle.
  QTest::mouseClick(detail->tabBar(), Qt::LeftButton, {}, detail->tabBar()->tabRect(at).center());
  auto* calendar = qobject_cast<LedgerCalendarPage*>(detail->tabPage(QStringLiteral("appointments")));
  ASSERT_NE(calendar, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return calendar->isVisible(); }));
  EXPECT_EQ(calendar->shownIds().size(), held);
  shot(QStringLiteral("appointments_customer_tab_light_1440"));

  QPushButton* book = nullptr;
  // Found by accessible name. If there is none, `book` stays null and click() fails the test.
  for (QPushButton* b : calendar->findChildren<QPushButton*>()) {
    if (b->accessibleName() == QLatin1String("Book")) book = b;
  }
  click(book);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/appointments/create"); }));
  const auto* extra = router->state().extraAs<QVariantMap>();
  ASSERT_NE(extra, nullptr);
  // The whole map is compared: the form gets the client's id and nothing more.
  EXPECT_EQ(*extra, (QVariantMap{{"customerId", "cust-demo-1"}}));

  // Going back from the customer's page widens the list again.
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return page<CustomerDetailScreen>() != nullptr; }));
  const int before = listGets();
  // A QPointer turns null when its object is deleted, so it can be asked about a page that may
  // already be gone.
  QPointer<CustomerDetailScreen> left(page<CustomerDetailScreen>());
  router->pop();
  // The page goes when its deletion is delivered.
  ASSERT_TRUE(testui::waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return left.isNull();
  }));
  ASSERT_TRUE(testui::waitUntil([&] { return listGets() > before; }));
  // If the filter stayed, the next reader of the shared list would still see this one client only.
  EXPECT_FALSE(sends(lastListGet(), "customerId"));

  // The same tab, dark and narrow.
  open(QStringLiteral("/customers/cust-demo-1"), QSize(500, 900), true);
  ASSERT_TRUE(testui::waitUntil([&] {
    detail = page<CustomerDetailScreen>();
    return detail && detail->tabKeys().contains(QStringLiteral("appointments"));
  }));
  const int narrowAt = int(detail->tabKeys().indexOf(QStringLiteral("appointments")));
  QTest::mouseClick(detail->tabBar(), Qt::LeftButton, {}, detail->tabBar()->tabRect(narrowAt).center());
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* page = qobject_cast<LedgerCalendarPage*>(detail->tabPage(QStringLiteral("appointments")));
    return page && page->isVisible() && !page->shownIds().isEmpty();
  }));
  shot(QStringLiteral("appointments_customer_tab_dark_500"));
}

// Opening the form must not load the list; closing it must, exactly once and from the first page.
TEST_F(AppointmentsScreenTest, TheQuickCreateSheetReloadsTheListOnceTheFormCloses) {
  serveAppointments();
  open(QStringLiteral("/"), QSize(1440, 900));
  // Run detached so that the test goes on while the sheet is up. The callback answers true to
  // whatever it is asked.
  runDetached(QuickActionsBottomSheet::show(router->currentPage(), *container, [](const QString&) { return true; }),
              "test.sheet");
  QuickActionsBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<QuickActionsBottomSheet>()) != nullptr; }));
  QAbstractButton* bookCard = nullptr;
  for (QAbstractButton* card : sheet->cards()) {
    if (card->accessibleName() == QLatin1String("Book Appointment")) bookCard = card;
  }
  // Counted before the card is clicked, so that a load caused by opening the form would show in
  // the check that follows.
  const int before = listGets();
  click(bookCard);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/appointments/create"); }));
  EXPECT_EQ(listGets(), before);
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return listGets() == before + 1; }));
  EXPECT_EQ(lastListGet().param("page"), "1");
}

// The screens a person sees, in both themes, wide and narrow.
TEST_F(AppointmentsScreenTest, Screenshots) {
  testenv::ZoneScope colombo("Asia/Colombo");
  serveAppointments();
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      start(QStringLiteral("/appointments"), width, dark);
      // Waits for records, not just for a finished load, so the picture can't show an empty
      // agenda.
      ASSERT_TRUE(testui::waitUntil([&] { return screen()->agenda()->listModel()->recordCount() > 0; }));
      shot(QStringLiteral("appointments_agenda_") + tag);
      int before = listGets();
      click(screen()->segment(AppointmentViewMode::month));
      ASSERT_TRUE(loadedAfter(before));
      // The month view goes wide from 960 up, so 1440 and 500 show both of its layouts.
      EXPECT_EQ(screen()->monthView()->isWide(), width >= 960);
      settle();
      shot(QStringLiteral("appointments_month_") + tag);
      before = listGets();
      click(screen()->segment(AppointmentViewMode::dayTimeline));
      ASSERT_TRUE(loadedAfter(before));
      // Today holds three that overlap, 9 to 11, in two columns.
      ASSERT_TRUE(testui::waitUntil([&] { return screen()->timelineView()->items().size() >= 3; }));
      const QList<AppointmentLayoutItem>& items = screen()->timelineView()->items();
      // Minute 540 is 9:00. The third item is back in column 0 with a group count of two, the
      // chain worked through in the Sri Lanka test: it starts once the first has ended.
      EXPECT_EQ(items.at(0).startMinute, 9 * 60);
      EXPECT_EQ(items.at(0).columnCount, 2);
      EXPECT_EQ(items.at(2).column, 0);
      // The timeline scrolls to its opening position by itself; the picture waits until it is
      // there, so each run shows the same hours.
      ASSERT_TRUE(testui::waitUntil([&] {
        return screen()->timelineView()->timeline()->verticalScrollBar()->value() == DayTimelineView::kOpeningScroll;
      }));
      settle();
      shot(QStringLiteral("appointments_timeline_") + tag);
    }
  }
}

}  // namespace
