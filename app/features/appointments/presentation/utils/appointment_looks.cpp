#include "features/appointments/presentation/utils/appointment_looks.h"

#include "core/services/time_sync_service.h"
#include "core/theme/accent_colors.h"

#include <QLocale>

namespace appointments {

QColor statusColor(const QString& status) {
  if (status == QLatin1String("scheduled")) return AccentColors::kSky;
  if (status == QLatin1String("confirmed")) return AccentColors::kTeal;
  if (status == QLatin1String("completed")) return AccentColors::kEmerald;
  if (status == QLatin1String("cancelled")) return AccentColors::kRed;
  if (status == QLatin1String("no_show")) return AccentColors::kDeepOrange;
  return AccentColors::kGrey;
}

LineIcon typeIcon(const QString& type) {
  if (type == QLatin1String("service")) return LineIcon::wrench;
  if (type == QLatin1String("consultation")) return LineIcon::chatBubbles;
  if (type == QLatin1String("pickup")) return LineIcon::shoppingBag;
  if (type == QLatin1String("delivery")) return LineIcon::arrowRightCircle;
  if (type == QLatin1String("follow_up")) return LineIcon::refresh;
  return LineIcon::calendar;
}

QString sriLankaText(const QDateTime& at, const QString& qtPattern) {
  return QLocale(QLocale::English).toString(TimeSyncService::toSriLanka(at), qtPattern);
}

QList<StatusChip> statusChips() {
  QList<StatusChip> out;
  for (const char* value : {"scheduled", "confirmed", "completed", "cancelled"}) {
    const QString v = QString::fromLatin1(value);
    out.append({v.left(1).toUpper() + v.mid(1), v});
  }
  return out;
}

}  // namespace appointments
