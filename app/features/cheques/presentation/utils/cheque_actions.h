#pragma once

// Which status changes a cheque offers, and what each one's dialog asks.

#include <QList>
#include <QString>

struct ChequeModel;

struct ChequeAction {
  QString button;     // "Deposit"
  QString title;      // "Deposit Cheque"
  QString newStatus;  // "DEPOSITED"
  bool needsAccount = false;
};

namespace ChequeActions {

// Pending: deposit (received only), clear, bounce, cancel; deposited: clear,
// bounce; any other status nothing. Status and type are compared exactly.
[[nodiscard]] QList<ChequeAction> offeredFor(const ChequeModel& cheque);

}  // namespace ChequeActions
