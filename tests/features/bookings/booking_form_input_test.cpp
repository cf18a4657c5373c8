// What the booking form sends, without widgets: the rooms' names and titles,
// the stay's length, the times as Sri Lanka wall time whatever the machine's
// zone, and an untouched edit that sends back what it loaded.

#include "features/bookings/presentation/utils/booking_form_input.h"

#include "support/time_zone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

RoomModel bookingFormRoom(const QString& id, const QString& number) {
  RoomModel room;
  room.id = id;
  room.roomNumber = number;
  return room;
}

QJsonObject bookingFormSent(const OrderedJson& body) { return QJsonDocument::fromJson(body.toJson()).object(); }

TEST(BookingFormInput, RoomsNameTheBookingAndTheFirstIsTheMainOne) {
  struct Case {
    const char* typed;
    int rooms;
    const char* title;
  };
  for (const Case& c : {Case{"", 1, "Room 201 Stay"}, Case{"", 3, "Group Stay (3 Rooms)"},
                        Case{"Room 9 Stay", 2, "Group Stay (2 Rooms)"}, Case{"Wedding party", 3, "Wedding party"}}) {
    BookingFormInput in =
        BookingFormInput::startAt(QDate(2024, 5, 3), std::nullopt, QStringLiteral("hotel_room"), std::nullopt);
    in.title = QString::fromLatin1(c.typed);
    QList<RoomModel> rooms{bookingFormRoom("r1", "201"), bookingFormRoom("r2", "202"), bookingFormRoom("r3", "203")};
    in.chooseRooms(rooms.mid(0, c.rooms));
    EXPECT_EQ(in.title, c.title) << c.typed << c.rooms;
  }
  BookingFormInput in =
      BookingFormInput::startAt(QDate(2024, 5, 3), std::nullopt, QStringLiteral("hotel_room"), std::nullopt);
  in.chooseRooms({bookingFormRoom("r1", "201"), bookingFormRoom("r2", "202"), bookingFormRoom("r3", "203")});
  EXPECT_EQ(in.resourceName, std::optional<QString>("Room 201, Room 202, Room 203"));
  in.removeRoom(QStringLiteral("r1"));
  EXPECT_EQ(in.resourceId, std::optional<QString>("r2"));
  EXPECT_EQ(in.resourceName, std::optional<QString>("Room 202, Room 203"));
  // A category change leaves nothing bound.
  in.setCategory(QStringLiteral("consultation"));
  EXPECT_FALSE(in.resourceId.has_value());
  EXPECT_TRUE(in.selectedRooms.isEmpty());
  EXPECT_EQ(BookingFormInput::cleanRoomNumber(QStringLiteral("Room 201 (Deluxe Ocean View)")), "201");
}

// At Stockholm the machine's day and hour differ from Sri Lanka's: the form's
// entries are Sri Lanka wall time all the same.
TEST(BookingFormInput, TimesAreSriLankaWallTimeAndAStayIsMeasured) {
  testenv::ZoneScope zone("Europe/Stockholm");
  BookingFormInput service =
      BookingFormInput::startAt(QDate(2024, 5, 3), QStringLiteral("2024-05-10"), std::nullopt, QStringLiteral("prd18"));
  EXPECT_EQ(service.startDate, QDate(2024, 5, 10));
  service.startTime = QTime(10, 0);
  service.durationMinutes = 90;
  const BookingModel made = service.newBooking();
  EXPECT_EQ(made.startDateTime.toUTC().toString(Qt::ISODateWithMs), "2024-05-10T04:30:00.000Z");
  EXPECT_EQ(made.endDateTime.toUTC().toString(Qt::ISODateWithMs), "2024-05-10T06:00:00.000Z");
  EXPECT_EQ(made.status, BookingStatusValue::scheduled);
  EXPECT_FALSE(service.endsBeforeStart());

  BookingFormInput stay =
      BookingFormInput::startAt(QDate(2024, 5, 3), std::nullopt, QStringLiteral("hotel_room"), QStringLiteral("r1"));
  EXPECT_EQ(stay.resourceType, std::optional<QString>("Room"));
  EXPECT_EQ(stay.endDate, QDate(2024, 5, 4));
  EXPECT_EQ(stay.sentDuration(), 1620);  // 09:00 to 12:00 the next day
  stay.endDate = stay.startDate;
  stay.endTime = QTime(9, 0);
  EXPECT_TRUE(stay.endsBeforeStart());
}

// BK-0002 as the back end holds it, its customer by id alone: an edit that
// changes nothing sends its instants, its customer and every detail key back.
TEST(BookingFormInput, AnUntouchedEditSendsWhatItLoaded) {
  testenv::ZoneScope zone("Europe/Stockholm");
  const BookingModel stored = BookingModel::fromJson(QJsonObject{
      {"_id", "bk-demo-2"},
      {"bookingNumber", "BK-0002"},
      {"bookingCategory", "hotel_room"},
      {"customerId", "cust-demo-1"},
      {"title", "Room 102 Stay"},
      {"startDateTime", "2024-05-02T08:30:00.000Z"},
      {"endDateTime", "2024-05-05T05:30:00.000Z"},
      {"durationMinutes", 4140},
      {"status", "checked_in"},
      {"resourceId", "r102"},
      {"resourceType", "Room"},
      {"resourceName", "Room 102"},
      {"resourceIds", QJsonArray{"r102", "r103"}},
      {"resourceNames", QJsonArray{"Room 102 (Garden View)"}},
      {"bookingDetails", QJsonObject{{"adults", 2},
                                     {"children", 1},
                                     {"ratePerNight", 8500},
                                     {"additionalGuests", QJsonArray{QJsonObject{{"fullName", "Kamala"}}}}}}});
  BookingFormInput in = BookingFormInput::of(stored);
  EXPECT_EQ(in.startTime, QTime(14, 0));  // Sri Lanka wall time, not the machine's
  ASSERT_EQ(in.selectedRooms.size(), 2);
  EXPECT_EQ(in.selectedRooms.at(0).roomNumber, "102");
  EXPECT_EQ(in.selectedRooms.at(1).roomNumber, "");  // where no name is held
  EXPECT_EQ(in.selectedRooms.at(1).bedType, "Double");
  const OrderedJson body = in.editChanges();
  EXPECT_EQ(body.keys(), QStringList({"bookingCategory", "title", "description", "startDateTime", "endDateTime",
                                      "durationMinutes", "status", "resourceId", "resourceIds", "resourceNames",
                                      "resourceType", "resourceName", "customerId", "notes", "bookingDetails"}));
  const QJsonObject sent = bookingFormSent(body);
  EXPECT_EQ(sent.value("startDateTime").toString(), "2024-05-02T08:30:00.000Z");
  EXPECT_EQ(sent.value("endDateTime").toString(), "2024-05-05T05:30:00.000Z");
  EXPECT_EQ(sent.value("customerId").toString(), "cust-demo-1");
  EXPECT_EQ(sent.value("status").toString(), "checked_in");
  EXPECT_EQ(sent.value("resourceNames").toArray(), QJsonArray({"Room 102", "Room"}));
  // Saved and edited again, the unknown room keeps the one word.
  BookingModel again = stored;
  again.resourceNames = QStringList{"Room 102", "Room"};
  EXPECT_EQ(bookingFormSent(BookingFormInput::of(again).editChanges()).value("resourceNames").toArray(),
            QJsonArray({"Room 102", "Room"}));
  const QJsonObject details = sent.value("bookingDetails").toObject();
  EXPECT_EQ(details.value("ratePerNight").toInt(), 8500);
  EXPECT_EQ(details.value("additionalGuests").toArray().size(), 1);
  EXPECT_EQ(details.value("children").toInt(), 1);

  // One hour later on the same day: the new instant, from Sri Lanka wall time.
  in.startTime = QTime(15, 0);
  EXPECT_EQ(bookingFormSent(in.editChanges()).value("startDateTime").toString(), "2024-05-02T09:30:00.000Z");
}

}  // namespace
