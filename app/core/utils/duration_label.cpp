/*
 * Splits minutes by integer division: 90 gives 1 and 30, "1h 30min". Negative counts stay in
 * minutes.
 */
#include "core/utils/duration_label.h"

QString durationLabel(int minutes) {
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min");
  const int hours = minutes / 60;
  const int rest = minutes % 60;
  if (rest == 0) return QString::number(hours) + QLatin1Char('h');
  return QStringLiteral("%1h %2min").arg(hours).arg(rest);
}
