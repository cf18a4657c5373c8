// The appointment records and their client, from recorded replies of the back
// end: how an appointment and a change-log entry are read (the shapes a
// customer, an assignee and a linked record come in, the strict keys), what is
// written back and sent, and the list shapes the client accepts.

#include "features/appointments/data/models/appointment_model.h"
#include "features/appointments/domain/appointment_repository.h"

#include "core/utils/duration_label.h"
#include "core/utils/json_reader.h"
#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Text that does not parse gives an empty object and no error, so a typing slip in a literal shows
// up as default values in the model.
QJsonObject appointmentRecordsJson(const char* text) { return QJsonDocument::fromJson(text).object(); }

// One appointment as the back end lists it, populated.
const char* const kRecordedAppointment = R"({
  "_id": "apt-1", "appointmentNumber": "APT-0004",
  "customerId": {"_id": "cust-demo-1", "customerName": "Nimal Perera", "phone": "+94771234567"},
  "title": "Tablet charging port repair", "description": "",
  "appointmentDate": "2025-03-14T08:30:00.000Z", "durationMinutes": 45.9,
  "status": "pending", "type": "repair_visit",
  "assignedTo": {"id": "64a1", "name": "Demo Owner"},
  "linkedInvoiceId": {"_id": "inv-demo-1", "invoiceNumber": "INV-0001"},
  "linkedRepairId": "rep-9",
  "createdBy": {"_id": "64a1", "fullName": "Demo Owner"},
  "isActive": true, "createdAt": "not a date"
})";

TEST(AppointmentModel, ReadsTheRecordedShapes) {
  const AppointmentModel a = AppointmentModel::fromJson(appointmentRecordsJson(kRecordedAppointment));
  EXPECT_EQ(a.id, "apt-1");
  ASSERT_TRUE(a.customer.has_value());
  EXPECT_EQ(a.customer->customerName, "Nimal Perera");
  EXPECT_EQ(a.customerId, std::optional<QString>("cust-demo-1"));
  EXPECT_EQ(a.appointmentDate, QDateTime(QDate(2025, 3, 14), QTime(8, 30), Qt::UTC));
  // The fraction is cut off, not rounded: 45.9 gives 45, where rounding would give 46.
  EXPECT_EQ(a.durationMinutes, 45);
  EXPECT_EQ(a.durationLabel(), "45 min");
  // Outside the tables: kept and shown as sent.
  EXPECT_EQ(a.status.wire(), "pending");
  EXPECT_EQ(a.statusLabel(), "pending");
  EXPECT_EQ(a.typeLabel(), "repair_visit");
  // "name" without "fullName", "id" without "_id".
  EXPECT_EQ(a.assignedTo, std::optional<QString>("64a1"));
  EXPECT_EQ(a.assignedToName, std::optional<QString>("Demo Owner"));
  // A populated link yields both id and number, while the repair link below is a plain string and
  // yields the id with no number.
  EXPECT_EQ(a.linkedInvoiceId, std::optional<QString>("inv-demo-1"));
  EXPECT_EQ(a.linkedInvoiceNumber, std::optional<QString>("INV-0001"));
  EXPECT_EQ(a.linkedRepairId, std::optional<QString>("rep-9"));
  EXPECT_FALSE(a.linkedRepairNumber.has_value());
  EXPECT_EQ(a.createdByName, std::optional<QString>("Demo Owner"));
  // The creation time is read leniently, in contrast to appointmentDate, where unreadable text
  // throws.
  EXPECT_FALSE(a.createdAt.has_value()) << "an unreadable creation time is simply none";

  // The shapes "customerId" comes in.
  const AppointmentModel byText = AppointmentModel::fromJson(QJsonObject{{"customerId", "cust-7"}});
  // A plain string fills the id but makes no customer, so code that shows a customer's name has to
  // cope with an id that stands alone.
  EXPECT_EQ(byText.customerId, std::optional<QString>("cust-7"));
  EXPECT_FALSE(byText.customer.has_value());
  // A number is neither an id string nor a populated object. It reads as no customer at all and
  // does not throw, so this key is not one of the strict ones.
  const AppointmentModel byNumber = AppointmentModel::fromJson(QJsonObject{{"customerId", 7}});
  EXPECT_FALSE(byNumber.customerId.has_value());
  EXPECT_FALSE(byNumber.customer.has_value());

  // Defaults of a bare record; a date without a zone is Sri Lanka wall-clock time.
  const AppointmentModel bare = AppointmentModel::fromJson(QJsonObject{{"appointmentDate", "2025-03-14T09:00:00"}});
  EXPECT_EQ(bare.durationMinutes, 30);
  EXPECT_EQ(bare.durationLabel(), "30 min");
  EXPECT_EQ(bare.status, AppointmentStatusValue::scheduled);
  EXPECT_EQ(bare.type, "service");
  EXPECT_TRUE(bare.isActive);
  // Sri Lanka is five and a half hours ahead of UTC, so 09:00 there is 03:30 UTC.
  EXPECT_EQ(bare.appointmentDate.toUTC(), QDateTime(QDate(2025, 3, 14), QTime(3, 30), Qt::UTC));
}

TEST(AppointmentModel, LabelsAndTheStrictKeys) {
  struct Length {
    int minutes;
    const char* label;
  };
  // Below 60 the label is in minutes alone; from 60 on, whole hours come first and a remainder of
  // zero is dropped. So 120 gives "2h", while 125 = 2 × 60 + 5 gives "2h 5min".
  for (const Length& l : {Length{0, "0 min"}, Length{45, "45 min"}, Length{60, "1h"}, Length{90, "1h 30min"},
                          Length{120, "2h"}, Length{125, "2h 5min"}}) {
    EXPECT_EQ(durationLabel(l.minutes), l.label) << l.minutes;
  }
  // The keys are the lower-case wire values. The last row is already capitalised and comes back
  // unchanged.
  const char* const statuses[][2] = {{"scheduled", "Scheduled"}, {"confirmed", "Confirmed"},
                                     {"completed", "Completed"}, {"cancelled", "Cancelled"},
                                     {"no_show", "No Show"},     {"Confirmed", "Confirmed"}};
  for (const auto& [status, label] : statuses) EXPECT_EQ(AppointmentModel::statusLabelOf(status), label) << status;
  AppointmentModel followUp;
  followUp.type = QStringLiteral("follow_up");
  EXPECT_EQ(followUp.typeLabel(), "Follow-Up");

  // Each record holds a single wrong value: text for a boolean, text for a number, a day-first
  // date, and a boolean for a date. The absent keys are not what throws, since a record with
  // nothing but a customerId is read without complaint in the test above.
  const QList<QJsonObject> wrong{QJsonObject{{"isActive", "yes"}}, QJsonObject{{"durationMinutes", "45"}},
                                 QJsonObject{{"appointmentDate", "14/03/2025"}},
                                 QJsonObject{{"appointmentDate", true}}};
  for (const QJsonObject& json : wrong) {
    // The loop has one expectation for several records, so the trace adds the record at hand to a
    // failure message.
    SCOPED_TRACE(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)AppointmentModel::fromJson(json), JsonReadError);
  }
}

TEST(AppointmentModel, WritesItsFifteenKeysAndTheCreateBodyLeavesOutWhatIsEmpty) {
  AppointmentModel a = AppointmentModel::fromJson(appointmentRecordsJson(kRecordedAppointment));
  // Compared as text, so the order of the keys counts as well as their values. The populated
  // customer, assignee and invoice shrink to their ids, absent values are written as null, and the
  // creator and creation time are not written at all.
  EXPECT_EQ(a.toJson().toJson(),
            R"({"_id":"apt-1","appointmentNumber":"APT-0004","customerId":"cust-demo-1",)"
            R"("title":"Tablet charging port repair","description":"","appointmentDate":"2025-03-14T08:30:00.000Z",)"
            R"("durationMinutes":45,"status":"pending","type":"repair_visit","assignedTo":"64a1",)"
            R"("linkedRepairId":"rep-9","linkedInvoiceId":"inv-demo-1","linkedQuotationId":null,"notes":null,)"
            R"("isActive":true})");

  AppointmentModel fresh;
  fresh.title = QStringLiteral("Router setup");
  // The offset is in seconds: 19800 is 5 h 30 min, so 09:00 is written as 03:30 in UTC.
  fresh.appointmentDate = QDateTime(QDate(2025, 3, 14), QTime(9, 0), Qt::OffsetFromUTC, 19800);
  // Assigned an empty string on purpose: the body below has no "notes" key, so empty text is left
  // out just like a value never set.
  fresh.notes = QString();
  // Duration, status and type were not assigned above, so 30, "scheduled" and "service" are the
  // model's own defaults. Unlike toJson, this body has no id, no isActive and no nulls.
  EXPECT_EQ(AppointmentRepository::createBody(fresh).toJson(),
            R"({"title":"Router setup","appointmentDate":"2025-03-14T03:30:00.000Z","durationMinutes":30,)"
            R"("status":"scheduled","type":"service"})");
  fresh.customerId = QStringLiteral("cust-demo-1");
  fresh.description = QStringLiteral("Two access points");
  fresh.notes = QStringLiteral("Gate code 4411");
  fresh.linkedQuotationId = QStringLiteral("qt-3");
  // The five fixed keys keep their places, and the optional ones follow them once they have a
  // value.
  EXPECT_EQ(AppointmentRepository::createBody(fresh).toJson(),
            R"({"title":"Router setup","appointmentDate":"2025-03-14T03:30:00.000Z","durationMinutes":30,)"
            R"("status":"scheduled","type":"service","customerId":"cust-demo-1","description":"Two access points",)"
            R"("notes":"Gate code 4411","linkedQuotationId":"qt-3"})");
}

TEST(AppointmentHistoryModel, TheUserIsNamedOnlyByAPopulatedName) {
  // A null user stands for an entry with no "userId" key; the loop below leaves the key out in
  // that case.
  struct Case {
    QJsonValue user;
    const char* name;
  };
  // "fullName" is looked at first, and "name" counts only when "fullName" is absent. In the fourth
  // row "fullName" is there but empty, so the result is "Staff" and not "Kasun". A bare id names
  // nobody either.
  const Case cases[] = {{QJsonValue("64a1"), "Staff"},
                        {QJsonObject{{"fullName", "Kumari Silva"}}, "Kumari Silva"},
                        {QJsonObject{{"name", "Kasun"}}, "Kasun"},
                        {QJsonObject{{"fullName", ""}, {"name", "Kasun"}}, "Staff"},
                        {QJsonValue(), "Staff"}};
  for (const Case& c : cases) {
    QJsonObject entry{{"_id", "h1"}, {"createdAt", "2025-03-14T08:30:00Z"}};
    if (!c.user.isNull()) entry.insert("userId", c.user);
    const AppointmentHistoryModel h = AppointmentHistoryModel::fromJson(entry);
    EXPECT_EQ(h.userName, c.name) << QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
    // None of these entries carries an action, so this is the default for a missing one.
    EXPECT_EQ(h.action, "UPDATED");
  }
  // A change-log entry is strict about its time where an appointment's createdAt is not. Leaving
  // the key out is accepted, as the history replies in the repository test do.
  EXPECT_THROW((void)AppointmentHistoryModel::fromJson(QJsonObject{{"createdAt", "yesterday"}}), JsonReadError);
}

class AppointmentRepositoryTest : public ::testing::Test {
 protected:
  testscope::BackendScope env{QStringLiteral("appointments-repo")};
  // The client is used without the list notifier in between, so results and exceptions reach the
  // test as the client gives them.
  AppointmentRepository& repo() { return env.container->read(appointmentRepositoryProvider); }
};

TEST_F(AppointmentRepositoryTest, ListShapesPathsAndBodies) {
  struct Shape {
    const char* reply;
    qsizetype count;
  };
  // A list is taken from "data" itself or from "data"."docs". Whatever else stands there, such as
  // a null, a number or an object with another key, counts as an empty page and does not throw.
  const Shape shapes[] = {{R"({"data":[{"_id":"a"},{"_id":"b"}]})", 2},
                          {R"({"data":{"docs":[{"_id":"a"}],"totalDocs":1}})", 1},
                          {R"({"data":{"docs":null}})", 0},
                          {R"({"data":5})", 0},
                          {R"({"data":{"items":[{"_id":"a"}]}})", 0}};
  // Page and limit are not set here, so the page=1 and limit=20 in the query checked below are the
  // defaults of this type.
  PagedListQuery query;
  query.sortBy = QStringLiteral("oldest");
  query.customerId = QStringLiteral("cust-demo-1");
  for (const Shape& s : shapes) {
    env.backend.onJson("GET", "/api/v1/appointments", 200, QJsonDocument::fromJson(s.reply).object());
    EXPECT_EQ(awaitTask(repo().getAppointments(query)).size(), s.count) << s.reply;
  }
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/appointments").back().query,
            "page=1&limit=20&sortBy=oldest&customerId=cust-demo-1");
  // An entry of the wrong shape fails the whole page.
  env.backend.onJson("GET", "/api/v1/appointments", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "a"}}, QJsonObject{{"isActive", "yes"}}}}});
  // The first entry is readable, yet no partial list comes back. A caller gets either the full
  // page or the exception, in contrast to the tolerant reading of the surrounding list above.
  EXPECT_THROW((void)awaitTask(repo().getAppointments(query)), JsonReadError);

  // Ids are one path segment each.
  env.backend.on("PATCH", "/api/v1/appointments/:id/status", [](const RecordedRequest& r) {
    // Echoes the id from the path and the status from the body, so the model returned reflects
    // what was really sent.
    return ScriptedResponse::data(QJsonObject{{"_id", QString::fromStdString(r.pathParams.at("id"))},
                                              {"status", r.json().toObject().value("status")}});
  });
  // The blank in the id is deliberate. It must travel as %20 inside a single segment; the request
  // is then looked up by its decoded path and the encoding is checked on the raw one.
  const AppointmentModel changed = awaitTask(repo().updateStatus(QStringLiteral("apt 1"), QStringLiteral("confirmed")));
  EXPECT_EQ(changed.status, AppointmentStatusValue::confirmed);
  const RecordedRequest patch = env.backend.requestsTo("PATCH", "/api/v1/appointments/apt 1/status").back();
  EXPECT_EQ(patch.rawPath, "/api/v1/appointments/apt%201/status");
  EXPECT_EQ(patch.body, R"({"status":"confirmed"})");

  // A PUT sends the changes as given; the share link comes from "data"."shareUrl".
  env.backend.on("PUT", "/api/v1/appointments/:id", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"_id", "a"}});
  });
  OrderedJson changes = OrderedJson::object();
  changes.insert(QStringLiteral("linkedInvoiceId"), QStringLiteral("inv-9"));
  // A default value is written as null, so this key is sent as an explicit null. The create body
  // leaves empty notes out, but an update must pass on every key it was given.
  changes.insert(QStringLiteral("notes"), OrderedJson());
  (void)awaitTask(repo().updateAppointment(QStringLiteral("a"), changes));
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/appointments/a").back().body,
            R"({"linkedInvoiceId":"inv-9","notes":null})");
  env.backend.onJson("POST", "/api/v1/appointments/:id/share", 200,
                     QJsonObject{{"data", QJsonObject{{"shareUrl", "https://share.kavori.app/a/a"}}}});
  EXPECT_EQ(awaitTask(repo().shareAppointment(QStringLiteral("a"))), "https://share.kavori.app/a/a");
  // The caller gives no expiry; the client fills in the 30 days itself.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/appointments/a/share").back().body, R"({"expiresInDays":30})");
  env.backend.onJson("POST", "/api/v1/appointments/:id/share", 200,
                     QJsonObject{{"data", QJsonObject{{"shareUrl", 5}}}});
  // The reply has status 200, but a link that is not text still has to fail, or the caller would
  // go on to share something unusable.
  EXPECT_THROW((void)awaitTask(repo().shareAppointment(QStringLiteral("a"))), std::runtime_error);

  // The history in the reply's order; a null list holds none.
  env.backend.onJson("GET", "/api/v1/appointments/:id/history", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "h2"}, {"action", "STATUS_CHANGED"}},
                                                     QJsonObject{{"_id", "h1"}, {"action", "CREATED"}}}}});
  const QList<AppointmentHistoryModel> history = awaitTask(repo().getAppointmentHistory(QStringLiteral("a")));
  ASSERT_EQ(history.size(), 2);
  // The newer id comes first because the reply had it first; the client does no sorting of its
  // own.
  EXPECT_EQ(history.at(0).action, "STATUS_CHANGED");
  env.backend.onJson("GET", "/api/v1/appointments/:id/history", 200, QJsonObject{{"data", QJsonValue()}});
  EXPECT_TRUE(awaitTask(repo().getAppointmentHistory(QStringLiteral("a"))).isEmpty());
}

}  // namespace
