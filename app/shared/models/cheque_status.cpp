/*
 * Holds the two lookup tables for cheque statuses, one for their spellings and one for label, role
 * and icon. The unnamed argument only picks the overload by its type; its value is ignored.
 */
#include "shared/models/cheque_status.h"

std::span<const StatusSpelling<ChequeStatus>> statusSpellings(ChequeStatus) {
  // Static, so the returned span stays valid after the call; other has no spelling here, only a
  // look.
  static constexpr StatusSpelling<ChequeStatus> table[] = {
      {ChequeStatus::pending, "PENDING"}, {ChequeStatus::deposited, "DEPOSITED"}, {ChequeStatus::cleared, "CLEARED"},
      {ChequeStatus::bounced, "BOUNCED"}, {ChequeStatus::cancelled, "CANCELLED"},
  };
  return table;
}

std::span<const StatusLookRow<ChequeStatus>> statusLooks(ChequeStatus) {
  static constexpr StatusLookRow<ChequeStatus> table[] = {
      {ChequeStatus::pending, {"Pending", StatusRole::warning, LineIcon::clock}},
      {ChequeStatus::deposited, {"Deposited", StatusRole::brand, LineIcon::building}},
      {ChequeStatus::cleared, {"Cleared", StatusRole::success, LineIcon::check}},
      {ChequeStatus::bounced, {"Bounced", StatusRole::danger, LineIcon::warning}},
      {ChequeStatus::cancelled, {"Cancelled", StatusRole::neutral, LineIcon::close}},
      {ChequeStatus::other, {"", StatusRole::neutral, LineIcon::questionCircle}},
  };
  return table;
}
