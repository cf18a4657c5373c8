#pragma once

// The checkout as one flow, apart from the page that starts it: the drawer
// shift check, then the cart's recording of the sale. It answers what happened
// as a typed outcome: the recorded sale, or why there is none. The page only
// shows it (notice, receipt, messages).

#include "features/pos/domain/models/checkout_result.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

// Why a checkout recorded nothing.
enum class CheckoutFailureKind {
  busy,           // a checkout runs already: this one started nothing
  notReady,       // empty cart, missing serials or a cash tender below the total
  shiftDeclined,  // no open shift and the cashier did not start one
  abandoned,      // the page went away before the sale was recorded
  shiftRequired,  // the back end refused the sale for want of an open drawer shift
  refused,        // the back end refused the sale itself (4xx): it is not queued
  notSaved,       // the offline queue (or the stock with it) could not be written
};

struct CheckoutOutcome {
  std::optional<CheckoutResult> sale{};
  CheckoutFailureKind failure = CheckoutFailureKind::notReady;  // read only without a sale
  QString message{};                                            // the failure's text as shown

  [[nodiscard]] bool recorded() const { return sale.has_value(); }
};

class CheckoutFlow {
 public:
  // Run once the shift check has passed, right before the sale is recorded
  // (the page opens its progress notice here).
  using BeforeRecording = std::function<void()>;

  // The whole checkout over the page `context`: refuses at once when one runs
  // already or the cart cannot be checked out; a card or credit tender becomes
  // the grand total; with the cash drawer module the shift gate asks for an
  // open shift (and offers to start one); the sale is recorded. The cart is
  // busy from the first step to the end. Never fails: every failure is a kind.
  static QCoro::Task<CheckoutOutcome> run(QPointer<QWidget> context, ProviderContainer& container,
                                          BeforeRecording beforeRecording = {});

  // The kind and text of a failure thrown by the cart's checkout.
  [[nodiscard]] static CheckoutOutcome failureOf(const std::exception_ptr& failure);
};
