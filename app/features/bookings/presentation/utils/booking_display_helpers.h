#pragma once

// The fixed texts and colours with which the hotel screens show a room's
// category and housekeeping state. A value outside the tables never fails: it
// reads upper-cased and, for a housekeeping state, in grey.

#include "features/bookings/data/models/room_model.h"

#include <QColor>
#include <QList>
#include <QString>

namespace bookings {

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
