/*
 * Decides from a cheque's status and type which changes it can be offered, in a fixed order.
 */
#include "features/cheques/presentation/utils/cheque_actions.h"

#include "features/cheques/data/models/cheque_model.h"

namespace ChequeActions {

// A pending received cheque gets all four changes, a pending one of another type loses Deposit,
// and a deposited one gets only Mark Cleared and Mark Bounced. With any other status the list is
// empty.
QList<ChequeAction> offeredFor(const ChequeModel& c) {
  const bool pending = c.status == QLatin1String("PENDING");
  const bool deposited = c.status == QLatin1String("DEPOSITED");
  QList<ChequeAction> out;
  if (pending && c.chequeType == QLatin1String("RECEIVED")) {
    out.append({QStringLiteral("Deposit"), QStringLiteral("Deposit Cheque"), QStringLiteral("DEPOSITED"), true});
  }
  if (pending || deposited) {
    out.append({QStringLiteral("Mark Cleared"), QStringLiteral("Clear Cheque"), QStringLiteral("CLEARED"), true});
    out.append({QStringLiteral("Mark Bounced"), QStringLiteral("Bounce Cheque"), QStringLiteral("BOUNCED"), false});
  }
  if (pending) {
    out.append({QStringLiteral("Cancel Cheque"), QStringLiteral("Cancel Cheque"), QStringLiteral("CANCELLED"), false});
  }
  return out;
}

}  // namespace ChequeActions
