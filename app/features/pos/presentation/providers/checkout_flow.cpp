/*
 * Takes one press of the pay button from cart to outcome: the cart is checked, a gate asks for an
 * open drawer shift, the cart records the sale, and refusals, stops and exceptions come back as a
 * CheckoutOutcome carrying a failure kind. The gate runs inside the cart's checkout, so the lines
 * already hold still while the shift question is open.
 */
#include "features/pos/presentation/providers/checkout_flow.h"

#include "features/cash_drawer/presentation/providers/shift_gate.h"
#include "features/pos/domain/services/checkout_rules.h"
#include "features/pos/presentation/providers/cart_notifier.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"

#include <memory>

namespace {

CheckoutOutcome failed(CheckoutFailureKind kind, QString message = {}) {
  CheckoutOutcome outcome;
  outcome.failure = kind;
  outcome.message = std::move(message);
  return outcome;
}

// The back end's refusal names the drawer or the shift when the sale needs an
// open shift; that is the only sign the refusal carries.
bool mentionsShift(const QString& text) {
  // The text searched is the one ErrorText::userMessage produced, so rewording it there can change
  // the failure kind: "Shift is closed" gives shiftRequired, "Price changed" gives refused.
  const QString lower = text.toLower();
  return lower.contains(QLatin1String("drawer")) || lower.contains(QLatin1String("shift"));
}

}  // namespace

CheckoutOutcome CheckoutFlow::failureOf(const std::exception_ptr& failure) {
  const QString message = ErrorText::userMessage(failure);
  try {
    std::rethrow_exception(failure);
  } catch (const CartCheckoutError&) {
    return failed(CheckoutFailureKind::notReady, message);
  } catch (const ApiException&) {
    // The cart queues every failure of the connection or the back end itself;
    // what reaches here is a refusal of the sale.
    return failed(mentionsShift(message) ? CheckoutFailureKind::shiftRequired : CheckoutFailureKind::refused, message);
  } catch (...) {
    return failed(CheckoutFailureKind::notSaved, message);
  }
}

QCoro::Task<CheckoutOutcome> CheckoutFlow::run(QPointer<QWidget> context, ProviderContainer& container,
                                               BeforeRecording beforeRecording) {
  // The shared pointer keeps the cart alive across the awaits below.
  const std::shared_ptr<CartNotifier> cart = container.readShared(cartNotifierProvider);
  // Without this, a second call would join the running checkout and report the same sale twice.
  if (cart->isCheckoutBusy()) co_return failed(CheckoutFailureKind::busy);
  const CartState snapshot = cart->state();
  if (!checkout_rules::canCheckout(snapshot)) co_return failed(CheckoutFailureKind::notReady);
  if (snapshot.paymentMethod != QLatin1String("cash")) cart->setAmountTendered(snapshot.grandTotal());

  ProviderContainer* c = &container;
  // Set by the gate: why it stopped the checkout.
  auto stopped = std::make_shared<std::optional<CheckoutFailureKind>>();
  // A coroutine lambda reads its captures from the closure, not from its own frame, so the closure
  // must outlive the await. The shared stopped lets run() read what a copy of the gate wrote.
  const auto gate = [context, c, stopped, beforeRecording]() -> QCoro::Task<bool> {
    QCoro::Task<bool> shift = ShiftGate::ensureOpenShift(context, *c);
    const bool open = co_await std::move(shift);
    if (!open) {
      *stopped = context && context->isVisible() ? CheckoutFailureKind::shiftDeclined : CheckoutFailureKind::abandoned;
      co_return false;
    }
    // The screen may have closed or been hidden while the shift check was awaited.
    if (!context || !context->isVisible()) {
      *stopped = CheckoutFailureKind::abandoned;
      co_return false;
    }
    if (beforeRecording) beforeRecording();
    co_return true;
  };

  std::optional<CheckoutResult> sale;
  try {
    QCoro::Task<std::optional<CheckoutResult>> recording = cart->checkout(gate);
    sale = co_await std::move(recording);
  } catch (...) {
    co_return failureOf(std::current_exception());
  }
  // An unset reason means the gate never objected, as with an empty cart.
  if (!sale) co_return failed(stopped->value_or(CheckoutFailureKind::notReady));
  CheckoutOutcome outcome;
  outcome.sale = std::move(sale);
  co_return outcome;
}
