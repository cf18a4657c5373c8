/*
 * Decides from a user's role, permissions and branches which steps on a stock transfer are open to
 * them. Nothing is stored or looked up, and roles are compared as exact strings. The role check
 * comes first, so for an owner or administrator neither permissions nor branches count; the other
 * checks on a single transfer hand its source or destination to hasBranchAccess.
 */
#include "features/stock_transfers/domain/transfer_rights.h"

#include "features/stock_transfers/data/models/stock_transfer_model.h"

bool TransferUser::isOwnerOrAdmin() const {
  return role == QLatin1String("business_owner") || role == QLatin1String("admin");
}

bool TransferUser::isEmployee() const { return role == QLatin1String("employee"); }

bool TransferUser::isBranchRestricted() const { return isEmployee() && !branches.isEmpty(); }

bool TransferUser::hasBranchAccess(const QString& locationId) const {
  // Branches listed for a role other than employee restrict nothing.
  return !isBranchRestricted() || branches.contains(locationId);
}

namespace TransferRights {

bool canViewList(const TransferUser& user) {
  return user.isOwnerOrAdmin() || user.viewPermission || user.dispatchPermission || user.receivePermission;
}

bool canDispatchAtCreation(const TransferUser& user) { return user.isOwnerOrAdmin() || user.dispatchPermission; }

bool canDispatch(const TransferUser& user, const StockTransferModel& transfer) {
  return user.isOwnerOrAdmin() || (user.dispatchPermission && user.hasBranchAccess(transfer.fromLocationId));
}

bool canCancel(const TransferUser& user, const StockTransferModel& transfer) {
  return user.isOwnerOrAdmin() || user.hasBranchAccess(transfer.fromLocationId);
}

bool canReceive(const TransferUser& user, const StockTransferModel& transfer) {
  return user.isOwnerOrAdmin() || (user.receivePermission && user.hasBranchAccess(transfer.toLocationId));
}

bool canConfirmReceipt(const TransferUser& user, const StockTransferModel& transfer) {
  // The one right that looks at the transfer's status; the others go by user and location.
  return transfer.isDispatched() && canReceive(user, transfer);
}

}  // namespace TransferRights
