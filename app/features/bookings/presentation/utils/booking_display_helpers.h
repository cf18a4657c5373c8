#pragma once

// The fixed texts and colours with which the booking and hotel screens show a
// booking's status, category and length, and a room's category and
// housekeeping state. A value outside the tables never fails: a booking status
// is indigo, a room value reads upper-cased and, for a housekeeping state, in
// grey.

#include "features/bookings/data/models/booking_model.h"
#include "features/bookings/data/models/room_model.h"

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QList>
#include <QString>

namespace bookings {

// Teal "confirmed", blue "completed", red "cancelled", orange "no_show", green
// "checked_in", blue grey "checked_out"; indigo for "scheduled" and any other
// value (compared exactly: "Confirmed" is indigo).
QColor statusColor(const QString& status);
// The first character upper-cased and every "_" a blank: "no_show" reads
// "No show", "checked_in" "Checked in"; "" stays "".
QString statusLabel(const QString& status);
// Each "_"-separated part with its first character upper-cased, joined by
// blanks: "hotel_room" reads "Hotel Room", "salon_booking" "Salon Booking".
QString categoryLabel(const QString& category);
// The statuses the list's chips offer after "All Statuses", in their order.
const QList<QString>& statusChipValues();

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
// "available" "Available", "ready" "Ready", "dirty" "Dirty", "cleaning"
// "Cleaning", "out_of_order" "Out of Order"; any other value upper-cased, so
// "clean" reads "CLEAN".
QString housekeepingStatusLabel(const WireStatus<HousekeepingStatus>& status);
// Green for available and ready, red for dirty, amber for cleaning, dark grey
// for out of order, grey for any other value ("clean" included).
QColor housekeepingStatusColor(const WireStatus<HousekeepingStatus>& status);

// The six room categories the screens offer, in their order.
const QList<QString>& roomCategories();

}  // namespace bookings
