// The bookings screen, its three views and the booking settings as the running
// app shows them, against the demo back end (40 seeded bookings) or scripted
// replies: the route's filters and the views' date windows, the agenda's states,
// the views at Stockholm (so Sri Lanka days and the machine's differ), the
// settings, the customer page's bookings, the home page's next bookings, the
// quick-create sheet's reload and the screenshots of each state.

#include "features/bookings/presentation/providers/booking_ledger_kind.h"
#include "features/bookings/presentation/providers/booking_provider.h"
#include "features/bookings/presentation/screens/booking_settings_screen.h"
#include "features/bookings/presentation/screens/bookings_list_screen.h"
#include "features/bookings/presentation/utils/booking_display_helpers.h"
#include "features/bookings/presentation/widgets/booking_agenda_view.h"
#include "features/bookings/presentation/widgets/booking_card.h"
#include "features/bookings/presentation/widgets/booking_day_timeline_view.h"
#include "features/bookings/presentation/widgets/booking_list_model.h"
#include "features/bookings/presentation/widgets/booking_month_grid_view.h"
#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/customers/presentation/screens/customer_detail_screen.h"
#include "features/customers/presentation/widgets/ledger/ledger_pages.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/providers/detached_task.h"
#include "core/theme/accent_colors.h"
#include "core/utils/app_toast.h"
#include "core/utils/duration_label.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/async_view.h"
#include "core/widgets/calendar/day_timeline.h"
#include "core/widgets/calendar/month_grid.h"
#include "core/widgets/calendar/month_model.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/toast_card.h"
#include "session/providers/feature_gates.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/time_zone.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// Runs the bookings list, its agenda, month and timeline views, the settings and the pages that
// lead to them against demo or scripted replies. Most tests open a route in the shell, note how
// many list requests were sent, act, and wait until a newer request has been answered. The last
// request then shows which filters and date window were used. The view tests skip the back end and
// hand a ready BookingState to the widgets. Handlers that capture local variables let a test
// change the reply between two steps.
QJsonObject bookingsScreenRecord(const QString& id, const QString& start, int minutes,
                                 const QString& status = QStringLiteral("scheduled")) {
  return QJsonObject{{"_id", id},
                     {"bookingNumber", id.toUpper()},
                     {"bookingCategory", "service_appointment"},
                     {"title", id},
                     {"startDateTime", start},
                     {"endDateTime", start},
                     {"durationMinutes", minutes},
                     {"status", status}};
}

// Builds a loaded state without a request. The records go through BookingModel::fromJson like a
// real reply, so a badly typed one throws here.
BookingState bookingsScreenState(const QJsonArray& records) {
  BookingState s;
  QList<BookingModel> list;
  for (const QJsonValue& v : records) list.append(BookingModel::fromJson(v.toObject()));
  s.bookings = list;
  s.status = BookingStatus::loaded;
  return s;
}

// Asks whether the key was sent at all. A filter that has been cleared must be absent, which a
// look at its value alone would not tell from an empty one.
bool bookingsSends(const RecordedRequest& r, const char* key) { return r.params.count(key) > 0; }

// The demo owner, signed in. Without an argument no permissions are handed on; with one, single
// rights can be taken away, as the test of the "Book" button does.
AuthState bookingsOwner(std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner"), std::move(permissions)));
}

// Labels come from known values and, for unknown ones, from the value itself: "on_hold" becomes
// "On hold", and an empty status stays empty.
TEST(BookingDisplayHelpers, StatusesCategoriesAndLengths) {
  EXPECT_EQ(bookings::statusLabel(QStringLiteral("no_show")), "No show");
  EXPECT_EQ(bookings::statusLabel(QString()), "");
  EXPECT_EQ(bookings::categoryLabel(QStringLiteral("salon_booking")), "Salon Booking");
  EXPECT_EQ(bookings::housekeepingStatusLabel(QStringLiteral("clean")), "CLEAN");
  EXPECT_EQ(bookings::housekeepingStatusLabel(QStringLiteral("inspecting")), "INSPECTING");
  EXPECT_EQ(bookings::statusLabel(QStringLiteral("on_hold")), "On hold");
  // Whole hours drop the minutes and lengths under an hour drop the hours: 125 is 2 times 60 plus
  // 5, so "2h 5min".
  const std::pair<int, const char*> lengths[] = {{45, "45 min"}, {60, "1h"}, {90, "1h 30min"}, {125, "2h 5min"}};
  for (const auto& [minutes, label] : lengths) EXPECT_EQ(durationLabel(minutes), label) << minutes;
}

// Gives the tests the shell with demo data, and short ways to the screen, the list requests and
// the view buttons.
class BookingsScreenTest : public testscope::ShellScreenTest {
 protected:
  // The booking routes are left out here on purpose: a test either calls serveBookings for the
  // demo's or scripts its own, as the one on the agenda's failures does.
  BookingsScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installRoomRoutes(backend, demo);
    session = bookingsOwner();
  }
  void serveBookings() { installBookingRoutes(backend, demo); }

  // Null while another page is on top, so tests wait on it after a change of route.
  BookingsListScreen* screen() const { return page<BookingsListScreen>(); }
  // Opens a new view and waits for the list screen, not for its bookings. A caller that needs
  // those waits separately.
  void start(const QString& location = QStringLiteral("/bookings"), int width = 1440, bool dark = false) {
    open(location, QSize(width, 900), dark);
    ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  }
  int listGets() const { return int(gets("/api/v1/bookings").size()); }
  RecordedRequest lastListGet() const { return gets("/api/v1/bookings").back(); }
  // True once a list request newer than the given count was sent and the provider has come to
  // rest, whether loaded or failed. The count has to be taken before the action, otherwise the
  // request being waited for is already included and the wait runs out.
  bool loadedAfter(int before) {
    return testui::waitUntil([&] {
      const BookingStatus s = container->read(bookingProvider).state().status;
      return listGets() > before && (s == BookingStatus::loaded || s == BookingStatus::error);
    });
  }
  // The null check ends this helper with a clear failure where a click on a missing button would
  // crash the run.
  void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QPushButton* segment(BookingViewMode mode) const { return screen()->viewToggle()->segment(mode); }
  // The accessible text of the agenda's row holding the booking number.
  QString agendaTextOf(const QString& number) const {
    // Goes up to recordCount and not rowCount, because the progress row shown while paging has no
    // record behind it.
    BookingListModel* model = screen()->agenda()->listModel();
    for (int row = 0; row < model->recordCount(); ++row) {
      if (model->recordAt(row).bookingNumber == number) {
        return model->index(row).data(Qt::AccessibleTextRole).toString();
      }
    }
    // An unknown number gives an empty text, which callers use as the sign to keep waiting.
    return {};
  }
};

// One long path through the list's filters: the route sets them, the views add their date windows,
// and the keyboard reaches the same controls. The last request is the evidence at each step.
TEST_F(BookingsScreenTest, TheRoutesFiltersTheViewsWindowsAndTheButtons) {
  serveBookings();
  // The filter in the address has to be part of the request as well as select the chip.
  start(QStringLiteral("/bookings?status=confirmed"));
  ASSERT_TRUE(loadedAfter(0));
  EXPECT_EQ(lastListGet().param("status"), "confirmed");
  EXPECT_EQ(lastListGet().param("limit"), "20");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->statusChip(QStringLiteral("confirmed"))->isSelected(); }));
  EXPECT_FALSE(screen()->statusChip(QString())->isSelected());
  for (const BookingModel& b : container->read(bookingProvider).state().bookings) {
    EXPECT_EQ(b.status, BookingStatusValue::confirmed);
  }
  // The configuration's categories become the chips.
  ASSERT_TRUE(testui::waitUntil([&] {
    return screen()->categoryLabels() ==
           QStringList({"All Categories", "Hotel Room", "Service Appointment", "Consultation"});
  }));

  // A search, then "/bookings" again: status and customer go, the search stays.
  int before = listGets();
  // The lambda is called at once and just builds the filters in place: a search and a customer.
  container->read(bookingProvider).updateFilters([] {
    BookingFilters f;
    f.searchQuery = QStringLiteral("Room");
    f.customerId = QStringLiteral("cust-demo-7");
    return f;
  }());
  ASSERT_TRUE(loadedAfter(before));
  before = listGets();
  router->go(QStringLiteral("/bookings"));
  // Waits for a new request without a status, since one sent for the step before could otherwise
  // be mistaken for it.
  ASSERT_TRUE(testui::waitUntil([&] { return listGets() > before && !bookingsSends(lastListGet(), "status"); }));
  EXPECT_FALSE(bookingsSends(lastListGet(), "customerId"));
  EXPECT_EQ(lastListGet().param("search"), "Room");
  // The chip is read when the list screen is the current page; until then the condition is false
  // and the wait goes on.
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->statusChip(QString())->isSelected(); }));
  EXPECT_EQ(screen()->searchBar()->lineEdit()->text(), "Room");

  // The month of March 2025: the whole month, 200 a page; back to the agenda: no window, 20.
  before = listGets();
  click(segment(BookingViewMode::month));
  ASSERT_TRUE(loadedAfter(before));
  before = listGets();
  // The view's signal is sent directly, so the month is a fixed one and the window below can be
  // written out.
  screen()->monthView()->monthChanged(QDate(2025, 3, 1));  // as its arrows do
  ASSERT_TRUE(loadedAfter(before));
  // The window runs from the first second of the month to its last, without a zone mark. March has
  // 31 days, hence the 31st at 23:59:59.
  EXPECT_EQ(lastListGet().param("dateFrom"), "2025-03-01T00:00:00.000");
  EXPECT_EQ(lastListGet().param("dateTo"), "2025-03-31T23:59:59.000");
  EXPECT_EQ(lastListGet().param("limit"), "200");
  EXPECT_EQ(screen()->monthView()->title()->text(), "March 2025");
  // Changing the month also moves the selected day to the first, and that is the day the timeline
  // opens on below.
  EXPECT_EQ(screen()->selectedDay(), QDate(2025, 3, 1));
  before = listGets();
  click(segment(BookingViewMode::agenda));
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_FALSE(bookingsSends(lastListGet(), "dateFrom"));
  EXPECT_FALSE(bookingsSends(lastListGet(), "dateTo"));
  EXPECT_EQ(lastListGet().param("limit"), "20");

  // The timeline loads its day; its arrows move the day and the month with it.
  before = listGets();
  click(segment(BookingViewMode::dayTimeline));
  ASSERT_TRUE(loadedAfter(before));
  // The window shrinks from the month to the selected day, from midnight to 23:59:59.
  EXPECT_EQ(lastListGet().param("dateFrom"), "2025-03-01T00:00:00.000");
  EXPECT_EQ(lastListGet().param("dateTo"), "2025-03-01T23:59:59.000");
  before = listGets();
  click(screen()->timelineView()->previousButton());
  ASSERT_TRUE(loadedAfter(before));
  // One day before 1 March 2025 is 28 February, as 2025 is no leap year. The month view follows,
  // though it is not the view shown.
  EXPECT_EQ(lastListGet().param("dateFrom"), "2025-02-28T00:00:00.000");
  EXPECT_EQ(screen()->monthView()->title()->text(), "February 2025");

  // By keyboard: Right along the segments picks, along the chips moves; Return picks a chip.
  root->activateWindow();
  // Key presses reach a focused widget in an active window, so the window is awaited before the
  // focus is set.
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
  click(segment(BookingViewMode::agenda));
  before = listGets();
  segment(BookingViewMode::agenda)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(segment(BookingViewMode::agenda), Qt::Key_Right);
  // For the segments, moving with the arrow is already the choice, so a request follows without
  // Return.
  EXPECT_EQ(screen()->viewMode(), BookingViewMode::month);
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_EQ(segment(BookingViewMode::month)->accessibleName(), "Month");
  screen()->statusChip(QString())->setFocus(Qt::TabFocusReason);
  QTest::keyClick(screen()->statusChip(QString()), Qt::Key_Right);
  // For the chips the arrow moves the focus and nothing more; the filter is applied by Return
  // below.
  ASSERT_TRUE(screen()->statusChip(QStringLiteral("scheduled"))->hasFocus());
  before = listGets();
  QTest::keyClick(screen()->statusChip(QStringLiteral("scheduled")), Qt::Key_Return);
  // (the month's own load may still be on its way: the chip's request is looked for)
  const auto askedForScheduled = [&] {
    // Looks through the requests sent since the count was taken, not just at the last one, so the
    // order in which the two loads arrive does not matter.
    const std::vector<RecordedRequest> all = gets("/api/v1/bookings");
    for (std::size_t i = std::size_t(before); i < all.size(); ++i) {
      if (all[i].param("status") == "scheduled") return true;
    }
    return false;
  };
  EXPECT_TRUE(testui::waitUntil(askedForScheduled)) << lastListGet().query;
  ASSERT_TRUE(loadedAfter(before));
  EXPECT_EQ(screen()->statusChip(QStringLiteral("scheduled"))->accessibleName(), "Scheduled");

  // The owner books and sees the rooms; without "hotel_manage_bookings" no "Book".
  EXPECT_NE(screen()->bookButton(), nullptr);
  EXPECT_NE(screen()->roomsButton(), nullptr);
  EXPECT_TRUE(screen()->filtersInOneLine());
  // The new session is set before the view is opened again, so the gates of that view are decided
  // with the reduced rights.
  session = bookingsOwner(QJsonObject{{"hotel_manage_bookings", false}, {"hotel_view_rooms", true}});
  start(QStringLiteral("/bookings"), 500);
  // (the gates decide once the session's rights are read)
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->roomsButton() != nullptr; }));
  // Checked after the rooms button has appeared. Before that, both buttons are missing and the
  // check would prove nothing.
  EXPECT_EQ(screen()->bookButton(), nullptr);
  EXPECT_FALSE(screen()->filtersInOneLine()) << "under 800 px the chips sit under the search";
}

// Takes the agenda through loading, error, empty and filled, then through paging and a failed
// reload. The replies are held back by gates, so that short-lived states last long enough to be
// checked and pictured.
TEST_F(BookingsScreenTest, TheAgendasStatesAndItsFailures) {
  // The handler below captures reply, status and gate by reference and reads them when a request
  // comes in. Assigning to them between steps therefore changes the next answer; nextPage is
  // captured by value.
  std::shared_ptr<ReplyGate> gate;
  auto nextPage = ReplyGate::make();
  QJsonValue reply;
  int status = 500;
  // The configuration fails for the whole test, which leaves the list screen with its built-in
  // categories.
  backend.on("GET", "/api/v1/bookings/settings/booking-config", [](const RecordedRequest&) {
    return ScriptedResponse::json(500, QJsonObject{{"message", "down"}});
  });
  backend.on("GET", "/api/v1/bookings", [&reply, &status, &gate, nextPage](const RecordedRequest& r) {
    // The second page has its own gate and a fixed record, independent of what the first page is
    // set to answer.
    if (r.param("page") == "2") {
      ScriptedResponse more = ScriptedResponse::data(
          QJsonArray{bookingsScreenRecord(QStringLiteral("more"), "2025-03-15T03:30:00.000Z", 30)});
      more.gate = nextPage;
      return more;
    }
    ScriptedResponse out = status == 200 ? ScriptedResponse::data(reply) : ScriptedResponse::json(status, reply);
    // Once a gate has been opened, later replies pass through it too: the retry below uses the
    // same gate and is answered without another open.
    out.gate = gate;
    return out;
  });
  BookingAgendaView* agenda = nullptr;
  for (const auto& [dark, width] : {std::pair(false, 1440), std::pair(true, 500)}) {
    const QString tag = QStringLiteral("_%1_%2").arg(dark ? "dark" : "light").arg(width);
    // A fresh gate for each look; the one from the first pass is already open and would hold
    // nothing back.
    gate = ReplyGate::make();
    status = 500;
    reply = QJsonObject{{"message", "Database unavailable"}};
    start(QStringLiteral("/bookings"), width, dark);
    agenda = screen()->agenda();
    // One held reply means that the request has arrived and stays unanswered, so the loading state
    // cannot slip away before the picture is taken.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    EXPECT_EQ(agenda->states()->stateName(), "loading");
    // No configuration: the two categories of every workspace.
    EXPECT_EQ(screen()->categoryLabels(), QStringList({"All Categories", "Service Appointment", "Hotel Room"}));
    shot(QStringLiteral("bookings_agenda_loading") + tag);
    // The configuration's failure lands first: the list's own failure is the
    // one the agenda then says.
    ASSERT_TRUE(testui::waitUntil([&] {
      // Waits for "down" while the list is still held. Opening the gate first could let the
      // configuration's message arrive last and replace the one checked below.
      return container->read(bookingProvider).state().errorMessage == std::optional<QString>(QStringLiteral("down"));
    }));
    gate->open();

    // A failed load with nothing held: the error and "Retry", not "No bookings found".
    ASSERT_TRUE(testui::waitUntil([&] { return agenda->states()->stateName() == QLatin1String("error"); }));
    EXPECT_EQ(agenda->states()->errorLabel()->text(), "Database unavailable");
    EXPECT_EQ(shownText(QStringLiteral("No bookings found")), nullptr);
    shot(QStringLiteral("bookings_agenda_error") + tag);
    status = 200;
    // An empty list with status 200 is what separates "nothing found" from the failure before it.
    reply = QJsonArray{};
    click(agenda->states()->retryButton());
    ASSERT_TRUE(testui::waitUntil([&] { return agenda->states()->stateName() == QLatin1String("empty"); }));
    EXPECT_NE(shownText(QStringLiteral("No bookings found")), nullptr);
    shot(QStringLiteral("bookings_agenda_empty") + tag);
  }

  // Held bookings stay when a load fails, and a toast says why.
  QJsonArray page;
  // Twenty records make a full page at the agenda's limit of 20, so there may be more and the end
  // of the list has a reason to ask.
  for (int i = 0; i < 20; ++i) {
    page.append(bookingsScreenRecord(QStringLiteral("bk-%1").arg(i), "2025-03-14T03:30:00.000Z", 30));
  }
  reply = page;
  // Choosing another status is what loads the list again, now with the twenty records.
  screen()->statusChip(QStringLiteral("scheduled"))->click();
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->listModel()->recordCount() == 20; }));
  EXPECT_EQ(agenda->states()->stateName(), "content");
  shot(QStringLiteral("bookings_agenda_filled_dark_500"));
  // Near the end, the next page: the progress row last while it loads, then its cards.
  QScrollBar* bar = agenda->listView()->verticalScrollBar();
  // Scrolling to the bottom asks for page 2, which stays behind its own gate.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return nextPage->held() == 1; }));
  // 21 rows are the 20 bookings and the progress row, which therefore has index 20.
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->listModel()->rowCount() == 21; }));
  EXPECT_TRUE(agenda->listModel()->isProgressRow(20));
  EXPECT_EQ(agenda->listModel()->index(20).data(Qt::AccessibleTextRole).toString(), "Loading more bookings");
  nextPage->open();
  // recordCount does not include the progress row, so 21 here means that the booking of the second
  // page has arrived.
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->listModel()->recordCount() == 21; }));
  EXPECT_EQ(agenda->listModel()->recordAt(20).id, "more");
  // The last page came back short: the end asks nothing more.
  const int before = listGets();
  // The second page brought 1 booking where 20 were asked for. Events are processed before the
  // count is compared, to give a queued request the chance to show itself.
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  EXPECT_EQ(listGets(), before);
  status = 503;
  reply = QJsonObject{{"message", "Try again later"}};
  screen()->statusChip(QString())->click();
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(bookingProvider).state().status == BookingStatus::error; }));
  ASSERT_TRUE(testui::waitUntil([&] { return AppToast::current() != nullptr; }));
  EXPECT_EQ(AppToast::current()->message(), "Try again later");
  ASSERT_TRUE(testui::waitUntil([&] { return agenda->states()->stateName() == QLatin1String("content"); }));
  // The failed reload changed the filter but brought no records, so the 21 bookings held before it
  // are still shown.
  EXPECT_EQ(agenda->listModel()->recordCount(), 21);
}

// The machine's zone is set to Stockholm so that its dates differ from Sri Lanka's. A view that
// used local time would put bookings on the wrong day, and the checks here would show it.
TEST_F(BookingsScreenTest, TheViewsInSriLankaTimeAtStockholm) {
  testenv::ZoneScope stockholm("Europe/Stockholm");
  const calendar_layout::MonthCells march = calendar_layout::monthCells(QDate(2025, 3, 20));
  // 1 March 2025 is a Saturday. With weeks that begin on Sunday, six cells come before it.
  EXPECT_EQ(march.leading, 6);
  // The three Februaries cover the leap-year rule: 2100 divides by 100 but not by 400 and has 28
  // days, 2000 divides by 400 and has 29, and 2024 is the plain case.
  EXPECT_EQ(calendar_layout::monthCells(QDate(2100, 2, 1)).days, 28);
  EXPECT_EQ(calendar_layout::monthCells(QDate(2000, 2, 1)).days, 29);
  EXPECT_EQ(calendar_layout::monthCells(QDate(2024, 2, 1)).days, 29);

  // With nothing held, the month and the day show a failed load with "Retry".
  BookingState failed;
  failed.status = BookingStatus::error;
  failed.errorMessage = QStringLiteral("Database unavailable");
  // The views are built on their own and handed the state directly, so neither a route nor a
  // provider is needed.
  BookingMonthGridView failedMonth(false, {});
  failedMonth.setState(failed);
  EXPECT_EQ(failedMonth.states()->stateName(), "error");
  BookingDayTimelineView failedDay(false, {});
  failedDay.setState(failed);
  EXPECT_EQ(failedDay.states()->stateName(), "error");

  // 18:45 UTC on the 14th is 12:15 AM on the 15th in Sri Lanka (at Stockholm, 19:45 on the 14th).
  QJsonArray records{bookingsScreenRecord("late", "2025-03-14T18:45:00.000Z", 30, "confirmed")};
  const char* statuses[] = {"completed", "cancelled", "no_show", "scheduled", "scheduled"};
  // The hours run from 03:00 to 07:00 UTC, which is 8:30 AM to 12:30 PM in Sri Lanka, so the five
  // bookings share the 20th.
  for (int i = 0; i < 5; ++i) {
    records.append(bookingsScreenRecord(QStringLiteral("busy-%1").arg(i),
                                        QStringLiteral("2025-03-20T0%1:00:00.000Z").arg(i + 3), 30, statuses[i]));
  }
  const BookingState month = bookingsScreenState(records);
  // The agenda's cards: named as read, walked by the arrows, opened by Return.
  BookingAgendaView agenda(false, {});
  agenda.resize(800, 600);
  agenda.setState(month);
  agenda.show();
  agenda.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&agenda));
  // Both times read 12:15 AM although the booking lasts 30 minutes: the helper's records carry the
  // same start and end, and the card shows the end as given.
  EXPECT_TRUE(agenda.listModel()
                  ->index(0)
                  .data(Qt::AccessibleTextRole)
                  .toString()
                  .startsWith("late, Service Appointment, 12:15 AM - 12:15 AM, 15 March 2025"));
  // The spy has to exist before the keys are pressed, as it records just the signals sent after it
  // was made.
  QSignalSpy openedCard(&agenda, &BookingAgendaView::opened);
  agenda.listView()->setFocus(Qt::TabFocusReason);
  // Starting from row 0, Down moves to row 1, so Return opens "busy-0" and not "late".
  agenda.listView()->setCurrentIndex(agenda.listModel()->index(0));
  QTest::keyClick(agenda.listView(), Qt::Key_Down);
  QTest::keyClick(agenda.listView(), Qt::Key_Return);
  ASSERT_EQ(openedCard.count(), 1);
  EXPECT_EQ(openedCard.at(0).at(0).value<BookingModel>().id, "busy-0");
  agenda.hide();
  BookingMonthGridView grid(false, {});
  grid.resize(1440, 700);
  grid.setMonth(QDate(2025, 3, 1), QDate(2025, 3, 15));
  grid.setState(month);
  EXPECT_EQ(grid.monthModel()->leadingDays(), 6);
  // In UTC the booking falls on the 14th, so a dot here would mean that the day was not worked out
  // in Sri Lanka time.
  EXPECT_TRUE(grid.dotsOf(QDate(2025, 3, 14)).isEmpty());
  EXPECT_EQ(grid.dotsOf(QDate(2025, 3, 15)), QList<QColor>{AccentColors::kTeal});
  // The day list belongs to the selected 15th, the second date given to setMonth.
  ASSERT_EQ(grid.dayModel()->recordCount(), 1);
  EXPECT_TRUE(grid.dayModel()->index(0).data(Qt::AccessibleTextRole).toString().contains("12:15 AM"));
  // The dots stand for the first three bookings in order: completed, cancelled and no-show. The
  // two scheduled ones add none.
  EXPECT_EQ(grid.dotsOf(QDate(2025, 3, 20)),
            (QList<QColor>{AccentColors::kSky, AccentColors::kRed, AccentColors::kDeepOrange}))
      << "five bookings, three dots";
  grid.show();
  grid.grid()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(grid.grid(), Qt::Key_Down);  // the 15th to the 22nd
  QTest::keyClick(grid.grid(), Qt::Key_Left);
  QTest::keyClick(grid.grid(), Qt::Key_Left);
  QSignalSpy picked(&grid, &BookingMonthGridView::dayPicked);
  // Return reports the day the keys have reached: 22 less two is the 20th. The view announces it
  // with a signal, and the test then passes the day back through setMonth.
  QTest::keyClick(grid.grid(), Qt::Key_Return);
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(picked.at(0).at(0).toDate(), QDate(2025, 3, 20));
  grid.setMonth(QDate(2025, 3, 1), QDate(2025, 3, 20));
  EXPECT_EQ(grid.dayModel()->recordCount(), 5);
  EXPECT_EQ(grid.dayHeading()->text(), "Thursday, March 20");
  EXPECT_EQ(grid.grid()->model()->markOf(QDate(2025, 3, 20)).text, "5 bookings");
  // A null date means that no day is selected, and the heading asks for one.
  grid.setMonth(QDate(2025, 3, 1), QDate());
  EXPECT_EQ(grid.dayHeading()->text(), "Select a day");

  // The timeline: 9–10 and 9:30–10:30 take halves, 10–11 goes back to column 0;
  // 15 minutes draw 45 px; 23:30 plus 120 ends at 1440; the late one on the 15th.
  const QJsonArray day{bookingsScreenRecord("nine", "2025-03-14T03:30:00.000Z", 60),
                       bookingsScreenRecord("half-past", "2025-03-14T04:00:00.000Z", 60),
                       bookingsScreenRecord("ten", "2025-03-14T04:30:00.000Z", 60),
                       bookingsScreenRecord("short", "2025-03-14T08:30:00.000Z", 15),
                       bookingsScreenRecord("night", "2025-03-14T18:00:00.000Z", 120),
                       bookingsScreenRecord("none", "2025-03-14T06:30:00.000Z", 0),
                       bookingsScreenRecord("late", "2025-03-14T18:45:00.000Z", 30)};
  BookingDayTimelineView timeline(false, {});
  timeline.resize(900, 700);
  timeline.setDay(QDate(2025, 3, 14));
  timeline.setState(bookingsScreenState(day));
  timeline.show();
  timeline.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&timeline));
  EXPECT_EQ(timeline.title()->text(), "Friday, March 14, 2025");
  const QList<BookingLayoutItem>& items = timeline.items();
  ASSERT_EQ(items.size(), 5) << "no length, no block; the late one is the 15th's";
  // The expected place of one block: its minutes counted from midnight, its column, and how many
  // columns its group is split into.
  struct Placed {
    const char* id;
    int start;
    int end;
    int column;
    int columns;
  };
  // "ten" starts at 600, just when "nine" ends, so column 0 is free again. It still overlaps
  // "half-past", which is why the three share two columns. "night" would end at 1410 plus 120, or
  // 1530, and is cut at 1440, the end of the day.
  const Placed placed[] = {{"nine", 540, 600, 0, 2},
                           {"half-past", 570, 630, 1, 2},
                           {"ten", 600, 660, 0, 2},
                           {"short", 840, 855, 0, 1},
                           {"night", 1410, 1440, 0, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(items.at(i).record.id, placed[i].id);
    EXPECT_EQ(items.at(i).startMinute, placed[i].start) << placed[i].id;
    EXPECT_EQ(items.at(i).endMinute, placed[i].end) << placed[i].id;
    EXPECT_EQ(items.at(i).column, placed[i].column) << placed[i].id;
    EXPECT_EQ(items.at(i).columnCount, placed[i].columns) << placed[i].id;
  }
  DayTimeline* t = timeline.timeline();
  // The 45 is the drawn height alone. The layout above still ends this block at 855, so the taller
  // drawing does not change which bookings count as overlapping.
  EXPECT_EQ(t->blockRect(3).height(), 45) << "15 minutes drawn 45 high";
  EXPECT_EQ(t->blockRect(0).width(), t->blockRect(1).width());
  // Less than half the canvas, because the blocks do not have its full width to share.
  EXPECT_LT(t->blockRect(0).width(), t->canvas()->width() / 2);
  // Each block a button with its name; Down walks the day, Return opens.
  QAbstractButton* first = t->blockButton(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->accessibleName().startsWith("nine, Service Appointment, 9:00 AM - "));
  QSignalSpy opened(&timeline, &BookingDayTimelineView::opened);
  first->setFocus(Qt::TabFocusReason);
  QTest::keyClick(first, Qt::Key_Down);
  EXPECT_TRUE(t->blockButton(1)->hasFocus());
  QTest::keyClick(t->blockButton(1), Qt::Key_Return);
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).value<BookingModel>().id, "half-past");
  // Changing the day lays out the bookings already held; no new state is set. "late" starts 15
  // minutes after midnight on the 15th.
  timeline.setDay(QDate(2025, 3, 15));
  ASSERT_EQ(timeline.items().size(), 1);
  EXPECT_EQ(timeline.items().at(0).startMinute, 15) << "12:15 AM";
}

// Saves the settings twice, once accepted and once refused, and follows the choices into the
// request, the shared state and the next opening of the screen.
TEST_F(BookingsScreenTest, TheSettingsSaveTheTicksInTheirOrder) {
  serveBookings();
  // Plays the part of the stored configuration: the GET handler returns it and an accepted PUT
  // overwrites it, so the second opening reads what the first one saved.
  QJsonObject held{{"enabled", false}, {"categories", QJsonArray{}}};
  int putStatus = 200;
  // Registered after serveBookings, so these handlers answer in place of the demo's own for the
  // configuration.
  backend.on("GET", "/api/v1/bookings/settings/booking-config",
             [&held](const RecordedRequest&) { return ScriptedResponse::data(held); });
  backend.on("PUT", "/api/v1/bookings/settings/booking-config", [&held, &putStatus](const RecordedRequest& r) {
    // A refused save returns before held is assigned, which leaves the stored configuration as it
    // was.
    if (putStatus != 200) return ScriptedResponse::json(putStatus, QJsonObject{{"message", "Settings are locked"}});
    held = r.json().toObject();
    return ScriptedResponse::data(held);
  });
  const auto puts = [this] { return backend.requestsTo("PUT", "/api/v1/bookings/settings/booking-config"); };
  // Opens the settings page first and pushes the booking settings over it, so that a save has a
  // page to go back to. Returns null if the screen is not ready in time; isBusy has to be false
  // because the choices are loaded first.
  const auto openSettings = [&](bool dark, int width) -> BookingSettingsScreen* {
    open(QStringLiteral("/settings"), QSize(width, 900), dark);
    push(QStringLiteral("/settings/booking-config"));
    BookingSettingsScreen* s = nullptr;
    if (!testui::waitUntil([&] { return (s = page<BookingSettingsScreen>()) && !s->isBusy(); })) return nullptr;
    return s;
  };
  BookingSettingsScreen* settings = openSettings(false, 1440);
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(settings->isEnabledOn());
  EXPECT_FALSE(settings->tile(QStringLiteral("hotel_room"))->isVisible()) << "the tiles show while it is on";
  click(settings->enableSwitch());
  ASSERT_TRUE(settings->tile(QStringLiteral("hotel_room"))->isVisible());
  // Clicked in this order, consultation and then hotel room, and the body below lists them the
  // same way.
  click(settings->tile(QStringLiteral("consultation")));
  click(settings->tile(QStringLiteral("hotel_room")));
  EXPECT_EQ(settings->tile(QStringLiteral("hotel_room"))->accessibleName(), "Hotel Room Reservation");
  shot(QStringLiteral("bookings_settings_light_1440"));
  click(settings->saveButton());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/settings"); }));
  ASSERT_EQ(puts().size(), 1u);
  EXPECT_EQ(puts().back().body, R"({"enabled":true,"categories":["consultation","hotel_room"]})");
  ASSERT_NE(AppToast::current(), nullptr);
  EXPECT_EQ(AppToast::current()->message(), "Booking configurations saved successfully.");
  // The saved configuration is also put into the booking state, so the list can use it without
  // loading it again.
  EXPECT_EQ(container->read(bookingProvider).state().activeConfig->categories,
            QStringList({"consultation", "hotel_room"}));

  // Switched off, the ticks are still sent; a refused save keeps the screen and the choices.
  settings = openSettings(true, 500);
  ASSERT_NE(settings, nullptr);
  // The new screen starts with the saved choices, read through the GET handler.
  EXPECT_EQ(settings->selectedCategories(), QStringList({"consultation", "hotel_room"}));
  shot(QStringLiteral("bookings_settings_dark_500"));
  click(settings->enableSwitch());
  EXPECT_FALSE(settings->isEnabledOn());
  // Changed just before the click. The handler holds a reference to this variable, so the coming
  // save is the first to be refused.
  putStatus = 403;
  click(settings->saveButton());
  // Two requests in total, counting the accepted one from the first opening. isBusy is awaited
  // too, because the request is recorded before the screen has dealt with its answer.
  ASSERT_TRUE(testui::waitUntil([&] { return puts().size() == 2 && !settings->isBusy(); }));
  EXPECT_EQ(puts().back().body, R"({"enabled":false,"categories":["consultation","hotel_room"]})");
  ASSERT_TRUE(testui::waitUntil([&] { return AppToast::current() != nullptr; }));
  EXPECT_EQ(AppToast::current()->message(), "Failed to save settings: Settings are locked");
  // Compares pointers: it is the same screen that stays, not a new one that has lost its choices.
  EXPECT_EQ(page<BookingSettingsScreen>(), settings);
  EXPECT_EQ(settings->selectedCategories(), QStringList({"consultation", "hotel_room"}));
}

// Saving after a failed load would send choices that nobody made, over a configuration that was
// never read. The screen has to prevent this until a retry succeeds.
TEST_F(BookingsScreenTest, ASettingsLoadThatFailsWithNothingHeldOffersRetryAndNoSave) {
  serveBookings();
  int status = 500;
  backend.on("GET", "/api/v1/bookings/settings/booking-config", [&status](const RecordedRequest&) {
    if (status != 200) return ScriptedResponse::json(status, QJsonObject{{"message", "Database unavailable"}});
    return ScriptedResponse::data(QJsonObject{{"enabled", true}, {"categories", QJsonArray{"rental_booking"}}});
  });
  open(QStringLiteral("/settings/booking-config"), QSize(1440, 900));
  BookingSettingsScreen* settings = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    settings = page<BookingSettingsScreen>();
    return settings && settings->states()->stateName() == QLatin1String("error");
  }));
  EXPECT_EQ(settings->states()->errorLabel()->text(), "Database unavailable");
  EXPECT_FALSE(settings->saveButton()->isVisible());
  // Called directly because the button is hidden. The guard must also sit in the method, and the
  // check below shows that no request leaves.
  settings->saveSettings();
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/bookings/settings/booking-config").empty());
  shot(QStringLiteral("bookings_settings_error_light_1440"));
  // The handler reads this on the next request, so the retry gets the configuration.
  status = 200;
  click(settings->states()->retryButton());
  ASSERT_TRUE(testui::waitUntil([&] { return settings->states()->stateName() == QLatin1String("content"); }));
  EXPECT_TRUE(settings->isEnabledOn());
  EXPECT_EQ(settings->selectedCategories(), QStringList({"rental_booking"}));
}

// Checks the bookings tab of a customer in both looks. The first pass goes on to the "Book" button
// and then back out to the list.
TEST_F(BookingsScreenTest, TheCustomerPageShowsJohansBookingAndBooksForHim) {
  serveBookings();
  installInvoiceRoutes(backend, demo);
  installQuotationRoutes(backend, demo);
  // The bookings tab comes from a ledger kind registered with the provider, and has to be there
  // for the customer page to list it.
  beforeView = [](ProviderContainer& c) { registerBookingLedgerKind(c.read(customerLedgerProvider)); };
  for (const auto& [dark, width] : {std::pair(false, 1440), std::pair(true, 500)}) {
    open(QStringLiteral("/customers"), QSize(width, 900), dark);
    push(QStringLiteral("/customers/cust-demo-7"));
    CustomerDetailScreen* detail = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] {
      detail = page<CustomerDetailScreen>();
      // The label includes the number of bookings, so waiting for it also waits for the count.
      return detail && detail->tabLabels().contains(QStringLiteral("Bookings (1)"));
    }));
    EXPECT_EQ(lastListGet().param("customerId"), "cust-demo-7");
    const int at = int(detail->tabKeys().indexOf(QStringLiteral("bookings")));
    // A tab bar has no widget per tab, so the click goes to the middle of the tab's rectangle.
    QTest::mouseClick(detail->tabBar(), Qt::LeftButton, {}, detail->tabBar()->tabRect(at).center());
    auto* calendar = qobject_cast<LedgerCalendarPage*>(detail->tabPage(QStringLiteral("bookings")));
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(testui::waitUntil([&] { return calendar->isVisible() && calendar->shownIds().size() == 1; }));
    EXPECT_NE(shownText(QStringLiteral("Bookings & Reservations")), nullptr);
    shot(QStringLiteral("bookings_customer_tab_%1_%2").arg(dark ? "dark" : "light").arg(width));
    // The dark, narrow pass is there for the picture and ends here; the steps below run once, in
    // the light and wide one.
    if (dark) break;

    QPushButton* book = nullptr;
    for (QPushButton* b : calendar->findChildren<QPushButton*>()) {
      // The button is searched for by its accessible name. If it is missing, click reports the
      // null pointer.
      if (b->accessibleName() == QLatin1String("Book")) book = b;
    }
    click(book);
    ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/bookings/create"); }));
    const auto* extra = router->state().extraAs<QVariantMap>();
    ASSERT_NE(extra, nullptr);
    // The form is told the customer through the route's extra value, which holds the id and
    // nothing else.
    EXPECT_EQ(*extra, (QVariantMap{{"customerId", "cust-demo-7"}}));

    // Going back from the customer's page widens the list again.
    router->pop();
    ASSERT_TRUE(testui::waitUntil([&] { return page<CustomerDetailScreen>() != nullptr; }));
    const int before = listGets();
    // A QPointer turns null when its widget is destroyed, which makes the end of the page
    // something to wait for.
    QPointer<CustomerDetailScreen> left(page<CustomerDetailScreen>());
    router->pop();
    ASSERT_TRUE(testui::waitUntil([&] {
      // Qt deletes objects marked with deleteLater when control returns to the event loop. Sending
      // these events here makes the deletion happen within the wait.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return left.isNull();
    }));
    ASSERT_TRUE(testui::waitUntil([&] { return listGets() > before; }));
    // The customer's filter must not stay behind, or the list would go on showing one person's
    // bookings.
    EXPECT_FALSE(bookingsSends(lastListGet(), "customerId"));
  }
}

// The sheet opens the form, and the list is read again when the form closes, not when it opens.
TEST_F(BookingsScreenTest, TheQuickCreateSheetReloadsTheListOnceTheFormCloses) {
  serveBookings();
  open(QStringLiteral("/"), QSize(1440, 900));
  // The hotel's actions come with the business profile.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(hotelFeatureProvider(QStringLiteral("hotel"))); }));
  // Started without awaiting it, because the test itself has to click in the sheet. The last
  // argument allows whatever it is asked about.
  runDetached(QuickActionsBottomSheet::show(router->currentPage(), *container, [](const QString&) { return true; }),
              "test.sheet");
  QuickActionsBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<QuickActionsBottomSheet>()) != nullptr; }));
  QAbstractButton* bookCard = nullptr;
  for (QAbstractButton* card : sheet->cards()) {
    if (card->accessibleName() == QLatin1String("Create Booking")) bookCard = card;
  }
  const int before = listGets();
  click(bookCard);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/bookings/create"); }));
  // No request while the form is open, so the one counted after the pop belongs to its closing.
  EXPECT_EQ(listGets(), before);
  router->pop();
  // Exactly one more: a second reload would make the equality fail if it came first, and the wait
  // would run out.
  ASSERT_TRUE(testui::waitUntil([&] { return listGets() == before + 1; }));
  EXPECT_EQ(lastListGet().param("page"), "1");
}

// As the demo owner walks it: the menu's "Bookings", the timeline of today, the
// settings hub's "Booking Configurations", the home page's next bookings.
TEST_F(BookingsScreenTest, TheOwnersWalkThroughTheBookings) {
  // Set before the view is built, so the times on the home page and in the lists are worked out
  // while the machine stands at Stockholm.
  testenv::ZoneScope stockholm("Europe/Stockholm");
  serveBookings();
  installDashboardRoutes(backend, demo);
  open(QStringLiteral("/"), QSize(1440, 900));
  // The home page's "Upcoming Bookings", then the menu's "Bookings".
  QWidget* card = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (card = root->findChild<QWidget*>("upcomingBookingsCard")) != nullptr; }));
  EXPECT_EQ(card->accessibleName(), "Upcoming Bookings");
  EXPECT_EQ(testui::shownText(card, QStringLiteral("No upcoming bookings")), nullptr);
  NavigationDrawerItem* entry = nullptr;
  for (NavigationDrawerItem* item : WidgetLookup::findAll<NavigationDrawerItem>(root.get())) {
    // Invisible entries are passed over, since a click on one would not reach the menu a person
    // sees.
    if (item->label() == QLatin1String("Bookings") && item->isVisible()) entry = item;
  }
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  ASSERT_TRUE(loadedAfter(0));
  const RecordedRequest first = lastListGet();
  // Coming from the menu sets no filter, so the plain first page is asked for.
  EXPECT_EQ(first.query, "page=1&limit=20&sortBy=oldest");
  // Johan's stay starts at 2:00 PM Sri Lanka time (at Stockholm, 9:30 AM).
  ASSERT_TRUE(testui::waitUntil([&] { return !agendaTextOf(QStringLiteral("BK-0001")).isEmpty(); }));
  // The end is earlier in the day than the start because the stay ends on a later date.
  EXPECT_TRUE(agendaTextOf(QStringLiteral("BK-0001")).contains("2:00 PM - 11:00 AM"))
      << agendaTextOf(QStringLiteral("BK-0001")).toStdString();
  EXPECT_TRUE(agendaTextOf(QStringLiteral("BK-0001")).contains("Johan Lindqvist"));

  // Today's timeline holds the three that overlap.
  int before = listGets();
  click(segment(BookingViewMode::dayTimeline));
  ASSERT_TRUE(loadedAfter(before));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->timelineView()->items().size() >= 3; }));
  // 9–10 and 9:30–10:30 in halves, 10–11 back in the first column.
  QList<std::pair<int, int>> morning;
  for (const BookingLayoutItem& item : screen()->timelineView()->items()) {
    // Minutes 540 to 600 are starts from 9:00 to 10:00, which leaves out other bookings of the
    // day.
    if (item.startMinute >= 540 && item.startMinute <= 600) morning.append({item.column, item.columnCount});
  }
  EXPECT_EQ(morning, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {0, 2}}));

  // The settings hub's card: a salon ticked and saved shows its chip in the bookings.
  router->go(QStringLiteral("/settings"));
  SettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = page<SettingsScreen>()) != nullptr; }));
  // The cast gives null if the card is no button, and click then fails the test.
  click(qobject_cast<QAbstractButton*>(hub->card(QStringLiteral("Booking Configurations"))));
  BookingSettingsScreen* settings = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (settings = page<BookingSettingsScreen>()) && !settings->isBusy(); }));
  click(settings->tile(QStringLiteral("salon_booking")));
  click(settings->saveButton());
  ASSERT_TRUE(testui::waitUntil([&] { return page<SettingsScreen>() != nullptr; }));
  router->go(QStringLiteral("/bookings"));
  // The chip exists once the saved configuration has reached the list, so its presence is part of
  // the wait.
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->categoryChip(QStringLiteral("salon_booking")); }));
  EXPECT_EQ(screen()->categoryChip(QStringLiteral("salon_booking"))->accessibleName(), "Salon Booking");

  // Home again: "View Bookings" opens the bookings over it.
  router->go(QStringLiteral("/"));
  // The card is looked up again, as the earlier pointer belongs to a home page that has since been
  // left.
  ASSERT_TRUE(testui::waitUntil([&] { return (card = root->findChild<QWidget*>("upcomingBookingsCard")) != nullptr; }));
  QPushButton* view = nullptr;
  for (QPushButton* b : card->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("View Bookings")) view = b;
  }
  click(view);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  EXPECT_EQ(router->location(), "/bookings");
  // A replaced route would show the same location. That it can be popped is what tells the two
  // apart.
  EXPECT_TRUE(router->canPop()) << "pushed over the home page";
}

// The screens a person sees, in both themes, wide and narrow.
TEST_F(BookingsScreenTest, Screenshots) {
  // The demo bookings fill the views. Four passes follow, two themes by two widths, and the tag
  // keeps their file names apart.
  serveBookings();
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
      start(QStringLiteral("/bookings"), width, dark);
      // The agenda must hold bookings before the picture, otherwise it could show the loading
      // state.
      ASSERT_TRUE(testui::waitUntil([&] { return screen()->agenda()->listModel()->recordCount() > 0; }));
      settle();
      shot(QStringLiteral("bookings_agenda_") + tag);
      int before = listGets();
      click(segment(BookingViewMode::month));
      ASSERT_TRUE(loadedAfter(before));
      settle();
      shot(QStringLiteral("bookings_month_") + tag);
      before = listGets();
      click(segment(BookingViewMode::dayTimeline));
      ASSERT_TRUE(loadedAfter(before));
      // The timeline scrolls to its opening position by itself. Waiting for that value keeps the
      // picture the same from run to run.
      ASSERT_TRUE(testui::waitUntil([&] {
        return screen()->timelineView()->timeline()->verticalScrollBar()->value() ==
               BookingDayTimelineView::kOpeningScroll;
      }));
      settle();
      shot(QStringLiteral("bookings_timeline_") + tag);
    }
  }
}

}  // namespace
