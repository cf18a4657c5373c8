#pragma once

// The room form's input and what it sends: the body of a create or an update,
// and the fixed lists the form offers. A room being edited starts the form
// with its own values (its bed type normalised to one of the list, its rate
// keeping ".0"); the body never carries an id, the active flag or an
// out-of-order period.

#include "features/bookings/data/models/room_model.h"

#include "core/utils/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>

struct RoomFormInput {
  QString roomNumber;
  QString roomName;
  QString category = QStringLiteral("standard");
  QString rate;
  QString floor = QStringLiteral("1");
  QString maxGuests = QStringLiteral("2");
  QString bedType = QStringLiteral("King");
  QString housekeepingStatus = QStringLiteral("available");
  QString description;
  QStringList amenities;  // in the order chosen

  // The form's start for the room.
  [[nodiscard]] static RoomFormInput of(const RoomModel& room);

  // "roomNumber" and "roomName" trimmed, "roomCategory", "floorNumber" (the
  // floor read as a whole number, 1 when it is none), "maxOccupancy" (likewise,
  // 2), "bedType", "ratePerNight" (0 when the rate reads as no number),
  // "amenities", "description" trimmed, "housekeepingStatus".
  [[nodiscard]] OrderedJson body() const;
};

struct RoomCreateEditScreenState {
  // The twelve bed types, the ten amenities, in their order.
  static const QStringList& bedTypes();
  static const QStringList& amenities();
  // The six housekeeping states of the status tiles, in their order.
  static const QStringList& statuses();
  // The stored bed type trimmed and matched without regard to case against the
  // list ("king" gives "King"); "Other" without a match, an empty text included.
  [[nodiscard]] static QString normaliseBedType(const QString& stored);
};
