// The room record, the room client, the room list and the room grid holders
// against the test back end: how rooms and grid replies are read, the requests
// sent, how the holders fold replies in, drop stale ones and empty themselves
// at sign-out.

#include "features/bookings/data/models/room_grid_data.h"
#include "features/bookings/data/models/room_model.h"
#include "features/bookings/data/repositories/room_repository.h"
#include "features/bookings/presentation/providers/room_grid_provider.h"
#include "features/bookings/presentation/providers/room_provider.h"

#include "core/providers/sign_out_notice.h"
#include "core/utils/json_reader.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_scope.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using tasktest::awaitTask;

// A room with just enough keys to be told apart. What is left out falls back to the defaults of
// the record, and the name follows from the number.
QJsonObject roomJson(const QString& id, const QString& number, const QString& category = QStringLiteral("standard")) {
  return QJsonObject{{"_id", id}, {"roomNumber", number}, {"roomName", "Room " + number}, {"roomCategory", category}};
}

// The reply is sent only once the gate is opened, so a test can look at the state in between or
// let a later request overtake this one.
ScriptedResponse held(ScriptedResponse response, const std::shared_ptr<ReplyGate>& gate) {
  response.gate = gate;
  return response;
}

// Text fields take a value of another type and turn it into text, while numbers, flags and lists
// must arrive in their own type or the whole room fails to read.
TEST(RoomModel, ReadsTextsOfAnyValueAndFailsOnNumbersSentAsText) {
  const RoomModel empty = RoomModel::fromJson(QJsonObject{});
  // An empty object must read as a default room, so a default changed in the record has to be
  // changed in the reader too.
  EXPECT_EQ(empty, RoomModel{});
  EXPECT_EQ(empty.id, "");
  EXPECT_EQ(empty.roomCategory, "standard");
  EXPECT_EQ(empty.floorNumber, 1);
  EXPECT_EQ(empty.maxOccupancy, 2);
  EXPECT_EQ(empty.bedType, "King");
  EXPECT_EQ(empty.ratePerNight, 0.0);
  EXPECT_EQ(empty.housekeepingStatus, "available");
  EXPECT_TRUE(empty.isActive);
  EXPECT_FALSE(empty.oooFrom || empty.oooTo || empty.oooReason);

  // Each key shows one rule: "_id" wins over "id", fractions are cut towards zero (3.9 becomes 3
  // and -2.7 becomes -2), and a period date that does not parse is dropped without failing the
  // room.
  const RoomModel read = RoomModel::fromJson(QJsonObject{{"_id", "r1"},
                                                         {"id", "other"},
                                                         {"roomNumber", 101},
                                                         {"floorNumber", 3.9},
                                                         {"maxOccupancy", -2.7},
                                                         {"ratePerNight", 120},
                                                         {"amenities", QJsonArray{"WiFi", "Balcony"}},
                                                         {"housekeepingStatus", "Sparkling"},
                                                         {"oooFrom", "not a date"},
                                                         {"oooTo", "2024-05-03T10:00:00Z"},
                                                         {"oooReason", "Water leak"}});
  EXPECT_EQ(read.id, "r1");
  EXPECT_EQ(RoomModel::fromJson(QJsonObject{{"id", "r2"}}).id, "r2");
  EXPECT_EQ(read.roomNumber, "101");
  EXPECT_EQ(read.floorNumber, 3);
  EXPECT_EQ(read.maxOccupancy, -2);
  EXPECT_EQ(read.ratePerNight, 120.0);
  EXPECT_EQ(read.amenities, (QStringList{"WiFi", "Balcony"}));
  // A status the app does not know maps to "other" but keeps its own text, so the value received
  // is not lost.
  EXPECT_EQ(read.housekeepingStatus.value(), HousekeepingStatus::other);
  EXPECT_EQ(read.housekeepingStatus.wire(), "Sparkling");
  EXPECT_FALSE(read.oooFrom.has_value());
  EXPECT_EQ(read.oooTo, QDateTime(QDate(2024, 5, 3), QTime(10, 0), Qt::UTC));

  // Each object has a single wrong field, so each throw can be traced to one rule. A list with one
  // entry of the wrong type fails as well.
  const QList<QJsonObject> wrong{QJsonObject{{"floorNumber", "3"}}, QJsonObject{{"ratePerNight", "120"}},
                                 QJsonObject{{"isActive", "true"}}, QJsonObject{{"amenities", QJsonArray{"WiFi", 5}}},
                                 QJsonObject{{"amenities", "WiFi"}}};
  for (const QJsonObject& json : wrong) {
    SCOPED_TRACE(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)RoomModel::fromJson(json), JsonReadError);
  }
}

// The id is not written, and the period keys appear only once they are set.
TEST(RoomModel, WritesElevenKeysWithoutAPeriodAndThePeriodInUtc) {
  RoomModel room;
  room.id = "r1";
  room.roomNumber = "101";
  room.ratePerNight = 8500;
  // The JSON is compared as text, which fixes the order of the keys as well as their values.
  EXPECT_EQ(room.toJson().toJson(),
            R"({"roomNumber":"101","roomName":"","roomCategory":"standard","floorNumber":1,"maxOccupancy":2,)"
            R"("bedType":"King","ratePerNight":8500,"amenities":[],"description":"",)"
            R"("housekeepingStatus":"available","isActive":true})");
  EXPECT_EQ(room.toJson().keys().size(), 11);

  room.oooReason = "Water leak";
  // 19800 seconds is an offset of five and a half hours, so midnight on 1 May is written as 18:30
  // UTC on 30 April.
  room.oooFrom = QDateTime(QDate(2024, 5, 1), QTime(0, 0), QTimeZone(19800));
  room.oooTo = QDateTime(QDate(2024, 5, 3), QTime(12, 0), Qt::UTC);
  // The three period keys go between the housekeeping status and "isActive", not at the end.
  EXPECT_EQ(room.toJson().keys(), (QStringList{"roomNumber", "roomName", "roomCategory", "floorNumber", "maxOccupancy",
                                               "bedType", "ratePerNight", "amenities", "description",
                                               "housekeepingStatus", "oooReason", "oooFrom", "oooTo", "isActive"}));
  EXPECT_EQ(room.toJson().value("oooFrom").toString(), "2024-04-30T18:30:00.000Z");
  // Writes the room to text and reads it back, which shows that the UTC form keeps the same
  // instant.
  EXPECT_EQ(RoomModel::fromJson(QJsonDocument::fromJson(room.toJson().toJson()).object()).oooTo, room.oooTo);
}

TEST(RoomGridData, ReadsBookingsWithTheirDefaultsInSriLankaTime) {
  // The first booking leaves out its guest and status to show the defaults, and the second leaves
  // out its room and dates.
  const RoomGridData data = RoomGridData::fromJson(
      QJsonObject{{"rooms", QJsonArray{roomJson("r1", "101")}},
                  {"bookings", QJsonArray{QJsonObject{{"_id", "b1"},
                                                      {"resourceId", "r1"},
                                                      {"startDateTime", "2024-05-01T08:30:00Z"},
                                                      {"endDateTime", "2024-05-03T06:00:00.000Z"}},
                                          QJsonObject{{"id", "b2"},
                                                      {"_id", "ignored"},
                                                      {"bookingNumber", 7},
                                                      {"status", "checked_in"},
                                                      {"guestName", "Nimal"}}}}});
  ASSERT_EQ(data.rooms.size(), 1);
  EXPECT_EQ(data.rooms[0].roomNumber, "101");
  ASSERT_EQ(data.bookings.size(), 2);
  const RoomGridBooking& first = data.bookings[0];
  EXPECT_EQ(first.id, "b1");
  EXPECT_EQ(first.guestName, "Guest");
  EXPECT_EQ(first.status, "scheduled");
  EXPECT_EQ(first.resourceId, "r1");
  // 08:30 UTC is 14:00 in Sri Lanka. The stored time itself is in that zone, so its date and time
  // can be shown directly, and the UTC comparison below proves that the instant did not move.
  EXPECT_EQ(first.startDateTime.time(), QTime(14, 0));
  EXPECT_EQ(first.startDateTime.date(), QDate(2024, 5, 1));
  EXPECT_EQ(first.startDateTime.toUTC(), QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC));
  const RoomGridBooking& second = data.bookings[1];
  // Here "id" wins over "_id", the reverse of the rule for rooms.
  EXPECT_EQ(second.id, "b2");
  EXPECT_EQ(second.bookingNumber, "7");
  // A missing room stays unset and does not become an empty text.
  EXPECT_FALSE(second.resourceId.has_value());
  EXPECT_EQ(second.guestName, "Nimal");

  EXPECT_TRUE(RoomGridData::fromJson(QJsonObject{}).rooms.isEmpty());
  // One bad entry fails the whole reply. A start date that cannot be read is an error here, unlike
  // the out-of-order dates of a room, and an error inside a room is passed on.
  const QList<QJsonObject> wrong{QJsonObject{{"rooms", QJsonObject{}}}, QJsonObject{{"bookings", QJsonArray{5}}},
                                 QJsonObject{{"bookings", QJsonArray{QJsonObject{{"startDateTime", "yesterday"}}}}},
                                 QJsonObject{{"rooms", QJsonArray{QJsonObject{{"floorNumber", "2"}}}}}};
  for (const QJsonObject& json : wrong) {
    SCOPED_TRACE(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    EXPECT_THROW((void)RoomGridData::fromJson(json), JsonReadError);
  }
}

// The holders and the client come from one container and talk to one test back end, both made anew
// for each test. The accessors read through the container on each call, so a check after a change
// sees the current holder.
class RoomHoldersTest : public ::testing::Test {
 protected:
  testscope::BackendScope env{QStringLiteral("rooms-store")};
  RoomNotifier& rooms() { return env.container->read(roomProvider); }
  RoomGridNotifier& grid() { return env.container->read(roomGridProvider); }
  RoomRepository& repo() { return env.container->read(roomRepositoryProvider); }
  // May be called again within a test, and the next load then gets the new list.
  void serveRooms(const QJsonArray& list) {
    env.backend.onJson("GET", "/api/v1/rooms", 200, QJsonObject{{"data", list}});
  }
};

TEST_F(RoomHoldersTest, TheClientSendsItsPathsEncodedAndReadsListsStrictly) {
  // A successful reply without "data" counts as an empty list.
  env.backend.onJson("GET", "/api/v1/rooms", 200, QJsonObject{{"success", true}});
  EXPECT_TRUE(awaitTask(repo().getRooms()).isEmpty());

  // The test back end matches the decoded path.
  env.backend.on("GET", "/api/v1/rooms/a/b",
                 [](const RecordedRequest&) { return ScriptedResponse::data(roomJson("a/b", "101")); });
  EXPECT_EQ(awaitTask(repo().getRoom(QStringLiteral("a/b"))).id, "a/b");
  // The slash within the id is sent as %2F. Unencoded it would split the id into two path segments
  // and address something else.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/rooms/a/b").at(0).rawPath, "/api/v1/rooms/a%2Fb");

  env.backend.on("PATCH", "/api/v1/rooms/:id/housekeeping-status",
                 [](const RecordedRequest&) { return ScriptedResponse::data(roomJson("r1", "101")); });
  awaitTask(repo().updateHousekeepingStatus(QStringLiteral("r1"), QStringLiteral("dirty")));
  EXPECT_EQ(env.backend.requestsTo("PATCH", "/api/v1/rooms/r1/housekeeping-status").at(0).body,
            R"({"housekeepingStatus":"dirty"})");

  // Midnight in Sri Lanka, so both ends of the window must reach the back end as 18:30 UTC on the
  // day before: 14 days after 1 May is 15 May, sent as 14 May.
  const QDateTime from(QDate(2024, 5, 1), QTime(0, 0), QTimeZone(19800));
  env.backend.on("GET", "/api/v1/bookings/room-grid",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonObject{}); });
  awaitTask(repo().getRoomGrid(from, from.addDays(14)));
  const RecordedRequest gridRequest = env.backend.requestsTo("GET", "/api/v1/bookings/room-grid").at(0);
  EXPECT_EQ(gridRequest.param("dateFrom"), "2024-04-30T18:30:00.000Z");
  EXPECT_EQ(gridRequest.param("dateTo"), "2024-05-14T18:30:00.000Z");
}

// The key is the start, the end and the category joined by "|". An empty third part and a missing
// one mean the same, and neither may send a category.
TEST_F(RoomHoldersTest, AvailabilityKeysAskOnceAndSendTheCategoryOnlyWhenGiven) {
  env.backend.on("GET", "/api/v1/rooms/availability", [](const RecordedRequest& r) {
    return ScriptedResponse::data(QJsonArray{roomJson("r-" + r.param("category"), "101")});
  });
  struct Case {
    const char* key;
    const char* category;  // none: no "category" sent
  };
  const Case cases[] = {{"A|B|", nullptr}, {"A|B", nullptr}, {"A|B|deluxe", "deluxe"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Cleared for each key, so that the counts below belong to this case alone.
    env.backend.clearRequests();
    const auto& provider = availableRoomsProvider(QString::fromLatin1(c.key));
    // Reading the provider is what starts the request, and the value arrives later, hence the
    // wait.
    auto& value = env.container->read(provider);
    ASSERT_TRUE(testui::waitUntil([&] { return value.state().hasValue(); }));
    const auto requests = env.backend.requestsTo("GET", "/api/v1/rooms/availability");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("dateFrom"), "A");
    EXPECT_EQ(requests[0].param("dateTo"), "B");
    // Counts the parameter itself, because comparing its value could not tell a missing category
    // from an empty one.
    EXPECT_EQ(requests[0].params.count("category"), c.category ? 1u : 0u);
    if (c.category) {
      EXPECT_EQ(requests[0].param("category"), c.category);
    }
    // Asked again, the first answer stands.
    (void)env.container->read(provider);
    // Still one request: the second read with the same key is served from the value already held.
    EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/rooms/availability").size(), 1u);
  }
}

// The steps build on each other: the rooms and the status left by one are what the next must keep
// or change.
TEST_F(RoomHoldersTest, ChangesFoldIntoTheListAndFailuresKeepWhatTheyMust) {
  serveRooms(QJsonArray{roomJson("r1", "101"), roomJson("r2", "102")});
  awaitTask(rooms().fetchRooms());
  ASSERT_EQ(rooms().state().status, RoomStatus::loaded);

  env.backend.on("POST", "/api/v1/rooms", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{"data", roomJson("r0", "100")}});
  });
  const std::optional<RoomModel> created = awaitTask(rooms().createRoom(OrderedJson::object()));
  ASSERT_TRUE(created);
  // The new room goes to the end of the list and is not sorted in, although its number 100 is
  // below 101 and 102.
  EXPECT_EQ(rooms().state().rooms.last().id, "r0");
  EXPECT_EQ(rooms().state().status, RoomStatus::success);

  // An update of an id the list does not hold changes no room and still succeeds.
  env.backend.on("PUT", "/api/v1/rooms/:id",
                 [](const RecordedRequest&) { return ScriptedResponse::data(roomJson("nope", "999")); });
  // Holds r1, r2 and r0, and is compared again after the failed load at the end.
  const QList<RoomModel> before = rooms().state().rooms;
  awaitTask(rooms().updateRoom(QStringLiteral("nope"), OrderedJson::object()));
  EXPECT_EQ(rooms().state().rooms, before);
  EXPECT_EQ(rooms().state().status, RoomStatus::success);

  // A refused out-of-order period: only the text changes, and the failure goes on.
  env.backend.on("POST", "/api/v1/rooms/:id/set-ooo", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Room is booked"));
  });
  const QDateTime start(QDate(2024, 5, 1), QTime(0, 0), QTimeZone(19800));
  // The error is thrown on to the caller, who can then keep a form open. The status stays
  // "success" from the update before, so the list is not replaced by an error state.
  EXPECT_THROW(awaitTask(rooms().setOOO(QStringLiteral("r1"), start, QStringLiteral("Leak"), start.addDays(2))),
               std::exception);
  EXPECT_EQ(rooms().state().status, RoomStatus::success);
  EXPECT_EQ(rooms().state().errorMessage.value_or(QString()).trimmed(), "Room is booked");
  // The end is two days after the start in Sri Lanka, midnight on 3 May, which is 18:30 UTC on 2
  // May.
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/rooms/r1/set-ooo").at(0).body,
            R"({"oooFrom":"2024-04-30T18:30:00.000Z","oooTo":"2024-05-02T18:30:00.000Z","oooReason":"Leak"})");

  // A failed load keeps the rooms held.
  env.backend.onJson("GET", "/api/v1/rooms", 200, QJsonObject{{"data", QJsonArray{QJsonObject{{"floorNumber", "3"}}}}});
  // Unlike setOOO, a failed load does not throw. It is reported through the status alone.
  awaitTask(rooms().fetchRooms());
  EXPECT_EQ(rooms().state().status, RoomStatus::error);
  EXPECT_EQ(rooms().state().rooms, before);
}

// The back end has stored the room although its reply holds no record. Treating that as a failure
// would invite the user to create the same room twice.
TEST_F(RoomHoldersTest, AStoredRoomWhoseReplyDoesNotReadCountsAsDoneAndTheListLoadsAgain) {
  serveRooms(QJsonArray{roomJson("r1", "101")});
  awaitTask(rooms().fetchRooms());
  env.backend.on("POST", "/api/v1/rooms", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{"success", true}});
  });
  // Set before the create, because the holder starts the reload by itself and may ask for the list
  // at once.
  serveRooms(QJsonArray{roomJson("r1", "101"), roomJson("r9", "105")});
  const std::optional<RoomModel> created = awaitTask(rooms().createRoom(OrderedJson::object()));
  // No room and no error message together mean that it was stored but could not be read back.
  EXPECT_FALSE(created.has_value());
  EXPECT_FALSE(rooms().state().errorMessage.has_value());
  // The reload runs on after createRoom has returned. The wait asks for the status and the size
  // together, so the single room from the first load cannot satisfy it.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return rooms().state().status == RoomStatus::loaded && rooms().state().rooms.size() == 2; }));
  EXPECT_EQ(rooms().state().rooms[1].id, "r9");
  // The room must not be sent a second time to get a readable reply.
  EXPECT_EQ(env.backend.count("POST", "/api/v1/rooms"), 1);
}

// The older request is held back until the newer one has been applied, so its reply comes last and
// must be dropped by both holders.
TEST_F(RoomHoldersTest, OfOverlappingLoadsOnlyTheLatestReplyApplies) {
  auto gate = ReplyGate::make();
  int asked = 0;
  env.backend.on("GET", "/api/v1/rooms", [gate, &asked](const RecordedRequest&) {
    // Only the first request is held, and later ones are answered at once.
    if (++asked == 1) return held(ScriptedResponse::data(QJsonArray{roomJson("old", "1")}), gate);
    return ScriptedResponse::data(QJsonArray{roomJson("new", "2")});
  });
  {
    auto older = rooms().fetchRooms();
    // Without this wait the second load could reach the back end first and be the one held.
    ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
    awaitTask(rooms().fetchRooms());
    gate->open();
    // The older task must run to its end before the checks, since only then has its reply had the
    // chance to overwrite the newer list.
    awaitTask(std::move(older));
  }
  ASSERT_EQ(rooms().state().rooms.size(), 1);
  EXPECT_EQ(rooms().state().rooms[0].id, "new");

  auto gridGate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/bookings/room-grid", [gridGate](const RecordedRequest& r) {
    // The reply uses the requested start as the room's id, so the check below can tell which
    // window the data belongs to.
    const QJsonObject data{{"rooms", QJsonArray{roomJson(r.param("dateFrom"), "1")}}};
    if (r.param("dateFrom").startsWith("2024-04")) return held(ScriptedResponse::data(data), gridGate);
    return ScriptedResponse::data(data);
  });
  const QDateTime april(QDate(2024, 4, 20), QTime(0, 0), Qt::UTC);
  const QDateTime june(QDate(2024, 6, 1), QTime(0, 0), Qt::UTC);
  {
    auto older = grid().fetchRoomGrid(april, april.addDays(14));
    ASSERT_TRUE(testui::waitUntil([&] { return gridGate->held() == 1; }));
    awaitTask(grid().fetchRoomGrid(june, june.addDays(14)));
    gridGate->open();
    awaitTask(std::move(older));
  }
  // The window in the state must be the newer one as well, or the board would draw the June data
  // under April dates.
  EXPECT_EQ(grid().state().dateFrom, june);
  ASSERT_TRUE(grid().state().data);
  EXPECT_EQ(grid().state().data->rooms.at(0).id, "2024-06-01T00:00:00.000Z");
}

TEST_F(RoomHoldersTest, AFailedGridLoadKeepsThePreviousDataAndTheNextClearsTheError) {
  const QDateTime from(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC);
  env.backend.on("GET", "/api/v1/bookings/room-grid", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"rooms", QJsonArray{roomJson("r1", "101")}}});
  });
  awaitTask(grid().fetchRoomGrid(from, from.addDays(14)));
  ASSERT_TRUE(grid().state().data);

  env.backend.on("GET", "/api/v1/bookings/room-grid", [](const RecordedRequest&) {
    // A single unreadable start date makes the whole reply fail, although its status is 200.
    return ScriptedResponse::data(QJsonObject{{"bookings", QJsonArray{QJsonObject{{"startDateTime", "soon"}}}}});
  });
  awaitTask(grid().fetchRoomGrid(from, from.addDays(7)));
  EXPECT_FALSE(grid().state().isLoading);
  EXPECT_TRUE(grid().state().error.has_value());
  // The room from the first load is still there, so a failed refresh does not empty the board.
  ASSERT_TRUE(grid().state().data);
  EXPECT_EQ(grid().state().data->rooms.size(), 1);

  auto gate = ReplyGate::make();
  env.backend.on("GET", "/api/v1/bookings/room-grid",
                 [gate](const RecordedRequest&) { return held(ScriptedResponse::data(QJsonObject{}), gate); });
  // Loading is set and the old error cleared as soon as the call is made, so the next two checks
  // need no wait. The gate keeps the reply from ending that state too early.
  auto next = grid().fetchRoomGrid(from, from.addDays(7));
  EXPECT_TRUE(grid().state().isLoading);
  EXPECT_FALSE(grid().state().error.has_value());
  gate->open();
  awaitTask(std::move(next));
  // A good reply without rooms replaces the old data, unlike a failed one, which leaves it.
  EXPECT_TRUE(grid().state().data->rooms.isEmpty());
  EXPECT_FALSE(grid().state().error.has_value());
}

// All three holders are filled first, so that an empty state afterwards can only come from the
// sign-out.
TEST_F(RoomHoldersTest, SignOutLeavesNoRoomsOfThePreviousBusiness) {
  serveRooms(QJsonArray{roomJson("r1", "101")});
  env.backend.on("GET", "/api/v1/rooms/availability",
                 [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{roomJson("r1", "101")}); });
  env.backend.on("GET", "/api/v1/bookings/room-grid", [](const RecordedRequest&) {
    return ScriptedResponse::data(QJsonObject{{"rooms", QJsonArray{roomJson("r1", "101")}}});
  });
  awaitTask(rooms().fetchRooms());
  awaitTask(grid().fetchRoomGrid(QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc().addDays(3)));
  // A key without a category. The provider is kept by reference, so the checks after the sign-out
  // ask about the same entry.
  const auto& free = availableRoomsProvider(QStringLiteral("S|E"));
  ASSERT_TRUE(testui::waitUntil([&] { return env.container->read(free).state().hasValue(); }));

  // The holders empty themselves within this call, so the states are checked right after it
  // without waiting.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(rooms().state().rooms.isEmpty());
  EXPECT_EQ(rooms().state().status, RoomStatus::initial);
  EXPECT_FALSE(grid().state().data.has_value());
  // The availability value is removed from the container, not just emptied. This is checked before
  // the next read, which creates it again.
  EXPECT_FALSE(env.container->exists(free));
  // Only requests from here on count, so the one found below shows that the rooms are asked for
  // anew and not taken from the previous session.
  env.backend.clearRequests();
  (void)env.container->read(free);
  EXPECT_TRUE(
      testui::waitUntil([&] { return env.backend.requestsTo("GET", "/api/v1/rooms/availability").size() == 1; }));
}

}  // namespace
