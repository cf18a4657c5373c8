// The shared appointment list against the test back end: its pages and their
// sizes, the filters it sends, the changes folded into it, the replies it
// drops, and the sign-out that empties it and the change logs.

#include "features/appointments/domain/appointment_repository.h"
#include "features/appointments/presentation/providers/appointment_provider.h"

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

// The id doubles as the title and the date is fixed, so two records differ only in id and status,
// and a list can be checked by its ids alone.
QJsonObject appointmentNotifierRecord(const QString& id, const QString& status = QStringLiteral("scheduled")) {
  return QJsonObject{{"_id", id}, {"title", id}, {"appointmentDate", "2025-03-14T03:30:00.000Z"}, {"status", status}};
}

// Ids are the prefix plus a running index: count 3 with prefix "a" gives a0, a1, a2. A different
// prefix for each page keeps ids distinct across pages.
QJsonArray appointmentNotifierPage(int count, const QString& prefix) {
  QJsonArray out;
  for (int i = 0; i < count; ++i) out.append(appointmentNotifierRecord(prefix + QString::number(i)));
  return out;
}

class AppointmentNotifierTest : public ::testing::Test {
 protected:
  testscope::BackendScope env{QStringLiteral("appointments-list")};
  // Reads the provider on each call, so the tests keep no reference of their own across a
  // sign-out.
  AppointmentNotifier& list() { return env.container->read(appointmentProvider); }
  // Needs at least one recorded GET, since back() on an empty list is undefined. The query is
  // decoded before it is split, so values compare as plain text; a filter value holding an encoded
  // "&" or "=" would be cut in two, and the values used here hold neither.
  QUrlQuery lastQuery() {
    return QUrlQuery(QUrl::fromPercentEncoding(
        QByteArray::fromStdString(env.backend.requestsTo("GET", "/api/v1/appointments").back().query)));
  }
  // Keeps the list's order, so a comparison with it checks position as well as membership.
  QStringList heldIds() {
    QStringList out;
    for (const AppointmentModel& a : list().state().appointments) out << a.id;
    return out;
  }
};

TEST_F(AppointmentNotifierTest, PagesOf20OrOf200InAWindowUntilAnEmptyPage) {
  env.backend.on("GET", "/api/v1/appointments", [](const RecordedRequest& r) {
    // Page 1 answers with a bare array and later pages with an object holding "docs", so one run
    // reads both list shapes.
    if (r.param("page") == "1") return ScriptedResponse::data(appointmentNotifierPage(20, "p1-"));
    return ScriptedResponse::data(QJsonObject{{"docs", QJsonArray{}}});
  });
  awaitTask(list().fetchAppointments());
  // Compared as a whole string, which pins the order of the keys and shows that filters not set
  // are left out.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/appointments").back().query, "page=1&limit=20&sortBy=oldest");
  EXPECT_TRUE(list().state().hasMore);
  EXPECT_EQ(list().state().status, AppointmentStatus::loaded);
  awaitTask(list().fetchNextAppointments());
  EXPECT_EQ(lastQuery().queryItemValue("page"), "2");
  // The page number moves on to 2 although that page was empty, and the 20 records of page 1 stay.
  EXPECT_EQ(list().state().page, 2);
  EXPECT_FALSE(list().state().hasMore);
  EXPECT_EQ(list().state().appointments.size(), 20);
  awaitTask(list().fetchNextAppointments());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/appointments"), 2) << "no more pages: nothing asked";

  // A window: every page asks for 200, with the other filters kept.
  AppointmentFilters f;
  f.searchQuery = QStringLiteral("screen");
  f.customerId = QStringLiteral("cust-demo-1");
  awaitTask(list().applyFilters(f));
  AppointmentFilters window;
  window.dateFrom = QStringLiteral("2025-03-01T00:00:00.000");
  window.dateTo = QStringLiteral("2025-03-31T23:59:59.000");
  // This second filter object sets the dates alone. Search and customer come from the call before,
  // which is what the checks below rely on: fields left unset keep their earlier values.
  awaitTask(list().applyFilters(window));
  EXPECT_EQ(lastQuery().queryItemValue("limit"), "200");
  EXPECT_EQ(lastQuery().queryItemValue("search"), "screen");
  EXPECT_EQ(lastQuery().queryItemValue("customerId"), "cust-demo-1");
  EXPECT_EQ(lastQuery().queryItemValue("dateFrom"), "2025-03-01T00:00:00.000");
  // Takes the place of the first script for this route. The page number serves as the id prefix,
  // so page 1 holds 1-0 to 1-199 and page 2 holds 2-0 to 2-2: 200 + 3 = 203 records once both are
  // in.
  env.backend.on("GET", "/api/v1/appointments", [](const RecordedRequest& r) {
    return ScriptedResponse::data(appointmentNotifierPage(r.param("page") == "1" ? 200 : 3, r.param("page") + "-"));
  });
  awaitTask(list().fetchAppointments());
  awaitTask(list().fetchNextAppointments());
  EXPECT_EQ(lastQuery().queryItemValue("limit"), "200");
  EXPECT_EQ(list().state().appointments.size(), 203);

  // An empty status keeps the rest; the customer page's widening keeps the window.
  AppointmentFilters allStatuses;
  allStatuses.statusFilter = QString();
  awaitTask(list().applyFilters(allStatuses));
  EXPECT_EQ(lastQuery().queryItemValue("search"), "screen");
  EXPECT_EQ(lastQuery().queryItemValue("dateTo"), "2025-03-31T23:59:59.000");
  // Page 2 was the last one loaded, so a 1 here shows that applying filters starts the paging
  // over.
  EXPECT_EQ(lastQuery().queryItemValue("page"), "1");
}

TEST_F(AppointmentNotifierTest, AFailedLoadKeepsTheListAndAnOlderSearchAnsweredLastIsDropped) {
  env.backend.on("GET", "/api/v1/appointments",
                 [](const RecordedRequest&) { return ScriptedResponse::data(appointmentNotifierPage(3, "a")); });
  awaitTask(list().fetchAppointments());
  // The same route now fails after three records are in. The failed load ends in the state and not
  // as an exception: one thrown out of the task would end the test at the next line, as awaitTask
  // passes it on.
  env.backend.onJson("GET", "/api/v1/appointments", 500, QJsonObject{{"message", "Database unavailable"}});
  awaitTask(list().fetchAppointments());
  EXPECT_EQ(list().state().status, AppointmentStatus::error);
  EXPECT_EQ(list().state().errorMessage, std::optional<QString>("Database unavailable"));
  EXPECT_EQ(heldIds(), (QStringList{"a0", "a1", "a2"}));

  // The gate holds back the reply to "scr" alone; a search for "screen" is answered at once. That
  // puts the two replies in the reverse of the order they were asked in.
  auto gate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/appointments", [gate](const RecordedRequest& r) {
    if (r.param("search") == "scr") {
      ScriptedResponse late = ScriptedResponse::data(QJsonArray{appointmentNotifierRecord("old")});
      late.gate = gate;
      return late;
    }
    return ScriptedResponse::data(QJsonArray{appointmentNotifierRecord("new")});
  });
  AppointmentFilters older;
  older.searchQuery = QStringLiteral("scr");
  {
    auto olderLoad = list().applyFilters(older);
    // Makes sure the older request has reached the back end before the newer one starts. Without
    // this wait the two could arrive in either order and the test would prove nothing.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    AppointmentFilters newer;
    newer.searchQuery = QStringLiteral("screen");
    awaitTask(list().applyFilters(newer));
    gate->open();
    // The late reply has to run its full course before the list is checked; otherwise the checks
    // could pass simply because it had not arrived yet.
    awaitTask(std::move(olderLoad));
  }
  // Had the late reply been taken, the list would hold "old" here.
  EXPECT_EQ(heldIds(), QStringList{"new"});
  EXPECT_EQ(list().state().searchQuery, "screen");
}

// The steps build on one list: the creation puts "c" in front, so "a" sits at index 1 and "b" at
// index 2 in the checks that follow. Moving or dropping a step shifts those positions.
TEST_F(AppointmentNotifierTest, ChangesFoldTheAnswerIntoTheList) {
  env.backend.on("GET", "/api/v1/appointments", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{appointmentNotifierRecord("a"), appointmentNotifierRecord("b")});
  });
  awaitTask(list().fetchAppointments());

  // A created appointment comes first, whatever the sort.
  env.backend.on("POST", "/api/v1/appointments", [](const RecordedRequest&) {
    return ScriptedResponse::data(appointmentNotifierRecord("c", "confirmed"));
  });
  AppointmentModel fresh;
  fresh.title = QStringLiteral("c");
  const AppointmentModel created = awaitTask(list().createAppointment(fresh));
  // The model sent carried no id, so this one can only come from the reply.
  EXPECT_EQ(created.id, "c");
  EXPECT_EQ(heldIds(), (QStringList{"c", "a", "b"}));
  EXPECT_EQ(list().state().status, AppointmentStatus::success);

  // A failing status change keeps the list and the status, and reaches the caller.
  env.backend.onJson("PATCH", "/api/v1/appointments/:id/status", 400, QJsonObject{{"message", "Invalid status"}});
  EXPECT_ANY_THROW((void)awaitTask(list().updateStatus(QStringLiteral("a"), QStringLiteral("done"))));
  // Still the success left by the creation. Unlike a failed load, a failed change sets just the
  // message and leaves the status alone.
  EXPECT_EQ(list().state().status, AppointmentStatus::success);
  EXPECT_EQ(list().state().errorMessage, std::optional<QString>("Invalid status"));
  // The record must still show its old status after the refusal, whether or not the list was
  // touched while the request ran.
  EXPECT_EQ(list().state().appointments.at(1).status, AppointmentStatusValue::scheduled);
  env.backend.on("PATCH", "/api/v1/appointments/:id/status", [](const RecordedRequest&) {
    return ScriptedResponse::data(appointmentNotifierRecord("a", "completed"));
  });
  (void)awaitTask(list().updateStatus(QStringLiteral("a"), QStringLiteral("completed")));
  EXPECT_EQ(list().state().appointments.at(1).status, AppointmentStatusValue::completed);

  // A link written back; a deletion of an id not held changes nothing.
  env.backend.on("PUT", "/api/v1/appointments/:id", [](const RecordedRequest&) {
    // The reply is the whole record with the link added, and the check on index 2 shows that the
    // held copy was replaced in place.
    QJsonObject b = appointmentNotifierRecord("b");
    b.insert("linkedInvoiceId", "inv-9");
    return ScriptedResponse::data(b);
  });
  OrderedJson link = OrderedJson::object();
  link.insert(QStringLiteral("linkedInvoiceId"), QStringLiteral("inv-9"));
  (void)awaitTask(list().updateAppointment(QStringLiteral("b"), link));
  EXPECT_EQ(list().state().appointments.at(2).linkedInvoiceId, std::optional<QString>("inv-9"));
  // Answers 200 for whatever id is asked, so deleting "zz" succeeds at the back end and the case
  // tested is a local removal that finds no match.
  env.backend.onJson("DELETE", "/api/v1/appointments/:id", 200, QJsonObject{{"data", QJsonObject{}}});
  awaitTask(list().deleteAppointment(QStringLiteral("zz")));
  EXPECT_EQ(heldIds(), (QStringList{"c", "a", "b"}));
  awaitTask(list().deleteAppointment(QStringLiteral("a")));
  EXPECT_EQ(heldIds(), (QStringList{"c", "b"}));
}

TEST_F(AppointmentNotifierTest, ASignOutEmptiesTheListAndTheChangeLogs) {
  env.backend.on("GET", "/api/v1/appointments", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonArray{appointmentNotifierRecord("a")});
  });
  env.backend.onJson("GET", "/api/v1/appointments/:id/history", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "h1"}, {"action", "CREATED"}}}}});
  AppointmentFilters f;
  f.customerId = QStringLiteral("cust-demo-1");
  // Sets a customer filter along with loading the list, so the empty customerId after the sign-out
  // shows that filters are reset too and not just the records.
  awaitTask(list().applyFilters(f));
  const auto& history = appointmentHistoryProvider(QStringLiteral("a"));
  // Waits until the log has a value; without one there would be nothing for the sign-out to let
  // go.
  ASSERT_TRUE(testui::waitUntil([&] { return env.container->read(history).state().hasValue(); }));

  // Raises the notice directly, with no sign-out request. The checks follow without a wait, so the
  // emptying must be done by the time this call returns.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(list().state().appointments.isEmpty());
  EXPECT_EQ(list().state().customerId, "");
  EXPECT_EQ(list().state().status, AppointmentStatus::initial);
  // Asked through exists() because reading the provider, as done above, is what brings the log in.
  EXPECT_FALSE(env.container->exists(history)) << "the previous business's change log is let go";
}

}  // namespace
