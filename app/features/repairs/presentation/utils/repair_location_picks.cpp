/*
 * Filters a location list for one of two pickers and marks the surviving rows against the job's
 * ids, in one pass.
 */
#include "features/repairs/presentation/utils/repair_location_picks.h"

namespace RepairLocationPicks {

QList<Row> rows(const QList<LocationModel>& locations, Kind kind, const QString& search,
                const std::optional<QString>& currentId, const std::optional<QString>& intakeId) {
  const QString needle = search.toLower();
  QList<Row> out;
  for (const LocationModel& l : locations) {
    if (!l.isActive || (kind == Kind::workshop && !l.isWorkshop)) continue;
    if (!needle.isEmpty() && !l.name.toLower().contains(needle) && !l.address.toLower().contains(needle)) continue;
    Row r;
    r.location = l;
    // An absent id marks no row; the optional is tested before it is read, here and for the intake
    // id.
    const bool isCurrent = currentId && *currentId == l.id;
    if (kind == Kind::workshop) {
      r.current = isCurrent;
    } else {
      r.intake = intakeId && *intakeId == l.id;
      r.chosen = isCurrent;
    }
    out.append(r);
  }
  return out;
}

}  // namespace RepairLocationPicks
