#pragma once

// The reply of one room-grid request: the hotel's rooms and the bookings that
// fall into the window asked for. Times are held in Sri Lanka time (UTC+05:30)
// whatever the machine's zone: each is the same instant, its fields the Sri
// Lanka wall clock (08:30 UTC reads 14:00).

#include "features/bookings/data/models/room_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One booking as the grid draws it.
struct RoomGridBooking {
  QString id{};  // "id", else "_id"
  QString bookingNumber{};
  std::optional<QString> resourceId{};  // the room it occupies; none: not drawn
  QString status = QStringLiteral("scheduled");
  QDateTime startDateTime{};  // missing: now
  QDateTime endDateTime{};    // missing: now
  QString guestName = QStringLiteral("Guest");

  // Throws JsonReadError for a date that is no ISO 8601 text.
  [[nodiscard]] static RoomGridBooking fromJson(const QJsonObject& json);

  friend bool operator==(const RoomGridBooking&, const RoomGridBooking&) = default;
};

struct RoomGridData {
  QList<RoomModel> rooms{};           // in reply order
  QList<RoomGridBooking> bookings{};  // in reply order

  // "rooms" and "bookings" must be lists of objects when present (missing or
  // null: empty); each room as RoomModel::fromJson reads it. Throws
  // JsonReadError for any part of the wrong kind.
  [[nodiscard]] static RoomGridData fromJson(const QJsonObject& json);

  friend bool operator==(const RoomGridData&, const RoomGridData&) = default;
};
