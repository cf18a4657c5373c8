/*
 * Maps appointment values to what the views show: an icon for a type, English date text for an
 * instant, and label and value pairs for the status chips.
 */
#include "features/appointments/presentation/utils/appointment_looks.h"

#include "features/appointments/data/models/appointment_model.h"

#include "core/services/time_sync_service.h"
#include "core/theme/status_look.h"

#include <QLocale>

namespace appointments {

LineIcon typeIcon(const QString& type) {
  if (type == QLatin1String("service")) return LineIcon::wrench;
  if (type == QLatin1String("consultation")) return LineIcon::chatBubbles;
  if (type == QLatin1String("pickup")) return LineIcon::shoppingBag;
  if (type == QLatin1String("delivery")) return LineIcon::arrowRightCircle;
  if (type == QLatin1String("follow_up")) return LineIcon::refresh;
  return LineIcon::calendar;
}

QString sriLankaText(const QDateTime& at, const QString& qtPattern) {
  // The conversion comes before formatting because QLocale prints the date and time the QDateTime
  // itself carries.
  return QLocale(QLocale::English).toString(TimeSyncService::toSriLanka(at), qtPattern);
}

QList<StatusChip> statusChips() {
  using S = AppointmentStatusValue;
  QList<StatusChip> out;
  // Four statuses are asked for here; "no_show" is not among them.
  for (const auto& [label, value] : StatusLooks::chipsOf({S::scheduled, S::confirmed, S::completed, S::cancelled})) {
    out.append({label, value});
  }
  return out;
}

}  // namespace appointments
