#pragma once

// What the device dialog hands back: one device and the parts and services
// chosen for it, in the dialog's order, each tied to the device by its id.

#include "features/repairs/data/models/repair_item_model.h"

#include <QList>

struct RepairItemDialogResult {
  RepairItemModel item;
  QList<RepairUsedItemModel> usedParts;
};
