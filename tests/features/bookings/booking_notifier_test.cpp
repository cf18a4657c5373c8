// The shared booking list against the test back end: its pages and their sizes,
// the filters it sends, the replies it drops, the changes folded into it (a
// check-in whose reply holds no booking included), the configuration, and the
// sign-out that empties the list, the configuration and the histories.

#include "features/bookings/presentation/providers/booking_provider.h"

#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// The id doubles as the title and the start is fixed, so records differ just by id and status.
QJsonObject bookingNotifierRecord(const QString& id, const QString& status = QStringLiteral("scheduled")) {
  return QJsonObject{{"_id", id}, {"title", id}, {"startDateTime", "2025-03-14T03:30:00.000Z"}, {"status", status}};
}

// Ids are the prefix and a running number from 0: a count of 3 with "p2-" gives p2-0, p2-1 and
// p2-2. Different prefixes keep the pages from sharing ids.
QJsonArray bookingNotifierPage(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(bookingNotifierRecord(prefix + QString::number(i)));
  return out;
}

// The back end and the provider container live as long as one test, so request counts and list
// state start afresh in the next.
class BookingNotifierTest : public ::testing::Test {
 protected:
  testscope::BackendScope env{QStringLiteral("bookings-list")};
  BookingNotifier& list() { return env.container->read(bookingProvider); }
  int gets() { return int(env.backend.requestsTo("GET", "/api/v1/bookings").size()); }
  // Decodes the query of the latest list request, so dates compare as plain text. At least one
  // such request must have been made, because back() is not defined on an empty list.
  QUrlQuery lastQuery() {
    return QUrlQuery(QUrl::fromPercentEncoding(
        QByteArray::fromStdString(env.backend.requestsTo("GET", "/api/v1/bookings").back().query)));
  }
  // Keeps the list's order, so tests can check positions as well as membership.
  QStringList heldIds() {
    QStringList out;
    for (const BookingModel& b : list().state().bookings) out << b.id;
    return out;
  }
};

// Runs a full page and one short by a single record, both without dates and within a date window,
// and then checks how filters combine.
TEST_F(BookingNotifierTest, PagesOf20OrOf200InAWindow) {
  struct Case {
    const char* dateFrom;
    int firstPage;
    bool hasMore;
  };
  // A full page, 20 without dates or 200 in a window, means there may be more. With 19 or 199 the
  // list is taken as complete.
  const Case cases[] = {
      {"", 20, true}, {"", 19, false}, {"2025-03-01T00:00:00.000", 200, true}, {"2025-03-01T00:00:00.000", 199, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dateFrom) + " " + std::to_string(c.firstPage));
    // Registered again for every case. It holds a reference to the loop's case, which is fine
    // because each request is answered within its own round.
    env.backend.on("GET", "/api/v1/bookings", [&c](const RecordedRequest& r) {
      if (r.param("page") == "1") return ScriptedResponse::data(bookingNotifierPage(c.firstPage, "p1-"));
      // The second page comes wrapped in "docs" while the first is a bare array, so both shapes of
      // reply have to be read.
      return ScriptedResponse::data(QJsonObject{{"docs", bookingNotifierPage(3, "p2-")}});
    });
    BookingFilters window;
    window.dateFrom = QString::fromLatin1(c.dateFrom);
    // An empty string is a filter that has been set to nothing, unlike one left unset. It clears
    // the dates of the case before.
    window.dateTo = window.dateFrom->isEmpty() ? QString() : QStringLiteral("2025-03-31T23:59:59.000");
    awaitTask(list().applyFilters(window));
    const QString limit = QString::number(window.dateFrom->isEmpty() ? 20 : 200);
    EXPECT_EQ(lastQuery().queryItemValue("limit"), limit);
    EXPECT_EQ(lastQuery().queryItemValue("sortBy"), "oldest");
    EXPECT_EQ(list().state().hasMore, c.hasMore);
    // Counted before the call, so the check shows whether the next page caused a request: one when
    // more is expected, none after a short page.
    const int before = gets();
    awaitTask(list().fetchNextBookings());
    EXPECT_EQ(gets(), before + (c.hasMore ? 1 : 0)) << "a short page ends the list";
    if (c.hasMore) {
      EXPECT_EQ(lastQuery().queryItemValue("page"), "2");
      EXPECT_EQ(lastQuery().queryItemValue("limit"), limit);
      // The second page is added to the first: 20 + 3 = 23, or 200 + 3 = 203 in a window.
      EXPECT_EQ(list().state().bookings.size(), c.firstPage + 3);
    }
  }

  // One filter replaces its own; the others stay.
  BookingFilters some;
  some.searchQuery = QStringLiteral("room");
  some.categoryFilter = QStringLiteral("hotel_room");
  some.customerId = QStringLiteral("cust-demo-7");
  // Empty dates remove the window left by the last case, which brings the page size back to 20 in
  // the query below.
  some.dateFrom = QString();
  some.dateTo = QString();
  awaitTask(list().applyFilters(some));
  BookingFilters status;
  // Just the status is set here. The search, category and customer from the previous call must
  // still be sent, and the page starts again at 1.
  status.statusFilter = QStringLiteral("confirmed");
  awaitTask(list().applyFilters(status));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/bookings").back().query,
            "page=1&limit=20&sortBy=oldest&search=room&status=confirmed&category=hotel_room&customerId=cust-demo-7");
}

// Holds back the answer to an older search while a newer one finishes, then lets it in late. A
// failed load follows, which must leave the list as it was.
TEST_F(BookingNotifierTest, OnlyTheLatestFirstPageAppliesAndANextPageWaitsForIt) {
  auto gate = ReplyGate::make();
  // The search for "old" waits at the gate and any other is answered at once with a full page,
  // which puts the replies in the reverse order of the requests.
  env.backend.on("GET", "/api/v1/bookings", [gate](const RecordedRequest& r) {
    if (r.param("search") == "old") {
      ScriptedResponse late = ScriptedResponse::data(QJsonArray{bookingNotifierRecord("old")});
      late.gate = gate;
      return late;
    }
    return ScriptedResponse::data(bookingNotifierPage(20, r.param("search") + "-"));
  });
  BookingFilters older;
  older.searchQuery = QStringLiteral("old");
  {
    auto olderLoad = list().applyFilters(older);
    // The older request must have reached the back end before the newer one starts, or there would
    // be no late reply to drop.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    // While the first page loads, a next page asks nothing.
    awaitTask(list().fetchNextBookings());
    // The one request is the held first page; the next-page call added none.
    EXPECT_EQ(gets(), 1);
    BookingFilters newer;
    newer.searchQuery = QStringLiteral("new");
    awaitTask(list().applyFilters(newer));
    // The newer list is already in place. Waiting for the older load to end makes sure its reply
    // has been handled before the list is checked.
    gate->open();
    awaitTask(std::move(olderLoad));
  }
  EXPECT_EQ(heldIds().first(), "new-0") << "the older page answered last is dropped";
  // Exactly 20 shows that the late record was not appended either.
  EXPECT_EQ(list().state().bookings.size(), 20);
  EXPECT_EQ(list().state().status, BookingStatus::loaded);

  // A failed load keeps the list and says why, without the "ApiException:" prefix.
  env.backend.onJson("GET", "/api/v1/bookings", 500, QJsonObject{{"message", "Database unavailable"}});
  awaitTask(list().fetchBookings());
  EXPECT_EQ(list().state().status, BookingStatus::error);
  EXPECT_EQ(list().state().errorMessage, std::optional<QString>("Database unavailable"));
  EXPECT_EQ(list().state().bookings.size(), 20);
}

// Goes through check-in, status change, deletion and creation on one list of two bookings. The
// order matters, because later checks rely on the state the earlier steps leave behind.
TEST_F(BookingNotifierTest, ChangesFoldTheAnswerIntoTheListAndACheckInIsDoneOnceAccepted) {
  env.backend.on("GET", "/api/v1/bookings", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{bookingNotifierRecord("a"), bookingNotifierRecord("b")});
  });
  awaitTask(list().fetchBookings());

  // A check-in the back end accepted with a reply of no booking: read again by id.
  env.backend.onJson("POST", "/api/v1/bookings/:id/checkin", 200, QJsonObject{{"data", QJsonObject{}}});
  // Answers with the id from the path, so the record read back is that of the booking asked for.
  env.backend.on("GET", "/api/v1/bookings/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(bookingNotifierRecord(QString::fromStdString(r.pathParams.at("id")), "checked_in"));
  });
  const QJsonObject reply = awaitTask(list().checkinBooking(QStringLiteral("b"), QString(), {}, std::nullopt));
  // The caller gets the empty reply as it came, yet the check-in counts as done and one read by id
  // brings the new status into the list.
  EXPECT_TRUE(reply.isEmpty());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/bookings/b"), 1);
  EXPECT_EQ(list().state().status, BookingStatus::success);
  EXPECT_EQ(list().state().bookings.at(1).status, BookingStatusValue::checkedIn);
  // Its reply's booking is taken as it is.
  env.backend.onJson("POST", "/api/v1/bookings/:id/checkin", 200,
                     QJsonObject{{"data", QJsonObject{{"booking", bookingNotifierRecord("a", "checked_in")}}}});
  (void)awaitTask(list().checkinBooking(QStringLiteral("a"), QString(), {}, std::nullopt));
  // The reply held the booking, so no extra read is made.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/bookings/a"), 0);
  EXPECT_EQ(list().state().bookings.at(0).status, BookingStatusValue::checkedIn);
  // A refused one fails with the server's text.
  env.backend.onJson("POST", "/api/v1/bookings/:id/checkin", 400, QJsonObject{{"message", "Room is not ready"}});
  // The failure reaches the caller as an exception and is also kept in the state, where a screen
  // can show its text.
  EXPECT_ANY_THROW((void)awaitTask(list().checkinBooking(QStringLiteral("a"), QString(), {}, std::nullopt)));
  EXPECT_EQ(list().state().status, BookingStatus::error);
  EXPECT_EQ(list().state().errorMessage, std::optional<QString>("Room is not ready"));

  // A status change keeps the load status; a deletion of an id not held changes nothing.
  env.backend.on("PATCH", "/api/v1/bookings/:id/status", [](const RecordedRequest&) {
    return ScriptedResponse::data(bookingNotifierRecord("a", "completed"));
  });
  (void)awaitTask(list().updateStatus(QStringLiteral("a"), QStringLiteral("completed")));
  EXPECT_EQ(list().state().bookings.at(0).status, BookingStatusValue::completed);
  // The error is still the one from the refused check-in; the status change updated the booking
  // without touching it.
  EXPECT_EQ(list().state().status, BookingStatus::error);
  env.backend.onJson("DELETE", "/api/v1/bookings/:id", 200, QJsonObject{{"data", QJsonObject{}}});
  awaitTask(list().deleteBooking(QStringLiteral("zz")));
  // The back end accepted the deletion of "zz", but the list does not hold that id, so both
  // bookings stay.
  EXPECT_EQ(heldIds(), (QStringList{"a", "b"}));
  awaitTask(list().deleteBooking(QStringLiteral("a")));
  EXPECT_EQ(heldIds(), QStringList{"b"});

  // A created booking: the list is read again under its filters.
  env.backend.on("POST", "/api/v1/bookings",
                 [](const RecordedRequest&) { return ScriptedResponse::data(bookingNotifierRecord("c")); });
  // Counted here because the list has been read before; the creation must add exactly one read.
  const int before = gets();
  EXPECT_EQ(awaitTask(list().createBooking(BookingModel())).id, "c");
  EXPECT_EQ(gets(), before + 1);
  // The creation replaces the error that had stood since the refused check-in.
  EXPECT_EQ(list().state().status, BookingStatus::success);
}

// First the configuration when loading fails, when it succeeds and when a save is refused; then a
// sign-out with a list, a filter, a configuration and a history all in place.
TEST_F(BookingNotifierTest, TheConfigurationAndASignOutEmptiesEverything) {
  env.backend.onJson("GET", "/api/v1/bookings/settings/booking-config", 500, QJsonObject{{"message", "Down"}});
  awaitTask(list().fetchBookingConfig());
  EXPECT_FALSE(list().state().activeConfig.has_value());
  EXPECT_EQ(list().state().errorMessage, std::optional<QString>("Down"));
  // Without a configuration the list still offers two categories, so a failed load does not leave
  // the user with nothing to choose.
  EXPECT_EQ(list().state().offeredCategories(), (QStringList{"service_appointment", "hotel_room"}));
  env.backend.onJson("GET", "/api/v1/bookings/settings/booking-config", 200,
                     QJsonObject{{"data", QJsonObject{{"enabled", true}, {"categories", QJsonArray{"consultation"}}}}});
  awaitTask(list().fetchBookingConfig());
  EXPECT_EQ(list().state().offeredCategories(), QStringList{"consultation"});
  env.backend.onJson("PUT", "/api/v1/bookings/settings/booking-config", 500, QJsonObject{{"message", "Refused"}});
  BookingConfigModel off;
  // The refusal is thrown to the caller, and the new configuration is not put in place before the
  // server accepts it.
  EXPECT_ANY_THROW(awaitTask(list().updateBookingConfig(off)));
  EXPECT_EQ(list().state().offeredCategories(), QStringList{"consultation"}) << "a refused save keeps the held one";

  env.backend.on("GET", "/api/v1/bookings",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{bookingNotifierRecord("a")}); });
  env.backend.onJson("GET", "/api/v1/bookings/:id/history", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "h1"}, {"action", "CREATED"}}}}});
  BookingFilters f;
  // Sets a customer filter so that the empty customerId after the sign-out proves a reset.
  f.customerId = QStringLiteral("cust-demo-7");
  awaitTask(list().applyFilters(f));
  const auto& history = bookingHistoryProvider(QStringLiteral("a"));
  // Reading the provider creates it and starts its load. The history must be in before the
  // sign-out, or there would be nothing to let go.
  ASSERT_TRUE(testui::waitUntil([&] { return env.container->read(history).state().hasValue(); }));

  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(list().state().bookings.isEmpty());
  EXPECT_EQ(list().state().customerId, "");
  EXPECT_FALSE(list().state().activeConfig.has_value());
  EXPECT_EQ(list().state().status, BookingStatus::initial);
  // Asks whether the provider exists instead of reading it, because a read would create it again.
  EXPECT_FALSE(env.container->exists(history)) << "the previous business's history is let go";
}

}  // namespace
