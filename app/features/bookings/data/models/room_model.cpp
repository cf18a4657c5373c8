/*
 * Reads and writes a hotel room through one static field table, and gives the housekeeping states
 * their spellings and looks. Both fromJson and toJson go through that table, so they agree on keys
 * and order. It is lenient with texts and out-of-order dates but strict with numbers, flags and
 * amenities.
 */
#include "features/bookings/data/models/room_model.h"

#include "core/utils/record_fields.h"

#include <array>

// Declared here and again in room_grid_data.cpp, which reads rooms by this same table; the two
// declarations must match the definition below.
const RecordFields<RoomModel>& recordFields(const RoomModel*);

namespace {

// The size is written out, so a new spelling needs the 6 raised too. The value other has no row.
constexpr std::array<StatusSpelling<HousekeepingStatus>, 6> kHousekeepingSpellings{{
    {HousekeepingStatus::available, "available"},
    {HousekeepingStatus::clean, "clean"},
    {HousekeepingStatus::ready, "ready"},
    {HousekeepingStatus::dirty, "dirty"},
    {HousekeepingStatus::cleaning, "cleaning"},
    {HousekeepingStatus::outOfOrder, "out_of_order"},
}};

// An instant in the text of whatever value stands there; a text that is no
// date reads as none (never a failure). Written in UTC with milliseconds.
struct RoomInstant {
  using type = QDateTime;
  static std::optional<QDateTime> read(const FieldInput& in) {
    const std::optional<QString> text = in.json.optAnyText(in.key);
    if (!text) return std::nullopt;
    // Trimming lets a padded date parse. A missing key and an unreadable text both end as no date.
    return JsonReader::parseInstant(text->trimmed());
  }
  static OrderedJson write(const QDateTime& v) { return OrderedJson::instant(v); }
};

}  // namespace

std::span<const StatusSpelling<HousekeepingStatus>> statusSpellings(HousekeepingStatus) {
  return kHousekeepingSpellings;
}

std::span<const StatusLookRow<HousekeepingStatus>> statusLooks(HousekeepingStatus) {
  using S = HousekeepingStatus;
  static constexpr StatusLookRow<S> table[] = {
      {S::available, {"Available", StatusRole::green, LineIcon::checkCircle}},
      {S::clean, {"CLEAN", StatusRole::neutral, LineIcon::check}},
      {S::ready, {"Ready", StatusRole::green, LineIcon::checkCircle}},
      {S::dirty, {"Dirty", StatusRole::danger, LineIcon::warning}},
      {S::cleaning, {"Cleaning", StatusRole::warning, LineIcon::refresh}},
      {S::outOfOrder, {"Out of Order", StatusRole::voided, LineIcon::close}},
      {S::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}

const RecordFields<RoomModel>& recordFields(const RoomModel*) {
  using M = RoomModel;
  using fieldkind::AnyText;
  // Row order is output order. The id is read but not written, and the three out-of-order rows are
  // omitted one by one: a room with just a reason writes "oooReason" and neither date.
  static const RecordFields<M> table{
      field<&M::id, AnyText>("_id", {.alternate = "id"}, notWritten),
      field<&M::roomNumber, AnyText>("roomNumber"),
      field<&M::roomName, AnyText>("roomName"),
      field<&M::roomCategory, AnyText>("roomCategory"),
      field<&M::floorNumber, fieldkind::Whole>("floorNumber"),
      field<&M::maxOccupancy, fieldkind::Whole>("maxOccupancy"),
      field<&M::bedType, AnyText>("bedType"),
      field<&M::ratePerNight>("ratePerNight"),
      field<&M::amenities>("amenities"),
      field<&M::description, AnyText>("description"),
      field<&M::housekeepingStatus, fieldkind::Status<HousekeepingStatus, AnyText>>("housekeepingStatus"),
      field<&M::oooReason, AnyText>("oooReason", {}, omitNone),
      field<&M::oooFrom, RoomInstant>("oooFrom", {}, omitNone),
      field<&M::oooTo, RoomInstant>("oooTo", {}, omitNone),
      field<&M::isActive>("isActive"),
  };
  return table;
}

// Strict mode throws on the first value its row refuses, so no half-read room is returned.
RoomModel RoomModel::fromJson(const QJsonObject& json) { return fieldsOf<RoomModel>().strict(json); }

OrderedJson RoomModel::toJson() const { return fieldsOf<RoomModel>().write(*this); }
