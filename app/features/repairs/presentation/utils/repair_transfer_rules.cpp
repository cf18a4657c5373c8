/*
 * Turns a job and the user's picks into the plain JSON of a device transfer. The path runs from
 * opening, which fills the Selection, through manifest, which writes one entry per chosen
 * accessory, to itemTransfers, which groups those entries under their device. Device ids tie the
 * steps together, and accessories are matched by name.
 */
#include "features/repairs/presentation/utils/repair_transfer_rules.h"

#include <QJsonArray>

namespace RepairTransfer {

namespace {

bool repairTransferListed(const RepairItemModel& d) { return d.id && !d.id->isEmpty(); }

// Quantity is fixed at 1, so several pieces of one accessory need an entry each.
QJsonObject repairTransferEntry(const QString& itemId, const QString& name, const QString& serial,
                                const QString& notes) {
  return QJsonObject{{QStringLiteral("itemId"), itemId},
                     {QStringLiteral("name"), name},
                     {QStringLiteral("serialNumber"), serial},
                     {QStringLiteral("quantity"), 1},
                     {QStringLiteral("conditionNotes"), notes}};
}

}  // namespace

QList<RepairItemModel> listedDevices(const RepairModel& job) {
  QList<RepairItemModel> out;
  for (const RepairItemModel& d : job.items) {
    if (repairTransferListed(d)) out.append(d);
  }
  return out;
}

QStringList accessoryNames(const RepairItemModel& device) {
  if (device.includedAccessories.isEmpty()) return device.accessories;
  QStringList out;
  for (const RepairItemAccessoryModel& a : device.includedAccessories) out << a.name;
  return out;
}

QStringList accessoryChips(const RepairItemModel& device) {
  if (device.includedAccessories.isEmpty()) return device.accessories;
  QStringList out;
  for (const RepairItemAccessoryModel& a : device.includedAccessories) {
    out << (a.serialNumber.isEmpty() ? a.name : a.name + QStringLiteral(" (") + a.serialNumber + QLatin1Char(')'));
  }
  return out;
}

Selection opening(const RepairModel& job, const std::optional<QString>& fromDeviceId) {
  Selection s;
  // The given id is taken without looking it up in the job; manifest later skips an id that no
  // device carries.
  if (fromDeviceId && !fromDeviceId->isEmpty()) {
    s.devices.add(*fromDeviceId);
  } else if (!job.items.isEmpty() && repairTransferListed(job.items.first())) {
    s.devices.add(*job.items.first().id);
  }
  for (const RepairItemModel& d : listedDevices(job)) {
    // Filled for listed devices that are not selected too, so ticking one later finds its
    // accessories already chosen. The set keeps one copy of a repeated name.
    OrderedSet& set = s.accessories[*d.id];
    for (const QString& name : accessoryNames(d)) set.add(name);
  }
  return s;
}

QString deviceLine(const RepairItemModel& device) {
  QStringList parts;
  if (!device.serialNumber.isEmpty()) parts << QStringLiteral("SN: ") + device.serialNumber;
  if (device.currentLocationName && !device.currentLocationName->isEmpty()) {
    parts << QStringLiteral("Current: ") + *device.currentLocationName;
  }
  // Unlike the other two parts this one is unconditional: itemStatus when it is set, else status.
  parts << QStringLiteral("Status: ") + device.itemStatus.value_or(device.status).toUpper();
  return parts.join(QStringLiteral(" • "));
}

QList<QJsonObject> manifest(const RepairModel& job, const Selection& selection) {
  QList<QJsonObject> out;
  for (const QString& id : selection.devices.values()) {
    const RepairItemModel* device = nullptr;
    for (const RepairItemModel& d : job.items) {
      if (d.id && *d.id == id) device = &d;
    }
    if (!device) continue;
    // A device with no recorded choice yields an empty set here, and so no entries.
    const OrderedSet chosen = selection.accessories.value(id);
    if (device->includedAccessories.isEmpty()) {
      for (const QString& name : chosen.values()) out.append(repairTransferEntry(id, name, QString(), QString()));
      continue;
    }
    for (const RepairItemAccessoryModel& a : device->includedAccessories) {
      // The choice is by name: with two "Charger" records of different serials the set holds one
      // "Charger", and both records are written.
      if (chosen.contains(a.name)) out.append(repairTransferEntry(id, a.name, a.serialNumber, a.conditionNotes()));
    }
  }
  return out;
}

QList<QJsonObject> itemTransfers(const QStringList& itemIds, const QString& transferType, const QString& toLocationId,
                                 const QList<QJsonObject>& manifest) {
  QList<QJsonObject> out;
  for (const QString& id : itemIds) {
    QJsonArray own;
    for (const QJsonObject& entry : manifest) {
      // A device without matching entries still gets its transfer, with an empty accessory array.
      if (entry.value(QStringLiteral("itemId")).toString() == id) own.append(entry);
    }
    out.append(QJsonObject{{QStringLiteral("repairItemId"), id},
                           {QStringLiteral("transferType"), transferType},
                           {QStringLiteral("toLocationId"), toLocationId},
                           {QStringLiteral("accompanyingAccessories"), own}});
  }
  return out;
}

}  // namespace RepairTransfer
