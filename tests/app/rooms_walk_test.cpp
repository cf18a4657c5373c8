// The hotel rooms walked as the demo owner uses them, through the real root
// view against the demo back end: the list of 14 rooms, a room added through
// the form, a room edited by its address alone; and a cashier kept away.

#include "features/bookings/presentation/screens/room_create_edit_screen.h"
#include "features/bookings/presentation/screens/rooms_list_screen.h"
#include "features/bookings/presentation/widgets/room_list_model.h"

#include "core/providers/detached_task.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "pos_flow_support.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>

namespace {

using posflow::DemoPosFlow;

// Opens the rooms by address, then follows the list, the create form and the edit form through the
// requests they send. The push helper starts a coroutine that stays suspended until the pushed
// page gives its result, so it runs detached and the test can go on. The list helper is the
// meeting point after a push or a save: it returns the page once the expected number of rooms is
// shown, or null on timeout. The cashier's test needs neither helper, since its page must not
// open.
void roomsWalkPush(DemoPosFlow& flow, const QString& location) {
  runDetached(
      [](AppRouter* r, QString to) -> QCoro::Task<> {
        // The address is a by-value parameter, so it lives in the coroutine's frame. A captured
        // one would belong to the lambda object, which is gone once this call returns. The router
        // is passed as a pointer and has to outlive the task.
        QCoro::Task<std::any> page = r->push(std::move(to));
        co_await std::move(page);
      }(&flow.root->router(), location),
      "test.push");
}

// Callers must assert the result before using it.
RoomsListScreen* roomsWalkList(const DemoPosFlow& flow, int rooms) {
  RoomsListScreen* list = nullptr;
  // The outcome is kept apart from the pointer: when 15 rooms are awaited and the page still shows
  // 14, the pointer is set although the wait has failed, and the caller must get null.
  const bool shown = testui::waitUntil(
      [&] {
        list = flow.currentPage<RoomsListScreen>();
        return list && list->shownBody() == QLatin1String("list") && list->listModel()->roomCount() == rooms;
      },
      15000);
  return shown ? list : nullptr;
}

TEST(RoomsWalkTest, TheOwnerListsAddsAndEditsRooms) {
  DemoPosFlow flow(QStringLiteral("walk-rooms"));
  installRoomRoutes(flow.backend, flow.demo);
  flow.root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // No menu entry leads to the rooms before the bookings screen: pushed by address.
  roomsWalkPush(flow, QStringLiteral("/rooms"));
  RoomsListScreen* list = roomsWalkList(flow, 14);
  ASSERT_NE(list, nullptr);
  EXPECT_NE(testui::shownText(flow.root->router().currentPage(), QStringLiteral("Hotel Rooms")), nullptr);
  // Row numbers count down, so the top row carries the total.
  EXPECT_EQ(list->listModel()->index(0).data(RoomListModel::RowNumberRole).toInt(), 14);
  // The room is found by its number, and its id is kept as a plain string because the edit step
  // needs it after this list pointer has been replaced.
  QString deluxeOcean;
  for (int i = 0; i < list->listModel()->roomCount(); ++i) {
    if (list->listModel()->roomAt(i).roomNumber == QLatin1String("201")) deluxeOcean = list->listModel()->roomAt(i).id;
  }
  ASSERT_FALSE(deluxeOcean.isEmpty());

  // "Add Room": the form sends the room and the list comes back with 15.
  QTest::mouseClick(list->addRoomButton(), Qt::LeftButton);
  RoomCreateEditScreen* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (form = flow.currentPage<RoomCreateEditScreen>()) != nullptr; }));
  // These three fields and the two amenities are what the test fills in; the rest of the request
  // shows the form's starting values.
  for (const auto& [field, text] : {std::pair{form->numberField(), "105"}, std::pair{form->nameField(), "Garden View"},
                                    std::pair{form->rateField(), "9500"}}) {
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QString::fromLatin1(text));
  }
  QTest::mouseClick(form->amenityChip(QStringLiteral("WiFi")), Qt::LeftButton);
  QTest::mouseClick(form->amenityChip(QStringLiteral("Balcony")), Qt::LeftButton);
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  // The page is looked up again, since the old pointer need not belong to the list shown after the
  // save. 14 + 1 = 15.
  list = roomsWalkList(flow, 15);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(flow.backend.requestsTo("POST", "/api/v1/rooms").size(), 1u);
  // Comparing the raw text pins the order of the keys and the form of the numbers: the typed 9500
  // goes out as a number, without quotes or decimals. Untouched fields are sent too, such as floor
  // 1, two guests and a King bed.
  EXPECT_EQ(flow.backend.requestsTo("POST", "/api/v1/rooms").at(0).body,
            R"({"roomNumber":"105","roomName":"Garden View","roomCategory":"standard","floorNumber":1,)"
            R"("maxOccupancy":2,"bedType":"King","ratePerNight":9500,"amenities":["WiFi","Balcony"],)"
            R"("description":"","housekeepingStatus":"available"})");
  EXPECT_EQ(flow.root->router().location(), QStringLiteral("/rooms"));
  testui::saveScreenshot(flow.root, QStringLiteral("rooms_walk_list"));

  // The edit page opened by its address alone asks for the room first.
  flow.backend.clearRequests();
  const QString editPath = QStringLiteral("/rooms/") + deluxeOcean + QStringLiteral("/edit");
  // The address carries just the id, so the form has to load the room; its body reads "form" once
  // that is done.
  flow.root->router().go(editPath);
  ASSERT_TRUE(testui::waitUntil([&] {
    form = flow.currentPage<RoomCreateEditScreen>();
    return form && form->shownBody() == QLatin1String("form");
  }));
  const std::string roomPath = "/api/v1/rooms/" + deluxeOcean.toStdString();
  ASSERT_EQ(flow.backend.requestsTo("GET", roomPath).size(), 1u);
  EXPECT_EQ(form->nameField()->text(), QStringLiteral("Deluxe Ocean View"));
  EXPECT_EQ(form->rateField()->text(), QStringLiteral("15000.0"));
  // The field already holds "15000.0"; without the selection the keys would be inserted into that
  // text instead of replacing it.
  form->rateField()->lineEdit()->selectAll();
  QTest::keyClicks(form->rateField()->lineEdit(), QStringLiteral("16000"));
  QTest::mouseClick(form->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow.backend.requestsTo("PUT", roomPath).size() == 1; }));
  const QJsonObject sent = flow.backend.requestsTo("PUT", roomPath).at(0).json().toObject();
  // Parsed JSON cannot tell 16000 from 16000.0, so the raw body is searched. The comma after the
  // number also rules out 160000.
  EXPECT_TRUE(flow.backend.requestsTo("PUT", roomPath).at(0).body.find("\"ratePerNight\":16000,") != std::string::npos);
  // Name and category were not edited, yet they are sent back with the new rate.
  EXPECT_EQ(sent.value("roomName").toString(), QStringLiteral("Deluxe Ocean View"));
  EXPECT_EQ(sent.value("roomCategory").toString(), QStringLiteral("deluxe"));
}

TEST(RoomsWalkTest, ACashierIsSentHome) {
  DemoPosFlow flow(QStringLiteral("walk-rooms-cashier"));
  installRoomRoutes(flow.backend, flow.demo);
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  // The cashier asks for the same address the owner used and ends on home.
  flow.root->router().go(QStringLiteral("/rooms"));
  ASSERT_TRUE(flow.at("/"));
  // Checks the page as well as the address: the current page is not the rooms list.
  EXPECT_EQ(flow.currentPage<RoomsListScreen>(), nullptr);
}

}  // namespace
