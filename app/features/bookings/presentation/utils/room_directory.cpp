/*
 * Filters a list of loaded rooms by search text, category and housekeeping status, and supplies
 * the status values to filter by and the currency code for amounts.
 */
#include "features/bookings/presentation/utils/room_directory.h"

#include "features/business/presentation/providers/business_provider.h"

namespace RoomDirectory {

QList<RoomModel> shown(const QList<RoomModel>& rooms, const QString& search, const QString& category,
                       const QString& status) {
  QList<RoomModel> out;
  for (const RoomModel& room : rooms) {
    // A room is dropped only when both its number and its name miss the search; the filters that
    // follow narrow the result further.
    if (!search.isEmpty() && !room.roomNumber.contains(search, Qt::CaseInsensitive) &&
        !room.roomName.contains(search, Qt::CaseInsensitive)) {
      continue;
    }
    if (!category.isEmpty() && room.roomCategory != category) continue;
    if (!status.isEmpty() && room.housekeepingStatus.wire() != status) continue;
    out.append(room);
  }
  return out;
}

QString currencyCodeOf(const BusinessState& business) {
  // The profile is checked first, so currencyCode is asked only once one is loaded.
  return business.business ? business.currencyCode() : QStringLiteral("USD");
}

const QList<QString>& statusFilters() {
  static const QList<QString> values{QStringLiteral("available"), QStringLiteral("dirty"),
                                     QStringLiteral("cleaning"),  QStringLiteral("clean"),
                                     QStringLiteral("ready"),     QStringLiteral("out_of_order")};
  return values;
}

}  // namespace RoomDirectory
