#pragma once

// Quick add of a customer during a sale: a name or a phone is enough. The
// customer is created on the back end and kept in "pos_customers" under its id;
// only when the back end cannot be reached is it kept on this device alone,
// under a new UUID. A refusal of the back end is the cashier's to read, not a
// reason to keep a copy the back end never accepted. Either way the new customer
// goes on the cart. No widgets: the dialog asks and shows the outcome.

#include "features/pos/data/local/models/pos_customer.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace quick_add {

// The phone as it is sent (the input trimmed): 10 digits with a leading 0 become
// "+94" and the other 9, 9 digits "+94" and the digits, 7 or more "+" and the
// digits; fewer digits, and a text beginning with "+", stay as typed.
[[nodiscard]] QString normalisePhone(const QString& phone);

// Where a prefill goes: a text of only digits, blanks, "+", "-", "(" and ")"
// with more than 5 digits into the phone, anything else into the name.
struct Prefill {
  QString name;
  QString phone;
  [[nodiscard]] static Prefill of(const QString& initialQuery);
};

}  // namespace quick_add

struct QuickAddOutcome {
  enum class Kind {
    missingInput,  // neither a name nor a phone
    savedOnline,   // created by the back end, on the cart
    savedLocally,  // the back end unreachable: kept on this device, on the cart
    refused,       // the back end refused it (message says why); nothing kept
    failed,        // kept nowhere (message says why)
    abandoned,     // the dialog went away meanwhile: nothing selected or shown
  };
  Kind kind = Kind::failed;
  std::optional<PosCustomer> customer{};
  // The toast text.
  QString message{};
  // savedOnline only: the local copy could not be written (message says so).
  bool localCopyFailed = false;
};

class QuickAddCustomerFlow {
 public:
  // `stillShown` tells, after each wait, whether the dialog is still open.
  QuickAddCustomerFlow(ProviderContainer& container, std::function<bool()> stillShown);

  // Saves what was typed (both trimmed here) and, unless abandoned, sets the
  // customer on the cart. Never throws.
  QCoro::Task<QuickAddOutcome> save(QString name, QString phone);

 private:
  ProviderContainer& m_container;
  std::function<bool()> m_stillShown;
};
