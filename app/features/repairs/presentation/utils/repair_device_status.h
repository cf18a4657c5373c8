#pragma once

// The statuses of one device of a repair job (not the job's own statuses) as
// the device card shows them: the label, the order the status menu offers them
// in and the status a device shows. Their colours are the rows of the device
// status table (repair_item_model.h).

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace RepairDeviceStatus {

// "under_repair" -> "UNDER REPAIR", also for a value outside the table.
[[nodiscard]] QString label(const QString& status);
// The seven values the status menu offers, in its order.
[[nodiscard]] QStringList menuValues();
// The status a device shows: its item status when not empty, else its status.
[[nodiscard]] QString shown(const QString& status, const std::optional<QString>& itemStatus);

}  // namespace RepairDeviceStatus
