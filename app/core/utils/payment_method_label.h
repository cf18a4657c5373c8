#pragma once

// The one text of a payment method as a person reads it, whichever wire
// spelling it came in (trimmed, any case): "Cash", "Card", "Cheque", "Bank
// Transfer" ("bank_transfer", "bank transfer", "bank"), "Pay Later" ("credit",
// "pay_later", "pay later", "later"); another method with its underscores as
// spaces; empty for none. Tags and receipts upper-case it: "PAY LATER".

#include <QString>

namespace PaymentMethodLabel {

[[nodiscard]] QString of(const QString& method);
[[nodiscard]] bool isPayLater(const QString& method);

}  // namespace PaymentMethodLabel
