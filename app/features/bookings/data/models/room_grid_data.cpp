#include "features/bookings/data/models/room_grid_data.h"

#include "core/services/time_sync_service.h"
#include "core/utils/record_fields.h"

// The rooms of the reply by their own table (room_model.cpp).
const RecordFields<RoomModel>& recordFields(const RoomModel*);
const RecordFields<RoomGridBooking>& recordFields(const RoomGridBooking*);
const RecordFields<RoomGridData>& recordFields(const RoomGridData*);

namespace {

// Made straight at its offset: converting the parsed UTC value builds the
// value twice over, and a reply holds thousands of these.
QDateTime roomGridSriLanka(const QDateTime& instant) {
  return QDateTime::fromMSecsSinceEpoch(instant.toMSecsSinceEpoch(), Qt::OffsetFromUTC,
                                        int(TimeSyncService::kSriLankaOffsetSeconds));
}

// An ISO 8601 text in Sri Lanka time; another text or kind fails the reply, a
// missing or null one reads as now.
struct RoomGridTime {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    if (!in.json.has(in.key)) return roomGridSriLanka(QDateTime::currentDateTimeUtc());
    const std::optional<QDateTime> instant = in.json.optInstant(in.key);
    if (!instant) throw JsonReadError(in.key, QStringLiteral("an ISO 8601 date"));
    return roomGridSriLanka(*instant);
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

}  // namespace

const RecordFields<RoomGridBooking>& recordFields(const RoomGridBooking*) {
  using M = RoomGridBooking;
  using fieldkind::AnyText;
  static const RecordFields<M> table{
      field<&M::id, AnyText>("id", {.alternate = "_id"}),
      field<&M::bookingNumber, AnyText>("bookingNumber"),
      field<&M::resourceId, AnyText>("resourceId", {}, omitNone),
      field<&M::status, AnyText>("status"),
      field<&M::startDateTime, RoomGridTime>("startDateTime", {}, readAlways),
      field<&M::endDateTime, RoomGridTime>("endDateTime", {}, readAlways),
      field<&M::guestName, AnyText>("guestName"),
  };
  return table;
}

const RecordFields<RoomGridData>& recordFields(const RoomGridData*) {
  using M = RoomGridData;
  static const RecordFields<M> table{
      field<&M::rooms>("rooms"),
      field<&M::bookings>("bookings"),
  };
  return table;
}

RoomGridBooking RoomGridBooking::fromJson(const QJsonObject& json) { return fieldsOf<RoomGridBooking>().strict(json); }

RoomGridData RoomGridData::fromJson(const QJsonObject& json) { return fieldsOf<RoomGridData>().strict(json); }
