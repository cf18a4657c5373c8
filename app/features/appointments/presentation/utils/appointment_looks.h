#pragma once

// How an appointment's status and type show on every appointment view: the
// status colour (chips, cards, calendar dots, timeline blocks) and the type's
// icon. A namespace of their own: the bookings have their own status colours.

#include "core/widgets/line_icon.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

namespace appointments {

// Blue "scheduled", teal "confirmed", green "completed", red "cancelled",
// orange "no_show", grey for any other value (compared exactly).
[[nodiscard]] QColor statusColor(const QString& status);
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
