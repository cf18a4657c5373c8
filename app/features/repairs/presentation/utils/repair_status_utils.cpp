/*
 * Words a job status for display: a status the table knows takes the table's label, and only one
 * outside it is built from its raw text.
 */
#include "features/repairs/presentation/utils/repair_status_utils.h"

namespace RepairStatusUtils {

QString label(const WireStatus<RepairJobStatus>& status) {
  const ShownStatus shown = StatusLooks::of(status);
  if (shown.known) return shown.label;
  QStringList words = status.wire().split(QLatin1Char('_'), Qt::SkipEmptyParts);
  // Lower-casing the tail makes "ON_HOLD" read "On Hold".
  for (QString& w : words) w = w.left(1).toUpper() + w.mid(1).toLower();
  return words.join(QLatin1Char(' '));
}

QString label(const QString& status) { return label(WireStatus<RepairJobStatus>::fromWire(status)); }

QString ledgerLabel(const QString& status) {
  const ShownStatus shown = StatusLooks::ofText<RepairJobStatus>(status);
  return shown.known ? shown.label : status.toUpper();
}

}  // namespace RepairStatusUtils
