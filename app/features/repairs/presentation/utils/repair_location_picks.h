#pragma once

// Which locations the workshop and hand-over pickers list, with their marks:
// in the list's own order, the search (lower-cased, not trimmed) in the name
// or the address.

#include "features/locations/data/models/location_model.h"

#include <QList>
#include <QString>

#include <optional>

namespace RepairLocationPicks {

enum class Kind { workshop, handover };

struct Row {
  LocationModel location;
  bool current = false;  // workshop: "CURRENT LOCATION"
  bool intake = false;   // hand-over: "INTAKE BRANCH"
  bool chosen = false;   // hand-over: the green highlight and check
};

// Workshop: active workshops; hand-over: every active location.
[[nodiscard]] QList<Row> rows(const QList<LocationModel>& locations, Kind kind, const QString& search,
                              const std::optional<QString>& currentId, const std::optional<QString>& intakeId);

}  // namespace RepairLocationPicks
