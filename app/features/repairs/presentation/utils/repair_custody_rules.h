#pragma once

// A device's chain of custody as the sheet shows it: the route names, the
// status badge, the courier, manifest and time lines, whether a record can be
// received, and the receipt question. Times are Sri Lanka wall-clock time.

#include "features/repairs/data/models/item_transfer_log_model.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace RepairCustody {

inline const QString kTitle = QStringLiteral("Chain of Custody & Transfer History");
inline const QString kEmptyTitle = QStringLiteral("No transfers logged for this device yet.");
inline const QString kEmptyText = QStringLiteral("Item has remained at its original branch.");
inline const QString kLoadFailed = QStringLiteral("Failed to load transfers: ");
inline const QString kReceiveFailed = QStringLiteral("Failed to receive item: ");
inline const QString kReceived = QStringLiteral("Item successfully received at destination!");
inline const QString kConfirmLabel = QStringLiteral("Confirm Receipt at Destination");
inline const QString kConfirmingLabel = QStringLiteral("Confirming...");

[[nodiscard]] QString originName(const ItemTransferLogModel& record);
[[nodiscard]] QString destinationName(const ItemTransferLogModel& record);
// Only a record exactly "in_transit" waits for its receipt.
[[nodiscard]] bool awaitsReceipt(const ItemTransferLogModel& record);
[[nodiscard]] QString badgeText(const ItemTransferLogModel& record);
// "🚚 Courier: …" and "🔖 Waybill: …", each when known.
[[nodiscard]] QStringList courierParts(const ItemTransferLogModel& record);
// "🔌 name", with " (serial)" when the accessory has one.
[[nodiscard]] QStringList manifestChips(const ItemTransferLogModel& record);
// "yyyy-MM-dd HH:mm" in Sri Lanka time, whatever the zone it came in.
[[nodiscard]] QString timeText(const QDateTime& at);
[[nodiscard]] QString dispatchLine(const ItemTransferLogModel& record);
// None until the record is received.
[[nodiscard]] std::optional<QString> receiptLine(const ItemTransferLogModel& record);
[[nodiscard]] QString receiptQuestion(const QString& itemName, const ItemTransferLogModel& record);

}  // namespace RepairCustody
