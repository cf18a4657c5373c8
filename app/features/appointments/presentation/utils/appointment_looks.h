#pragma once

// How an appointment's type shows on every appointment view (its icon), and
// the list's status chips; the status's own look is its row of the status
// table (appointment_model.h).

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

namespace appointments {

// A wrench "service", two speech bubbles "consultation", a bag "pickup", an
// arrow in a circle "delivery", a circular arrow "follow_up", a calendar for
// any other value.
[[nodiscard]] LineIcon typeIcon(const QString& type);

// The instant in Sri Lanka time in the Qt pattern ("ddd, d MMMM yyyy",
// "h:mm AP"), with English names, whatever the machine's zone.
[[nodiscard]] QString sriLankaText(const QDateTime& at, const QString& qtPattern);

// The status chips of the list screens, after "All": (label, value).
struct StatusChip {
  QString label;
  QString value;
};
[[nodiscard]] QList<StatusChip> statusChips();

}  // namespace appointments
