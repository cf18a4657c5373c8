#pragma once

// The rooms list's filters, kept on the device: a search over number and name,
// a category and a housekeeping status (each empty lets every room pass).

#include "features/bookings/data/models/room_model.h"

#include <QList>
#include <QString>

struct BusinessState;

namespace RoomDirectory {

// The rooms in their order whose number or name contains the search (any
// case), whose category equals the category and whose status equals the status
// exactly, the empty ones passing all.
[[nodiscard]] QList<RoomModel> shown(const QList<RoomModel>& rooms, const QString& search, const QString& category,
                                     const QString& status);

// The code the room screens show amounts in: the business profile's currency,
// "USD" while no profile is loaded.
[[nodiscard]] QString currencyCodeOf(const BusinessState& business);

// The status chips' values, in their order.
[[nodiscard]] const QList<QString>& statusFilters();

}  // namespace RoomDirectory
