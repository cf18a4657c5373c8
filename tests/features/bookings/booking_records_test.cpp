// The booking records and their client, from recorded replies of the back end:
// how a booking, a history entry and the configuration are read (the shapes a
// customer and a linked record come in, the strict keys), what is written back
// and sent, and the reply shapes the client accepts.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/domain/booking_repository.h"

#include "core/utils/json_reader.h"
#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// Checks how bookings, history entries and the configuration are read from JSON, written back and
// sent. The model tests parse a reply with fromJson and compare toJson as exact text, so the order
// of the keys counts as well as their values. The repository tests register a scripted reply
// first, then await the call, and then read the recorded request for its path, query and body.
// Reading is lenient for some fields and strict for others: a wrong type either falls back to a
// default or throws JsonReadError.
QJsonObject bookingRecordsJson(const char* text) { return QJsonDocument::fromJson(text).object(); }

// One hotel stay as the back end lists it, populated.
const char* const kRecordedBooking = R"({
  "id": "bk-1", "bookingNumber": "BK-0001", "bookingCategory": "hotel_room",
  "customerId": {"_id": "cust-demo-7", "customerName": "Johan Lindqvist", "phone": "+46701234567"},
  "title": "Room 201 Stay", "startDateTime": "2025-03-14T08:30:00.000Z", "endDateTime": "2025-03-17T05:30:00Z",
  "durationMinutes": 90.0, "status": "on_hold", "resourceId": "room-201", "resourceType": "Room",
  "resourceName": "Room 201", "resourceIds": ["room-201", 202], "resourceNames": ["Room 201"],
  "assignedTo": {"id": "64a1", "name": "Demo Owner"},
  "linkedInvoiceId": {"_id": "inv-demo-1", "invoiceNumber": "INV-0001"}, "linkedQuotationId": "",
  "linkedRepairId": 5, "groupCode": "GRP-0001", "bookingDetails": {"adults": 2, "children": 1},
  "isActive": true, "businessId": "biz-1", "createdAt": "2025-03-01T00:00:00Z"
})";

// One fully filled record and one nearly empty record go through the same reader. The first shows
// which shapes are accepted, the second which defaults fill the gaps, and the list at the end
// shows which wrong types are refused.
TEST(BookingModel, ReadsTheRecordedShapesAndWritesTheTwentyKeys) {
  const BookingModel b = BookingModel::fromJson(bookingRecordsJson(kRecordedBooking));
  EXPECT_EQ(b.id, "bk-1") << "\"id\" without \"_id\"";
  ASSERT_TRUE(b.customer.has_value());
  EXPECT_EQ(b.customer->customerName, "Johan Lindqvist");
  // The populated customer gives both values: the object itself, and its "_id" as the plain id
  // that toJson sends back.
  EXPECT_EQ(b.customerId, std::optional<QString>("cust-demo-7"));
  EXPECT_EQ(b.durationMinutes, 90);
  EXPECT_EQ(b.status.wire(), "on_hold") << "a status outside the table is kept";
  // The number 202 inside the list is turned into the text "202". A list that is not an array at
  // all is refused further down.
  EXPECT_EQ(b.resourceIds, std::optional<QStringList>({"room-201", "202"}));
  EXPECT_EQ(b.assignedTo, std::optional<QString>("64a1"));
  // The number 5 is dropped on reading, so toJson writes null for the repair. The empty quotation
  // id is kept, and is written back as an empty text.
  EXPECT_FALSE(b.linkedRepairId.has_value()) << "a number is no link";
  EXPECT_EQ(b.bookingDetails.value("adults").toInt(), 2);
  // The invoice under its number; an empty quotation id lists nothing.
  EXPECT_EQ(b.linkedDocuments(), (QList<BookingLinkedDocument>{{QStringLiteral("Invoice"), QStringLiteral("inv-demo-1"),
                                                                QStringLiteral("INV-0001")}}));
  // Works on a copy, because b is still compared in full below. Without the invoice's number the
  // entry falls back to its label, so docNumber reads "Invoice" and not "inv-demo-1".
  BookingModel byId = b;
  byId.linkedInvoiceNumber.reset();
  EXPECT_EQ(byId.linkedDocuments().at(0).docNumber, "Invoice");

  // The record has neither a description nor notes, yet they are written differently: an empty
  // text for the first, null for the second. Its end time "05:30:00Z" gains milliseconds. The id,
  // booking number, isActive, business id and creation time are read but not sent.
  EXPECT_EQ(b.toJson().toJson(),
            R"({"bookingCategory":"hotel_room","customerId":"cust-demo-7","title":"Room 201 Stay","description":"",)"
            R"("startDateTime":"2025-03-14T08:30:00.000Z","endDateTime":"2025-03-17T05:30:00.000Z",)"
            R"("durationMinutes":90,"status":"on_hold","resourceId":"room-201","resourceIds":["room-201","202"],)"
            R"("resourceNames":["Room 201"],"resourceType":"Room","resourceName":"Room 201","assignedTo":"64a1",)"
            R"("linkedRepairId":null,"linkedInvoiceId":"inv-demo-1","linkedQuotationId":"","notes":null,)"
            R"("groupCode":"GRP-0001","bookingDetails":{"adults":2,"children":1}})");

  // A customer by its id alone is sent as that id; a bare record's defaults,
  // its times without a zone in Sri Lanka time.
  const BookingModel bare = BookingModel::fromJson(QJsonObject{
      {"_id", "bk-2"}, {"customerId", "cust-demo-1"}, {"startDateTime", "2025-03-14T09:00:00"}, {"bookingDetails", 3}});
  EXPECT_EQ(bare.customerId, std::optional<QString>("cust-demo-1"));
  EXPECT_FALSE(bare.customer.has_value());
  EXPECT_EQ(bare.durationMinutes, 60);
  EXPECT_EQ(bare.bookingCategory, "service_appointment");
  EXPECT_EQ(bare.status, BookingStatusValue::scheduled);
  EXPECT_TRUE(bare.isActive);
  // bookingDetails holds the number 3 here. Unlike the fields in the list below, this one gives an
  // empty object instead of an error.
  EXPECT_TRUE(bare.bookingDetails.isEmpty());
  // 09:00 without a zone is read at UTC+5:30, which makes it 03:30 UTC, whatever zone the machine
  // runs in.
  EXPECT_EQ(bare.startDateTime.toUTC(), QDateTime(QDate(2025, 3, 14), QTime(3, 30), Qt::UTC));
  // secsTo counts from the end time to now, so an end one hour ahead gives about -3600. Adding
  // 3600 leaves nearly 0, and up to 60 seconds of drift are allowed for a slow run.
  EXPECT_LE(std::abs(bare.endDateTime.secsTo(QDateTime::currentDateTimeUtc()) + 3600), 60) << "now plus an hour";
  EXPECT_TRUE(bare.toJson().toJson().contains(R"("customerId":"cust-demo-1")"));
  // An array is neither an id nor a record, so the booking is read without a customer and nothing
  // is thrown.
  EXPECT_FALSE(BookingModel::fromJson(QJsonObject{{"customerId", QJsonArray{}}}).customerId.has_value());

  // Values of the wrong type in these fields stop the reading. A text "45" is not converted to a
  // number, and a lone "room-201" is not wrapped into a list.
  const QList<QJsonObject> wrong{QJsonObject{{"isActive", "yes"}},
                                 QJsonObject{{"durationMinutes", "45"}},
                                 QJsonObject{{"startDateTime", "14/03/2025"}},
                                 QJsonObject{{"endDateTime", true}},
                                 QJsonObject{{"resourceIds", "room-201"}},
                                 QJsonObject{{"resourceNames", 3}}};
  for (const QJsonObject& json : wrong) {
    // Names the record in the failure output, since the expectation below reads the same for each
    // pass.
    SCOPED_TRACE(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)BookingModel::fromJson(json), JsonReadError);
  }
}

// A history entry needs a name to show for its user, and the configuration needs a clear yes. Both
// are tested with the loose shapes a reply may carry.
TEST(BookingModel, HistoryUsersAndTheConfiguration) {
  struct Case {
    QJsonValue user;
    const char* name;
  };
  // A bare id holds no name, so "Staff" stands in, as it does for an object with just an "_id".
  // Either "fullName" or "name" is enough to give a real one.
  const Case cases[] = {{QJsonValue("64a1"), "Staff"},
                        {QJsonObject{{"fullName", "Kumari Silva"}}, "Kumari Silva"},
                        {QJsonObject{{"name", "Kasun"}}, "Kasun"},
                        {QJsonObject{{"_id", "64a1"}}, "Staff"},
                        {QJsonValue(), "Staff"}};
  for (const Case& c : cases) {
    QJsonObject entry{{"_id", "h1"}, {"createdAt", "2025-03-14T08:30:00Z"}};
    // A null user in the table means the key is left out of the entry, not that it is sent as
    // null.
    if (!c.user.isNull()) entry.insert("userId", c.user);
    const BookingHistoryModel h = BookingHistoryModel::fromJson(entry);
    EXPECT_EQ(h.user, c.name) << QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
    // The entries carry no action, so this is the default.
    EXPECT_EQ(h.action, "UPDATED");
  }
  // An unreadable time is an error here, while a missing action or user is not.
  EXPECT_THROW((void)BookingHistoryModel::fromJson(QJsonObject{{"createdAt", "yesterday"}}), JsonReadError);

  // Only the JSON value true enables; the categories keep their order.
  struct Config {
    const char* json;
    bool enabled;
  };
  // The text "true" and the number 1 both read as off, and so does a missing key. A loose
  // conversion would switch bookings on by mistake.
  for (const Config& c :
       {Config{R"({"enabled":true,"categories":["consultation","hotel_room"]})", true},
        Config{R"({"enabled":"true"})", false}, Config{R"({"enabled":1})", false}, Config{R"({})", false}}) {
    EXPECT_EQ(BookingConfigModel::fromJson(bookingRecordsJson(c.json)).enabled, c.enabled) << c.json;
  }
  const BookingConfigModel config = BookingConfigModel::fromJson(
      bookingRecordsJson(R"({"enabled":true,"categories":["consultation","hotel_room"]})"));
  EXPECT_EQ(config.toJson().toJson(), R"({"enabled":true,"categories":["consultation","hotel_room"]})");
  // The categories are strict where "enabled" is lenient: a single text in place of the list
  // throws.
  EXPECT_THROW((void)BookingConfigModel::fromJson(bookingRecordsJson(R"({"categories":"hotel_room"})")), JsonReadError);
}

// GoogleTest builds a new fixture object for each test, so replies registered and requests
// recorded in one test are not seen by the next.
class BookingRepositoryTest : public ::testing::Test {
 protected:
  testscope::BackendScope env{QStringLiteral("bookings-repo")};
  // Read from the container of the scope, so its calls reach env.backend and can be looked up
  // there afterwards.
  BookingRepository& repo() { return env.container->read(bookingRepositoryProvider); }
};

// Follows the list call and the create call through the reply shapes they accept, and through
// those they answer with an error.
TEST_F(BookingRepositoryTest, ListShapesQueriesAndTheCreateReply) {
  struct Shape {
    const char* reply;
    qsizetype count;
  };
  // Records are found directly under "data" or under "data.docs". Under another name such as
  // "items" they are not looked for, and null or a number counts as an empty page rather than as a
  // failure.
  const Shape shapes[] = {{R"({"data":[{"_id":"a"},{"_id":"b"}]})", 2},
                          {R"({"data":{"docs":[{"_id":"a"}],"total":1}})", 1},
                          {R"({"data":{"docs":null,"total":0}})", 0},
                          {R"({"data":{"items":[{"_id":"a"}]}})", 0},
                          {R"({"data":5})", 0}};
  for (const Shape& s : shapes) {
    // Registering the same method and path again replaces the reply before it, which is what lets
    // one loop go through the shapes.
    env.backend.onJson("GET", "/api/v1/bookings", 200, QJsonDocument::fromJson(s.reply).object());
    EXPECT_EQ(awaitTask(repo().getBookings(BookingListQuery())).size(), s.count) << s.reply;
  }
  // The query of an untouched BookingListQuery: filters that are not set send no key at all.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/bookings").back().query, "page=1&limit=20&sortBy=oldest");
  BookingListQuery all;
  all.page = 2;
  all.limit = 200;
  all.search = QStringLiteral("room");
  all.status = QStringLiteral("confirmed");
  all.category = QStringLiteral("hotel_room");
  all.dateFrom = QStringLiteral("2025-03-01T00:00:00.000");
  all.dateTo = QStringLiteral("2025-03-31T23:59:59.000");
  all.customerId = QStringLiteral("cust-demo-7");
  all.groupCode = QStringLiteral("GRP-0001");
  all.resourceId = QStringLiteral("room-201");
  QStringList keys;
  // Collects just the keys, in the order params() yields them. The order is part of the check,
  // because the query text above is compared literally.
  for (const auto& [key, value] : all.params()) keys << key;
  EXPECT_EQ(keys, (QStringList{"page", "limit", "sortBy", "search", "status", "category", "dateFrom", "dateTo",
                               "customerId", "groupCode", "resourceId"}));
  // The first record is good and the second has a text for isActive. The good one is not returned
  // alone: the error leaves the whole call.
  env.backend.onJson("GET", "/api/v1/bookings", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "a"}}, QJsonObject{{"isActive", "yes"}}}}});
  EXPECT_THROW((void)awaitTask(repo().getBookings(BookingListQuery())), JsonReadError)
      << "a bad booking fails its page";

  // A group answers with its rooms' bookings: the first is the one made; none fails.
  env.backend.onJson("POST", "/api/v1/bookings", 201,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "g1"}}, QJsonObject{{"_id", "g2"}}}}});
  BookingModel fresh;
  fresh.title = QStringLiteral("Group Stay (2 Rooms)");
  // Two bookings come back and the caller gets the first, "g1".
  EXPECT_EQ(awaitTask(repo().createBooking(fresh)).id, "g1");
  EXPECT_TRUE(env.backend.requestsTo("POST", "/api/v1/bookings").back().body.starts_with(R"({"bookingCategory":)"));
  env.backend.onJson("POST", "/api/v1/bookings", 201, QJsonObject{{"data", QJsonArray{}}});
  // Written as try and catch because the message itself is checked. Reaching ADD_FAILURE means
  // that the call returned a booking after all.
  try {
    (void)awaitTask(repo().createBooking(fresh));
    ADD_FAILURE() << "an empty list is no booking";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No bookings were created.");
  }
}

TEST_F(BookingRepositoryTest, PathsAndBodiesOfTheOtherCalls) {
  // Answers with the id taken from the path, so one handler serves several routes and the reply
  // belongs to the booking asked for.
  const auto echo = [](const RecordedRequest& r) {
    return ScriptedResponse::data(QJsonObject{{"_id", QString::fromStdString(r.pathParams.at("id"))}});
  };
  env.backend.on("PATCH", "/api/v1/bookings/:id/status", echo);
  env.backend.on("POST", "/api/v1/bookings/:id/checkout", echo);
  env.backend.on("POST", "/api/v1/bookings/:id/shift-room", echo);
  // The check-in reply holds the booking beside an invoice, and the repository hands back that
  // object undivided, as the check on "invoice" shows.
  env.backend.onJson("POST", "/api/v1/bookings/:id/checkin", 200,
                     QJsonObject{{"data", QJsonObject{{"booking", QJsonObject{{"_id", "bk 1"}}}, {"invoice", 1}}}});
  env.backend.onJson("POST", "/api/v1/bookings/check-availability", 200,
                     QJsonObject{{"data", QJsonObject{{"available", "true"}}}});
  env.backend.onJson("POST", "/api/v1/bookings/:id/share", 200,
                     QJsonObject{{"data", QJsonObject{{"shareUrl", "https://share.kavori.app/b/bk-1"}}}});
  env.backend.onJson("PUT", "/api/v1/bookings/settings/booking-config", 200,
                     QJsonObject{{"data", QJsonObject{{"enabled", true}, {"categories", QJsonArray{"consultation"}}}}});

  (void)awaitTask(repo().updateStatus(QStringLiteral("bk 1"), QStringLiteral("confirmed")));
  // The id has a space on purpose. The request is looked up by its decoded path, while rawPath
  // keeps what was sent: "bk 1" has to travel as "bk%201".
  const RecordedRequest patch = env.backend.requestsTo("PATCH", "/api/v1/bookings/bk 1/status").back();
  EXPECT_EQ(patch.rawPath, "/api/v1/bookings/bk%201/status");
  EXPECT_EQ(patch.body, R"({"status":"confirmed"})");
  (void)awaitTask(repo().checkoutBooking(QStringLiteral("bk-1"), std::nullopt));
  // Missing remarks are sent as null, whereas the empty reason of the room change below is sent as
  // an empty text.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/bookings/bk-1/checkout").back().body, R"({"remarks":null})");
  (void)awaitTask(repo().shiftRoom(QStringLiteral("bk-1"), QStringLiteral("room-202"), QString()));
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/bookings/bk-1/shift-room").back().body,
            R"({"newRoomId":"room-202","reason":""})");
  const QJsonObject checkin = awaitTask(repo().checkinBooking(QStringLiteral("bk-1"), QStringLiteral("Late arrival"),
                                                              {QJsonObject{{"fullName", "Anna"}}}, std::nullopt));
  EXPECT_EQ(checkin.value("invoice").toInt(), 1) << "the whole reply";
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/bookings/bk-1/checkin").back().body,
            R"({"notes":"Late arrival","additionalGuests":[{"fullName":"Anna"}],"customerId":null})");

  // Text "true" is not available; no excluded booking sends no key.
  EXPECT_FALSE(awaitTask(
      repo().checkAvailability(QStringLiteral("room-201"), QStringLiteral("a"), QStringLiteral("b"), std::nullopt)));
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/bookings/check-availability").back().body,
            R"({"resourceId":"room-201","startDateTime":"a","endDateTime":"b"})");
  EXPECT_EQ(awaitTask(repo().shareBooking(QStringLiteral("bk-1"))), "https://share.kavori.app/b/bk-1");
  // The caller gives no duration; the 30 days come from the client.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/bookings/bk-1/share").back().body, R"({"expiresInDays":30})");
  BookingConfigModel config;
  config.enabled = true;
  config.categories = {QStringLiteral("consultation"), QStringLiteral("hotel_room")};
  // Two categories are sent and one comes back. The result has that one, so it is built from the
  // reply and not from the argument.
  EXPECT_EQ(awaitTask(repo().updateBookingConfig(config)).categories, QStringList{"consultation"});
  EXPECT_EQ(env.backend.requestsTo("PUT", "/api/v1/bookings/settings/booking-config").back().body,
            R"({"enabled":true,"categories":["consultation","hotel_room"]})");
}

}  // namespace
