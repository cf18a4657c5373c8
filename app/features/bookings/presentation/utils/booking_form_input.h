#pragma once

// What the booking form holds and what it sends: the category, the texts, the
// days and hours (Sri Lanka wall time), the length, the status, the customer,
// the bound room(s) or catalogue item and the guests; their start values for a
// new booking and their values from a stored one; the rules that rename and
// re-bind the resource when rooms are chosen or removed; the create record and
// the edit's 15 keys. No widgets.
//
// An edit sends back the instants it loaded while the day and the hour and
// minute shown are unchanged, keeps a customer known only by its id until it
// is cleared, and sends the record's details with only "adults" and "children"
// replaced.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"
#include "features/customers/data/models/customer_model.h"

#include "core/utils/ordered_json.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

struct BookingFormInput {
  static constexpr const char* kHotel = "hotel_room";

  QString category = QStringLiteral("service_appointment");
  QString title;
  QString description;
  QString notes;
  QDate startDate;  // Sri Lanka days and hours
  QTime startTime = QTime(9, 0);
  QDate endDate;
  QTime endTime = QTime(12, 0);
  int durationMinutes = 60;
  QString status = QStringLiteral("scheduled");
  std::optional<QString> customerId;
  std::optional<CustomerModel> customer;
  std::optional<QString> resourceId;
  std::optional<QString> resourceType;
  std::optional<QString> resourceName;
  QList<RoomModel> selectedRooms;
  int adults = 1;
  int children = 0;
  // The stored record's details, sent back with the guest counts replaced.
  QJsonObject storedDetails;
  // The stored instants an edit started from.
  std::optional<QDateTime> loadedStart;
  std::optional<QDateTime> loadedEnd;

  // A new booking: the day of `startDateTime` ("yyyy-MM-dd" or any ISO 8601
  // text, read as a Sri Lanka day) or else `today`, 09:00 to 12:00 the next
  // day; the category given, else "service_appointment"; the resource id
  // given ("Room" for a hotel stay).
  [[nodiscard]] static BookingFormInput startAt(QDate today, const std::optional<QString>& startDateTime,
                                                const std::optional<QString>& category,
                                                const std::optional<QString>& resourceId);
  // The stored booking's values; a hotel stay's rooms as placeholder rooms.
  [[nodiscard]] static BookingFormInput of(const BookingModel& booking);

  [[nodiscard]] bool isHotel() const { return category == QLatin1String(kHotel); }
  // The start and the end as instants (the loaded ones while unchanged); the
  // end of other categories is the start plus the length.
  [[nodiscard]] QDateTime combinedStart() const;
  [[nodiscard]] QDateTime combinedEnd() const;
  // The length sent: a hotel stay's whole minutes from start to end, else the
  // chosen length.
  [[nodiscard]] int sentDuration() const;
  // A hotel stay whose end does not come after its start.
  [[nodiscard]] bool endsBeforeStart() const;

  // The chosen rooms: the first is the main resource, the names joined, and an
  // empty title or one of "Room "/"Group " renamed. None leaves no resource.
  void chooseRooms(const QList<RoomModel>& rooms);
  void removeRoom(const QString& roomId);
  // A catalogue item: bound, and an empty title becomes "Booking: " + name.
  void chooseItem(const QString& id, const QString& name);
  // No resource, no room.
  void clearResource();
  void setCategory(const QString& key);
  // A room from the room list bound at start: named, titled when the title is
  // empty, and the first selected room.
  void bindRoom(const RoomModel& room);

  // The record a create sends (status "scheduled", active).
  [[nodiscard]] BookingModel newBooking() const;
  // An edit's body, these 15 keys in this order: "bookingCategory", "title",
  // "description", "startDateTime", "endDateTime", "durationMinutes",
  // "status", "resourceId", "resourceIds", "resourceNames", "resourceType",
  // "resourceName", "customerId", "notes", "bookingDetails"; absent as null.
  [[nodiscard]] OrderedJson editChanges() const;

  // "Room 201 (Deluxe Ocean View)" -> "201": every "Room" before a blank and
  // every bracketed part after a blank removed; the bare word "Room" (the name
  // of a room whose number is not known) gives the empty number.
  [[nodiscard]] static QString cleanRoomNumber(const QString& name);
  // "Room " + the room number, or "Room" for a room without a number.
  [[nodiscard]] static QString roomLabel(const RoomModel& room);
  // A room known only by its id and number (an edited stay's rooms).
  [[nodiscard]] static RoomModel placeholderRoom(const QString& id, const QString& number);

  [[nodiscard]] static const QList<int>& durations();
  [[nodiscard]] static const QStringList& statuses();
  // The list with a held value outside it added at the end.
  [[nodiscard]] static QList<int> durationChoices(int held);
  [[nodiscard]] static QStringList statusChoices(const QString& held);
  [[nodiscard]] static QStringList categoryChoices(const QStringList& offered, const QString& held);

 private:
  [[nodiscard]] QJsonObject detailsSent() const;
  void renameForRooms();
};
