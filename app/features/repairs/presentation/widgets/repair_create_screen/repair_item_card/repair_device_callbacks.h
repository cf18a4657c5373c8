#pragma once

// What the owner of a device list hands its cards: every operation optional,
// and a control is offered only when its operation is given. The intake binds
// adding, editing, deleting and part changes; the job detail screen also the
// device's workflow (status, notes, transfer, outsourcing, non-repairable,
// transfer history). The cards call them on the user's action and wait for none.

#include "features/repairs/data/models/repair_item_model.h"

#include <QString>

#include <functional>

struct RepairDeviceCallbacks {
  std::function<void()> onAddItem;
  std::function<void(int)> onEditItem;    // the device's position, from 0
  std::function<void(int)> onDeleteItem;  // reported at once: asking is the owner's task
  std::function<void(const RepairUsedItemModel&)> onUsedItemChanged;
  std::function<void(const RepairItemModel&)> onTransferItem;
  std::function<void(const RepairItemModel&)> onOutsourceItem;
  std::function<void(const RepairItemModel&)> onMarkNonRepairable;
  std::function<void(const RepairItemModel&)> onViewTransferHistory;
  std::function<void(const RepairItemModel&, const QString&)> onItemStatusChanged;
  // The device, its diagnostic notes, its resolution notes.
  std::function<void(const RepairItemModel&, const QString&, const QString&)> onItemNotesChanged;

  // Any of the four entries of the device's action menu.
  [[nodiscard]] bool hasActionMenu() const {
    return onTransferItem || onOutsourceItem || onMarkNonRepairable || onViewTransferHistory;
  }
};
