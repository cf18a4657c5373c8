/*
 * Gives the device card its status texts: the label, the menu's values and the status to show.
 */
#include "features/repairs/presentation/utils/repair_device_status.h"

#include "features/repairs/data/models/repair_item_model.h"

#include <optional>

namespace RepairDeviceStatus {

QString label(const QString& status) { return status.toUpper().replace(QLatin1Char('_'), QLatin1Char(' ')); }

QStringList menuValues() {
  using S = RepairItemStatus;
  QStringList out;
  // The order of this list is the order of the menu, and the spellings come from the status table,
  // so they are not repeated here.
  for (const S value :
       {S::received, S::diagnosing, S::underRepair, S::repaired, S::readyForDelivery, S::delivered, S::cancelled}) {
    out << WireStatus<S>::spelling(value);
  }
  return out;
}

QString shown(const QString& status, const std::optional<QString>& itemStatus) {
  return itemStatus && !itemStatus->isEmpty() ? *itemStatus : status;
}

}  // namespace RepairDeviceStatus
