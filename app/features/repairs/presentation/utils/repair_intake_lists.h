#pragma once

// The repair intake's two lists, the devices and the parts, and every change the
// intake makes to them. A device carries a record id (24 hexadecimal digits) so
// that its parts can point to it (`repairItemId`); a part without a device link
// belongs to the whole job. Every operation takes the lists by value and gives
// the changed lists back.

#include "features/repairs/data/models/repair_item_dialog_result.h"
#include "features/repairs/data/models/repair_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace RepairIntake {

struct Lists {
  QList<RepairItemModel> items;
  QList<RepairUsedItemModel> usedItems;
};

// An edited job's lists as the intake opens them: a device whose id is none or
// not a record id gets a new one, and its parts are re-linked to it in the same
// step (a part keeps every other link).
[[nodiscard]] Lists opened(const RepairModel& job);

// The lists as a save sends them: every device a record id (a new one where it
// had none or another text); every part's link then the new id of its device's
// former id, a record id unchanged, none kept, and any other link (the empty
// text included) the only device's id when there is exactly one device, else
// none (a job-level part).
[[nodiscard]] Lists normalised(Lists lists);

// The parts whose link is the device's id, in list order.
[[nodiscard]] QList<RepairUsedItemModel> partsOf(const QList<RepairUsedItemModel>& usedItems,
                                                 const std::optional<QString>& deviceId);

// The device dialog's result: the device replaces the one at `index` (appended
// when the index is none or outside the list); the parts tied to the returned
// device are replaced by its parts.
[[nodiscard]] Lists withDialogResult(Lists lists, std::optional<int> index, const RepairItemDialogResult& result);

// The device at the index and its parts removed; an index outside the list changes nothing.
[[nodiscard]] Lists withoutDevice(Lists lists, int index);

// A part changed on a card: it replaces the first listed part it matches (by
// id when both have one, else by catalogue item and device link); then the
// cost of the device it is tied to becomes the sum of that device's parts
// (quantity × unit price, discounts not applied).
[[nodiscard]] Lists withPartChanged(Lists lists, const RepairUsedItemModel& part);

// The parts whose link names no device of the list (none, empty, or a device
// that is not there), in list order.
[[nodiscard]] QList<RepairUsedItemModel> unattachedParts(const Lists& lists);

}  // namespace RepairIntake
