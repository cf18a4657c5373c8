#pragma once

// One ledger entry of a branch's cash safe or of a bank account (both lists use
// this record). Read strictly: a text field of another kind fails the read, a
// missing key takes its default; "referenceId" of any kind is kept as its text,
// and "entryDate" is Sri Lanka wall-clock time (none when missing or
// unreadable). The reply's "debitAmount" and "creditAmount" are not kept.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct SafeTransactionModel {
  QString id{};  // "id", else "_id"
  std::optional<QDateTime> entryDate{};
  // The kind of business document behind the entry ("GRN", "VENDOR_PAYMENT",
  // "INVOICE_PAYMENT", "REPAIR", ...) and its id.
  QString referenceType{};
  QString referenceId{};
  // The journal number ("GRN-0042", "VP-0007", "INV-…", "REP-…").
  QString journalRef{};
  QString description{};
  double amount = 0.0;
  // "IN": money into the account; anything else is money out.
  QString direction = QStringLiteral("IN");
  QString postedBy = QStringLiteral("System");

  [[nodiscard]] bool isDeposit() const { return direction == QLatin1String("IN"); }

  [[nodiscard]] static SafeTransactionModel fromJson(const QJsonObject& json);

  friend bool operator==(const SafeTransactionModel&, const SafeTransactionModel&) = default;
};
