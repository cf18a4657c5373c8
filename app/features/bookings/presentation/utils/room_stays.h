#pragma once

// What a room's page reads from the room and its bookings: which bookings are
// current and which previous at a given instant, the housekeeping states its
// list offers, and the line of an out-of-order period.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

namespace RoomStays {

// Neither cancelled nor a no-show, and checked in or spanning `now` (start
// before it, end after it); in the list's order.
[[nodiscard]] QList<BookingModel> current(const QList<BookingModel>& bookings, const QDateTime& now);
// Neither cancelled nor a no-show, and checked out, completed or ended before
// `now`. One booking can be both current and previous.
[[nodiscard]] QList<BookingModel> previous(const QList<BookingModel>& bookings, const QDateTime& now);
// The list's entries (value, label): available, dirty, cleaning, clean and
// ready, then the room's own state when it is none of these.
[[nodiscard]] QList<QPair<QString, QString>> housekeepingChoices(const WireStatus<HousekeepingStatus>& status);
// "Dates: 2024-05-01 to 2024-05-04" in the device's zone; the "to" part only
// with an end; empty without a start.
[[nodiscard]] QString oooDatesLine(const RoomModel& room);

}  // namespace RoomStays
