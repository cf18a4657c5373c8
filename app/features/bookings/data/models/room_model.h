#pragma once

// A hotel room as the back end keeps it: number and name, category, floor,
// guest capacity, bed type, nightly rate, amenities, description, housekeeping
// status, an optional out-of-order period with its reason, and whether it is in
// use. Every change of a room comes back from the back end as a whole new
// record that replaces the old one.

#include "core/theme/status_look.h"
#include "core/utils/ordered_json.h"
#include "core/utils/wire_status.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The housekeeping states the screens know; any other spelling is kept as sent.
enum class HousekeepingStatus { available, clean, ready, dirty, cleaning, outOfOrder, other };
std::span<const StatusSpelling<HousekeepingStatus>> statusSpellings(HousekeepingStatus);
// How each shows on the room board and the room pages: green ready to let
// (available, ready), red dirty, amber cleaning, the void grey out of order,
// grey any other ("clean" included, which reads upper-cased).
std::span<const StatusLookRow<HousekeepingStatus>> statusLooks(HousekeepingStatus);

struct RoomModel {
  QString id{};  // "_id", else "id"
  QString roomNumber{};
  QString roomName{};
  QString roomCategory = QStringLiteral("standard");
  int floorNumber = 1;   // any number, cut towards zero
  int maxOccupancy = 2;  // any number, cut towards zero
  QString bedType = QStringLiteral("King");
  double ratePerNight = 0.0;
  QStringList amenities{};
  QString description{};
  WireStatus<HousekeepingStatus> housekeepingStatus = HousekeepingStatus::available;
  std::optional<QString> oooReason{};
  // Instants; a text that is no date reads as none.
  std::optional<QDateTime> oooFrom{};
  std::optional<QDateTime> oooTo{};
  bool isActive = true;

  // Texts take the text of whatever value stands there (101 reads "101"); a
  // missing or null key keeps its default. Throws JsonReadError for a number
  // sent as text, a flag that is no boolean or an amenity that is no text.
  [[nodiscard]] static RoomModel fromJson(const QJsonObject& json);
  // From "roomNumber" to "housekeepingStatus", then "oooReason", "oooFrom" and
  // "oooTo" only when set (the instants in UTC), and "isActive"; no id.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const RoomModel&, const RoomModel&) = default;
};
