/*
 * Turns a stored booking, or a few start values, into editable form fields, and turns those fields
 * back into a record or an edit body. The static makers fill a BookingFormInput, the room and item
 * methods change its resource fields together, and newBooking reads the result; editChanges is
 * built on newBooking, so a create and an edit share the same trimming and times. Days and hours
 * are Sri Lanka wall time and become instants only through bookingFormCombined. The hotel category
 * decides how the end, the length, the resource type and the guest counts are made, so the
 * category has to be settled before those are read.
 */
#include "features/bookings/presentation/utils/booking_form_input.h"

#include "core/services/time_sync_service.h"

#include <QRegularExpression>

namespace {

// The time is rebuilt from hour and minute alone, so an instant made here has zero seconds. The
// fixed offset keeps the result independent of the device's own time zone.
QDateTime bookingFormSriLanka(QDate day, QTime time) {
  return QDateTime(day, QTime(time.hour(), time.minute()), Qt::OffsetFromUTC,
                   int(TimeSyncService::kSriLankaOffsetSeconds));
}

// The loaded instant while the day and the hour and minute it showed stand.
QDateTime bookingFormCombined(const std::optional<QDateTime>& loaded, QDate day, QTime time) {
  // The fields hold no seconds: a start stored as 09:00:30 would come back as 09:00:00 if it were
  // rebuilt, so an untouched edit returns the loaded instant itself. A new booking has none and
  // falls through.
  if (loaded && loaded->isValid()) {
    const QDateTime shown = TimeSyncService::toSriLanka(*loaded);
    if (shown.date() == day && shown.time().hour() == time.hour() && shown.time().minute() == time.minute()) {
      return *loaded;
    }
  }
  return bookingFormSriLanka(day, time);
}

}  // namespace

BookingFormInput BookingFormInput::startAt(QDate today, const std::optional<QString>& startDateTime,
                                           const std::optional<QString>& category,
                                           const std::optional<QString>& resourceId) {
  BookingFormInput in;
  in.startDate = today;
  if (startDateTime && !startDateTime->isEmpty()) {
    const QString text = startDateTime->trimmed();
    const QDate bare = QDate::fromString(text.left(10), Qt::ISODate);
    // Only a text of exactly ten characters counts as a bare day. A longer one may name an instant
    // whose first ten characters are not its Sri Lanka day: 20:00 UTC is already 01:30 of the next
    // day there. A text that reads as neither leaves the start at today.
    if (text.size() == 10 && bare.isValid()) {
      in.startDate = bare;  // a day is never shifted
    } else if (const auto at = TimeSyncService::parseSriLanka(text)) {
      in.startDate = TimeSyncService::toSriLanka(*at).date();
    }
  }
  // Set after the start day is settled, so the end follows whichever day was taken.
  in.endDate = in.startDate.addDays(1);
  if (category && !category->isEmpty()) in.category = *category;
  if (resourceId && !resourceId->isEmpty()) {
    in.resourceId = resourceId;
    // isHotel reads the category, so this has to come after the category is set. Only the id and
    // type are bound here; bindRoom adds the name and the selected room.
    if (in.isHotel()) in.resourceType = QStringLiteral("Room");
  }
  return in;
}

BookingFormInput BookingFormInput::of(const BookingModel& b) {
  BookingFormInput in;
  in.category = b.bookingCategory;
  in.title = b.title;
  in.description = b.description;
  in.notes = b.notes.value_or(QString());
  in.durationMinutes = b.durationMinutes;
  in.status = b.status.wire();
  in.customer = b.customer;
  // The id of the customer record wins over the separate customer id, and an empty id then counts
  // as no id at all.
  in.customerId = b.customer ? std::optional<QString>(b.customer->id) : b.customerId;
  if (in.customerId && in.customerId->isEmpty()) in.customerId.reset();
  in.resourceId = b.resourceId;
  in.resourceType = b.resourceType;
  in.resourceName = b.resourceName;
  const QDateTime start = TimeSyncService::toSriLanka(b.startDateTime);
  const QDateTime end = TimeSyncService::toSriLanka(b.endDateTime);
  in.startDate = start.date();
  in.startTime = QTime(start.time().hour(), start.time().minute());
  in.endDate = end.date();
  in.endTime = QTime(end.time().hour(), end.time().minute());
  // The fields above dropped the seconds; the full instants are kept so that bookingFormCombined
  // can tell an unchanged time from a changed one.
  in.loadedStart = b.startDateTime;
  in.loadedEnd = b.endDateTime;
  in.storedDetails = b.bookingDetails;
  // A missing count and one that is not a number both read as 1 adult, and as 0 children below.
  in.adults = b.bookingDetails.contains(QLatin1String("adults")) ? b.bookingDetails.value("adults").toInt(1) : 1;
  in.children = b.bookingDetails.value(QLatin1String("children")).toInt(0);
  if (in.isHotel()) {
    const QStringList ids = b.resourceIds.value_or(QStringList());
    const QStringList names = b.resourceNames.value_or(QStringList());
    if (!ids.isEmpty()) {
      // Names are matched to ids by position. When there are fewer names than ids, the rooms left
      // over get an empty number and are labelled just "Room".
      for (qsizetype i = 0; i < ids.size(); ++i) {
        in.selectedRooms.append(
            placeholderRoom(ids.at(i), cleanRoomNumber(i < names.size() ? names.at(i) : QString())));
      }
    } else if (b.resourceId && !b.resourceId->isEmpty()) {
      in.selectedRooms.append(placeholderRoom(*b.resourceId, cleanRoomNumber(b.resourceName.value_or(QString()))));
    }
  }
  return in;
}

QDateTime BookingFormInput::combinedStart() const { return bookingFormCombined(loadedStart, startDate, startTime); }

QDateTime BookingFormInput::combinedEnd() const {
  // Only a hotel stay reads endDate and endTime; for any other category they have no effect on
  // what is sent.
  if (isHotel()) return bookingFormCombined(loadedEnd, endDate, endTime);
  const QDateTime start = combinedStart();
  // An untouched edit keeps its stored end when the length is the stored one.
  if (loadedStart && loadedEnd && start == *loadedStart &&
      loadedStart->secsTo(*loadedEnd) == qint64(durationMinutes) * 60) {
    // secsTo ignores fractions of a second, so the stored end can differ slightly from start plus
    // length; returning it keeps the stored value exactly.
    return *loadedEnd;
  }
  return start.addSecs(qint64(durationMinutes) * 60);
}

int BookingFormInput::sentDuration() const {
  if (!isHotel()) return durationMinutes;
  // Whole seconds divided by 60 drop a part minute: 14:00 to 11:00 the next day sends 1260. An end
  // before the start gives a negative length, a case endsBeforeStart reports.
  return int(combinedStart().secsTo(combinedEnd()) / 60);
}

// An end equal to the start counts as well, so a stay must have some length.
bool BookingFormInput::endsBeforeStart() const { return isHotel() && combinedEnd() <= combinedStart(); }

// Rebuilds the three resource fields from selectedRooms and so has to run after each change to
// that list. Rooms 201 and 202 give the id of 201 and the name "Room 201, Room 202". The title is
// left to chooseRooms.
void BookingFormInput::renameForRooms() {
  if (selectedRooms.isEmpty()) {
    resourceId.reset();
    resourceType.reset();
    resourceName.reset();
    return;
  }
  resourceId = selectedRooms.first().id;
  resourceType = QStringLiteral("Room");
  QStringList names;
  for (const RoomModel& room : selectedRooms) names << roomLabel(room);
  resourceName = names.join(QStringLiteral(", "));
}

void BookingFormInput::chooseRooms(const QList<RoomModel>& rooms) {
  selectedRooms = rooms;
  renameForRooms();
  // Choosing no rooms unbinds the resource but keeps the title.
  if (rooms.isEmpty()) return;
  const QString t = title.trimmed();
  // The two prefixes mark a title this method may have made itself, so it follows a new choice:
  // room 201 gives "Room 201 Stay", three rooms "Group Stay (3 Rooms)". A title such as
  // "Anniversary" is kept, while a typed one that begins with "Room " is replaced.
  if (t.isEmpty() || t.startsWith(QLatin1String("Room ")) || t.startsWith(QLatin1String("Group "))) {
    title = rooms.size() == 1 ? roomLabel(rooms.first()) + QStringLiteral(" Stay")
                              : QStringLiteral("Group Stay (%1 Rooms)").arg(rooms.size());
  }
}

void BookingFormInput::removeRoom(const QString& roomId) {
  for (qsizetype i = 0; i < selectedRooms.size(); ++i) {
    if (selectedRooms.at(i).id == roomId) {
      selectedRooms.removeAt(i);
      break;
    }
  }
  // Runs even when no room matched. It also replaces a name given by bindRoom, so "Room 201 (Ocean
  // View)" becomes the plain "Room 201".
  renameForRooms();
}

// selectedRooms is not touched, as newBooking reads it only for a hotel stay.
void BookingFormInput::chooseItem(const QString& id, const QString& name) {
  resourceId = id;
  resourceType = QStringLiteral("Product");
  resourceName = name;
  if (title.trimmed().isEmpty()) title = QStringLiteral("Booking: ") + name;
}

void BookingFormInput::clearResource() {
  resourceId.reset();
  resourceType.reset();
  resourceName.reset();
  // The rooms go with the id, since newBooking would otherwise still send them for a hotel stay.
  selectedRooms.clear();
}

// The binding is cleared even when the key is the category already held.
void BookingFormInput::setCategory(const QString& key) {
  category = key;
  clearResource();
}

void BookingFormInput::bindRoom(const RoomModel& room) {
  resourceId = room.id;
  resourceType = QStringLiteral("Room");
  QString name = roomLabel(room);
  // cleanRoomNumber can undo this bracketed form and get the number back.
  if (!room.roomName.isEmpty()) name += QStringLiteral(" (") + room.roomName + QLatin1Char(')');
  resourceName = name;
  if (title.trimmed().isEmpty()) title = roomLabel(room) + QStringLiteral(" Stay");
  // Rooms already selected are kept; binding adds its room only to an empty list.
  if (selectedRooms.isEmpty()) selectedRooms.append(room);
}

// Inserting replaces the two counts and leaves the other stored keys as they were. Outside a hotel
// stay the stored details go back whole, whatever the count fields hold.
QJsonObject BookingFormInput::detailsSent() const {
  if (!isHotel()) return storedDetails;
  QJsonObject details = storedDetails;
  details.insert(QStringLiteral("adults"), adults);
  details.insert(QStringLiteral("children"), children);
  return details;
}

BookingModel BookingFormInput::newBooking() const {
  BookingModel b;
  b.bookingCategory = category;
  b.customerId = customerId;
  b.customer = customer;
  b.title = title.trimmed();
  b.description = description.trimmed();
  b.startDateTime = combinedStart();
  b.endDateTime = combinedEnd();
  b.durationMinutes = sentDuration();
  b.status = BookingStatusValue::scheduled;
  b.resourceId = resourceId;
  b.resourceType = isHotel() ? std::optional<QString>(QStringLiteral("Room")) : resourceType;
  b.resourceName = resourceName.value_or(QString());
  b.notes = notes.trimmed();
  b.bookingDetails = detailsSent();
  b.isActive = true;
  // Both lists are filled in one pass, so equal positions mean the same room; of pairs them that
  // way when the booking is loaded again.
  if (isHotel() && !selectedRooms.isEmpty()) {
    QStringList ids;
    QStringList names;
    for (const RoomModel& room : selectedRooms) {
      ids << room.id;
      names << roomLabel(room);
    }
    b.resourceIds = ids;
    b.resourceNames = names;
  }
  return b;
}

OrderedJson BookingFormInput::editChanges() const {
  const BookingModel b = newBooking();
  OrderedJson body = OrderedJson::object();
  body.reserve(15);
  body.insert(QStringLiteral("bookingCategory"), b.bookingCategory);
  body.insert(QStringLiteral("title"), b.title);
  body.insert(QStringLiteral("description"), b.description);
  body.insert(QStringLiteral("startDateTime"), OrderedJson::instant(b.startDateTime));
  body.insert(QStringLiteral("endDateTime"), OrderedJson::instant(b.endDateTime));
  body.insert(QStringLiteral("durationMinutes"), b.durationMinutes);
  // Taken from the form, because the record from newBooking is "scheduled" whatever status is
  // held.
  body.insert(QStringLiteral("status"), status);
  body.insert(QStringLiteral("resourceId"), OrderedJson::textOrNull(b.resourceId));
  body.insert(QStringLiteral("resourceIds"), b.resourceIds ? OrderedJson::textArray(*b.resourceIds) : OrderedJson());
  body.insert(QStringLiteral("resourceNames"),
              b.resourceNames ? OrderedJson::textArray(*b.resourceNames) : OrderedJson());
  body.insert(QStringLiteral("resourceType"), OrderedJson::textOrNull(b.resourceType));
  body.insert(QStringLiteral("resourceName"), OrderedJson::textOrNull(b.resourceName));
  body.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(customerId));
  body.insert(QStringLiteral("notes"), b.notes.value_or(QString()));
  body.insert(QStringLiteral("bookingDetails"), OrderedJson(b.bookingDetails));
  return body;
}

QString BookingFormInput::cleanRoomNumber(const QString& name) {
  // Case counts and a blank must follow: "Room 201, Room 202" becomes "201, 202", while "room 5"
  // and "Room5" stay whole.
  static const QRegularExpression room(QStringLiteral("Room\\s+"));
  // The match stops at the first closing bracket, so "201 (A) wing (B)" becomes "201 wing" and the
  // text between the brackets survives.
  static const QRegularExpression bracket(QStringLiteral("\\s+\\(.*?\\)"));
  QString out = name;
  out.remove(room);
  out.remove(bracket);
  // A name that was only the word (a room whose number was not known) holds no number.
  if (out.trimmed() == QLatin1String("Room")) return {};
  return out;
}

// cleanRoomNumber turns both results back into the number they came from, so room names survive a
// load and a save.
QString BookingFormInput::roomLabel(const RoomModel& room) {
  if (room.roomNumber.isEmpty()) return QStringLiteral("Room");
  return QStringLiteral("Room ") + room.roomNumber;
}

// The values other than id and number are fixed fillers. Sending a booking reads only the id and
// the label of a room, so they do not reach the record.
RoomModel BookingFormInput::placeholderRoom(const QString& id, const QString& number) {
  RoomModel room;
  room.id = id;
  room.roomNumber = number;
  room.roomCategory = QStringLiteral("standard");
  room.floorNumber = 1;
  room.maxOccupancy = 2;
  room.bedType = QStringLiteral("Double");
  room.ratePerNight = 0;
  room.housekeepingStatus = HousekeepingStatus::available;
  room.isActive = true;
  return room;
}

const QList<int>& BookingFormInput::durations() {
  static const QList<int> list{15, 30, 45, 60, 90, 120, 180, 240, 360, 480};
  return list;
}

const QStringList& BookingFormInput::statuses() {
  static const QStringList list{QStringLiteral("scheduled"),  QStringLiteral("confirmed"),
                                QStringLiteral("checked_in"), QStringLiteral("checked_out"),
                                QStringLiteral("completed"),  QStringLiteral("cancelled"),
                                QStringLiteral("no_show")};
  return list;
}

QList<int> BookingFormInput::durationChoices(int held) {
  QList<int> out = durations();
  // A stored length outside the list, such as 75, stays selectable. The append changes the copy,
  // not the shared list.
  if (!out.contains(held)) out.append(held);
  return out;
}

QStringList BookingFormInput::statusChoices(const QString& held) {
  QStringList out = statuses();
  if (!held.isEmpty() && !out.contains(held)) out.append(held);
  return out;
}

QStringList BookingFormInput::categoryChoices(const QStringList& offered, const QString& held) {
  QStringList out;
  for (const QString& key : offered) {
    // A key offered twice is kept once, at its first place.
    if (!out.contains(key)) out.append(key);
  }
  if (!held.isEmpty() && !out.contains(held)) out.append(held);
  return out;
}
