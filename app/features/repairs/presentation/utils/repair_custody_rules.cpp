/*
 * Turns a transfer log record into the texts of the custody sheet: route names, badge, courier and
 * manifest entries, time lines and the receipt question. The functions keep no state and can be
 * called in any order. The dispatch and receipt lines both format their times through timeText, so
 * they show the same zone and pattern.
 */
#include "features/repairs/presentation/utils/repair_custody_rules.h"

#include "core/services/time_sync_service.h"

namespace RepairCustody {

QString originName(const ItemTransferLogModel& record) {
  return record.fromLocationName && !record.fromLocationName->isEmpty() ? *record.fromLocationName
                                                                        : QStringLiteral("Intake Branch");
}

QString destinationName(const ItemTransferLogModel& record) {
  return record.toLocationName && !record.toLocationName->isEmpty() ? *record.toLocationName
                                                                    : QStringLiteral("Destination");
}

// The match is exact and case-sensitive, so the upper-case text from badgeText must not be
// compared here.
bool awaitsReceipt(const ItemTransferLogModel& record) { return record.transferStatus == QLatin1String("in_transit"); }

QString badgeText(const ItemTransferLogModel& record) { return record.transferStatus.toUpper(); }

QStringList courierParts(const ItemTransferLogModel& record) {
  QStringList out;
  // The two parts are independent: a record with only a waybill gives a one-entry list, and one
  // with neither gives an empty list.
  if (const auto courier = record.courierName()) out << QStringLiteral("🚚 Courier: ") + *courier;
  if (const auto waybill = record.trackingNumber()) out << QStringLiteral("🔖 Waybill: ") + *waybill;
  return out;
}

QStringList manifestChips(const ItemTransferLogModel& record) {
  QStringList out;
  for (const RepairItemAccessoryModel& a : record.accompanyingAccessories) {
    QString chip = QStringLiteral("🔌 ") + a.name;
    // The brackets are added only with a serial, so an accessory without one does not end in "()".
    if (!a.serialNumber.isEmpty()) chip += QStringLiteral(" (") + a.serialNumber + QLatin1Char(')');
    out << chip;
  }
  return out;
}

QString timeText(const QDateTime& at) {
  if (!at.isValid()) return QString();
  // Going to UTC first fixes the instant before the shift: 20:00 UTC reads as 01:30 on the next
  // day.
  return TimeSyncService::toSriLanka(at.toUTC()).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString dispatchLine(const ItemTransferLogModel& record) {
  QString line = QStringLiteral("Dispatched: ") + timeText(record.dispatchedAt);
  if (record.dispatchedByName && !record.dispatchedByName->isEmpty()) {
    line += QStringLiteral(" by ") + *record.dispatchedByName;
  }
  return line;
}

std::optional<QString> receiptLine(const ItemTransferLogModel& record) {
  // The receipt time decides here, not transferStatus, which is what awaitsReceipt reads.
  if (!record.receivedAt) return std::nullopt;
  QString line = QStringLiteral("Received: ") + timeText(*record.receivedAt);
  if (record.receivedByName && !record.receivedByName->isEmpty())
    line += QStringLiteral(" by ") + *record.receivedByName;
  return line;
}

QString receiptQuestion(const QString& itemName, const ItemTransferLogModel& record) {
  // The fallback is lower case because it stands inside a sentence, so destinationName is not
  // reused.
  const QString place = record.toLocationName && !record.toLocationName->isEmpty() ? *record.toLocationName
                                                                                   : QStringLiteral("destination");
  return QStringLiteral("Confirm that \"") + itemName +
         QStringLiteral("\" and its manifest have physically arrived at ") + place + QLatin1Char('?');
}

}  // namespace RepairCustody
