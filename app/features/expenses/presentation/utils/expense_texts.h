#pragma once

// The texts the expense screens share: days in Sri Lanka time, amounts, the
// amount check of the form and the payment badge.

#include "features/expenses/data/models/expense_model.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace ExpenseTexts {
// The Sri Lanka day of an instant.
QDate dayOf(const QDateTime& at);
// "5/3/2025": the Sri Lanka day without leading zeros.
QString dayText(const QDateTime& at);
// 00:00 of the Sri Lanka day, as an instant.
QDateTime startOfDay(QDate day);
// "1234.50": two decimals, no grouping.
QString plainAmount(double amount);
// The form's amount check: "Amount is required.", "Enter a valid number." or
// none. A decimal number with an optional sign and exponent; blanks around it
// are allowed.
std::optional<QString> amountError(const QString& text);
// The amount as the form shows it: the shortest decimal with at least one
// fractional digit ("1500.0").
QString amountInput(double amount);
// "Total Expenses (This Month)": the period's label.
QString periodLabel(const QString& period);

enum class BadgeKind { none, safe, drawer, bank };
struct Badge {
  BadgeKind kind = BadgeKind::none;
  QString text;
};
// The payment badge: "Safe", "Drawer", the account label (else "Card" or
// "Bank"), or none.
Badge paymentBadge(const ExpenseModel& expense);
}  // namespace ExpenseTexts
