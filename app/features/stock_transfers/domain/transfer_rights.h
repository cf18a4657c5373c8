#pragma once

// Who may do what with stock transfers: see the list, dispatch at creation,
// and, for one transfer, dispatch it, cancel it and receive it. Owners and
// platform administrators may do everything. Others need the permission of
// the step and, for an employee with branches, to work at the side of the
// transfer the step happens at (the source to dispatch or cancel, the
// destination to receive); an employee without branches passes every branch
// check. Cancelling asks no permission.

#include <QString>
#include <QStringList>

struct StockTransferModel;

struct TransferUser {
  QString role;
  // The home branch first, then the allowed branches.
  QStringList branches;
  bool viewPermission = false;      // "stockTransfers"
  bool dispatchPermission = false;  // "dispatchTransfer", else "stock_transfers_dispatch"
  bool receivePermission = false;   // "receiveTransfer", else "stock_transfers_receive"

  [[nodiscard]] bool isOwnerOrAdmin() const;
  [[nodiscard]] bool isEmployee() const;
  // The location is one of the user's branches, or no branch check applies.
  [[nodiscard]] bool hasBranchAccess(const QString& locationId) const;
  // An employee held to their branches.
  [[nodiscard]] bool isBranchRestricted() const;
};

namespace TransferRights {

// The list: any of the three permissions, or an owner or administrator.
[[nodiscard]] bool canViewList(const TransferUser& user);
// The "Transfer / Dispatch" button of a new transfer.
[[nodiscard]] bool canDispatchAtCreation(const TransferUser& user);
[[nodiscard]] bool canDispatch(const TransferUser& user, const StockTransferModel& transfer);
[[nodiscard]] bool canCancel(const TransferUser& user, const StockTransferModel& transfer);
[[nodiscard]] bool canReceive(const TransferUser& user, const StockTransferModel& transfer);
// A receipt may be confirmed: the receive right on a dispatched or in-transit transfer.
[[nodiscard]] bool canConfirmReceipt(const TransferUser& user, const StockTransferModel& transfer);

}  // namespace TransferRights
