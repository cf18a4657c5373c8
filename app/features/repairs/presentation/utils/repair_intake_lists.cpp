/*
 * Keeps the intake's devices and parts linked while either list changes. Opening and saving both
 * give record ids to devices that lack a valid one and move the parts' links along, using the map
 * of former to new ids. In between, dialog results, removals and card edits match parts by the
 * device id in repairItemId. The functions return changed copies, so the caller must keep the
 * result.
 */
#include "features/repairs/presentation/utils/repair_intake_lists.h"

#include "core/utils/object_id_helper.h"

#include <QSet>

namespace RepairIntake {

namespace {

// Devices without a record id get a new one; the former ids (non-empty texts)
// are remembered with the new ones.
QHash<QString, QString> intakeListsGiveIds(QList<RepairItemModel>& items) {
  QHash<QString, QString> renamed;
  for (RepairItemModel& device : items) {
    // A valid id is left alone, so running this again on the same lists changes nothing.
    if (ObjectIdHelper::isValid(device.id)) continue;
    const QString fresh = ObjectIdHelper::generate();
    // Only a non-empty former id can be followed by parts, so a device without one gets a new id
    // but no entry in the map.
    if (device.id && !device.id->isEmpty()) renamed.insert(*device.id, fresh);
    device.id = fresh;
  }
  return renamed;
}

}  // namespace

Lists opened(const RepairModel& job) {
  Lists lists{job.items, job.usedItems};
  const QHash<QString, QString> renamed = intakeListsGiveIds(lists.items);
  for (RepairUsedItemModel& part : lists.usedItems) {
    if (part.repairItemId && renamed.contains(*part.repairItemId))
      part.repairItemId = renamed.value(*part.repairItemId);
  }
  return lists;
}

Lists normalised(Lists lists) {
  const QHash<QString, QString> renamed = intakeListsGiveIds(lists.items);
  for (RepairUsedItemModel& part : lists.usedItems) {
    if (!part.repairItemId) continue;
    const QString link = *part.repairItemId;
    if (renamed.contains(link)) {
      part.repairItemId = renamed.value(link);
    } else if (!ObjectIdHelper::isValid(link)) {
      // The ids were given out above, so the only device already has a valid one. A link of "abc"
      // that names no device goes to that device, but becomes none when there are two devices.
      part.repairItemId = lists.items.size() == 1 ? lists.items.front().id : std::nullopt;
    }
  }
  return lists;
}

QList<RepairUsedItemModel> partsOf(const QList<RepairUsedItemModel>& usedItems,
                                   const std::optional<QString>& deviceId) {
  QList<RepairUsedItemModel> out;
  for (const RepairUsedItemModel& part : usedItems) {
    // Optionals are compared directly, so passing none selects the parts that have no link.
    if (part.repairItemId == deviceId) out.append(part);
  }
  return out;
}

Lists withDialogResult(Lists lists, std::optional<int> index, const RepairItemDialogResult& result) {
  if (index && *index >= 0 && *index < lists.items.size()) {
    lists.items[*index] = result.item;
  } else {
    lists.items.append(result.item);
  }
  const std::optional<QString> id = result.item.id;
  // The former parts must go before the new ones are added, because both carry the same device id
  // and a later removal would take the new ones too.
  lists.usedItems.removeIf([&id](const RepairUsedItemModel& part) { return part.repairItemId == id; });
  lists.usedItems.append(result.usedParts);
  return lists;
}

Lists withoutDevice(Lists lists, int index) {
  if (index < 0 || index >= lists.items.size()) return lists;
  // The id is taken from the device as it leaves the list, since its parts can only be found
  // through it.
  const std::optional<QString> id = lists.items.takeAt(index).id;
  lists.usedItems.removeIf([&id](const RepairUsedItemModel& part) { return part.repairItemId == id; });
  return lists;
}

Lists withPartChanged(Lists lists, const RepairUsedItemModel& part) {
  for (RepairUsedItemModel& listed : lists.usedItems) {
    // When both ids are present they alone decide; the same product on the same device is not
    // enough.
    const bool match = part.id && listed.id
                           ? *part.id == *listed.id
                           : listed.productId == part.productId && listed.repairItemId == part.repairItemId;
    if (match) {
      listed = part;
      break;
    }
  }
  // A part of the whole job has no device whose cost would change.
  if (!part.repairItemId) return lists;
  for (RepairItemModel& device : lists.items) {
    if (device.id != part.repairItemId) continue;
    double cost = 0;
    for (const RepairUsedItemModel& p : lists.usedItems) {
      // Runs after the replacement, so the new price and quantity count: 2 at 500 and 1 at 250
      // give 1250. The sum overwrites the former cost, including one entered by hand.
      if (p.repairItemId == part.repairItemId) cost += p.quantity * p.unitPrice;
    }
    device.cost = cost;
    break;
  }
  return lists;
}

QList<RepairUsedItemModel> unattachedParts(const Lists& lists) {
  QSet<QString> ids;
  for (const RepairItemModel& device : lists.items) {
    if (device.id) ids.insert(*device.id);
  }
  QList<RepairUsedItemModel> out;
  for (const RepairUsedItemModel& part : lists.usedItems) {
    // The last test catches a link to a device that is no longer listed, so such a part still
    // shows up somewhere.
    if (!part.repairItemId || part.repairItemId->isEmpty() || !ids.contains(*part.repairItemId)) out.append(part);
  }
  return out;
}

}  // namespace RepairIntake
