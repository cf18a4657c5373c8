#pragma once

// The fixed texts with which the booking and hotel screens show a booking's
// status, category and length, and a room's category and housekeeping state;
// a status's colour is its row of the status tables (booking_model.h,
// room_model.h). A value outside the tables never fails: a room value reads
// upper-cased.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"

#include "core/widgets/line_icon.h"

#include <QList>
#include <QString>

#include <utility>

namespace bookings {

// The status table's label ("No show", "Checked in"); any other value with its
// first character upper-cased and every "_" a blank; "" stays "".
QString statusLabel(const QString& status);
// Each "_"-separated part with its first character upper-cased, joined by
// blanks: "hotel_room" reads "Hotel Room", "salon_booking" "Salon Booking".
QString categoryLabel(const QString& category);
// The list's status chips after "All Statuses", in their order: (label, value).
QList<std::pair<QString, QString>> statusChips();

// A bed for "hotel_room", a calendar for any other category; the resource's
// icon is the bed or a tag.
LineIcon categoryIcon(const QString& category);
LineIcon resourceIcon(const QString& category);
// "Room: Room 201": the resource's type ("Item" when none), its name.
QString resourceLine(const BookingModel& booking);
// An instant in Sri Lanka time in the Qt pattern, English names.
QString sriLankaText(const QDateTime& at, const QString& qtPattern);
// "2:00 PM - 11:00 AM": the start and the end in Sri Lanka time.
QString timeRange(const BookingModel& booking);

// "standard" "Standard", "deluxe" "Deluxe", "luxury_suite" "Luxury Suite",
// "presidential_suite" "Presidential Suite", "family" "Family Room", "villa"
// "Villa"; any other value upper-cased.
QString roomCategoryLabel(const QString& category);
// The housekeeping table's label, its spelling compared exactly; any other
// value upper-cased ("Ready" reads "READY"). Its colour is likewise its
// value's row (StatusLooks::colorOf(status.value())).
QString housekeepingStatusLabel(const WireStatus<HousekeepingStatus>& status);

// The six room categories the screens offer, in their order.
const QList<QString>& roomCategories();

}  // namespace bookings
