/*
 * Carries a room through its edit form: RoomFormInput::of turns the record into texts, and body
 * turns the texts back into typed values for sending. Numbers stay text while they are edited, so
 * a half-typed value can be held, and are read only in body, where an unreadable one becomes a
 * default instead of an error. RoomCreateEditScreenState holds the fixed choices and the bed type
 * matching that of relies on.
 */
#include "features/bookings/presentation/utils/room_form_record.h"

#include "core/utils/currency_utils.h"

namespace {

// A whole number, or `fallback` when the text reads as none ("", "2.5", "abc").
int roomFormWhole(const QString& text, int fallback) {
  bool ok = false;
  // A number too large for an int also fails to read and gives the fallback.
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

RoomFormInput RoomFormInput::of(const RoomModel& room) {
  RoomFormInput in;
  in.roomNumber = room.roomNumber;
  in.roomName = room.roomName;
  in.category = room.roomCategory;
  in.rate = NumberText::keepingPointZero(room.ratePerNight);
  in.floor = QString::number(room.floorNumber);
  in.maxGuests = QString::number(room.maxOccupancy);
  // The form holds only listed types, so an unlisted stored one is sent back as "Other".
  in.bedType = RoomCreateEditScreenState::normaliseBedType(room.bedType);
  in.housekeepingStatus = room.housekeepingStatus.wire();
  in.description = room.description;
  // Copied without a check against the offered amenities, so a stored one outside that list is
  // still held and sent.
  in.amenities = room.amenities;
  return in;
}

OrderedJson RoomFormInput::body() const {
  bool rateReads = false;
  // The decimal sign is a point whatever the device's language, and grouping is not read:
  // "12500.50" is a number, "12,500" is none and sends 0.
  const double rateValue = rate.trimmed().toDouble(&rateReads);
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("roomNumber"), roomNumber.trimmed());
  o.insert(QStringLiteral("roomName"), roomName.trimmed());
  o.insert(QStringLiteral("roomCategory"), category);
  // Only an unreadable text takes the fallback; "0" or "-1" reads as a number and is sent as
  // typed.
  o.insert(QStringLiteral("floorNumber"), roomFormWhole(floor, 1));
  o.insert(QStringLiteral("maxOccupancy"), roomFormWhole(maxGuests, 2));
  o.insert(QStringLiteral("bedType"), bedType);
  o.insert(QStringLiteral("ratePerNight"), rateReads ? rateValue : 0.0);
  o.insert(QStringLiteral("amenities"), OrderedJson::textArray(amenities));
  o.insert(QStringLiteral("description"), description.trimmed());
  o.insert(QStringLiteral("housekeepingStatus"), housekeepingStatus);
  return o;
}

const QStringList& RoomCreateEditScreenState::bedTypes() {
  static const QStringList types{
      QStringLiteral("King"),        QStringLiteral("Queen"),      QStringLiteral("Double"),
      QStringLiteral("Twin"),        QStringLiteral("Single"),     QStringLiteral("Double Queen"),
      QStringLiteral("Twin Double"), QStringLiteral("King Suite"), QStringLiteral("Bunk Bed"),
      QStringLiteral("Murphy Bed"),  QStringLiteral("Sofa Bed"),   QStringLiteral("Other")};
  return types;
}

const QStringList& RoomCreateEditScreenState::amenities() {
  static const QStringList offered{QStringLiteral("WiFi"),         QStringLiteral("Air Conditioning"),
                                   QStringLiteral("Smart TV"),     QStringLiteral("Mini Bar"),
                                   QStringLiteral("Balcony"),      QStringLiteral("Safe Box"),
                                   QStringLiteral("Bathtub"),      QStringLiteral("Sea View"),
                                   QStringLiteral("Coffee Maker"), QStringLiteral("Room Service")};
  return offered;
}

const QStringList& RoomCreateEditScreenState::statuses() {
  // The same six values as RoomDirectory::statusFilters in another order, so a change to the
  // states concerns both lists.
  static const QStringList tiles{QStringLiteral("available"), QStringLiteral("clean"),
                                 QStringLiteral("ready"),     QStringLiteral("dirty"),
                                 QStringLiteral("cleaning"),  QStringLiteral("out_of_order")};
  return tiles;
}

QString RoomCreateEditScreenState::normaliseBedType(const QString& stored) {
  const QString trimmed = stored.trimmed();
  for (const QString& type : bedTypes()) {
    // The whole text has to match, so "king size" gives "Other"; a match returns the list's own
    // spelling.
    if (type.compare(trimmed, Qt::CaseInsensitive) == 0) return type;
  }
  return QStringLiteral("Other");
}
