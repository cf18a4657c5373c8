#pragma once

// One payment to the supplier recorded against a goods received note.

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct VendorPaymentModel {
  QString id{};  // "_id", else "id"
  QString paymentNumber{};
  double amount = 0;
  QString paymentMethod = QStringLiteral("CASH");  // "CASH", "BANK_TRANSFER", "CARD", "CHEQUE", "OTHER"
  std::optional<QDateTime> paymentDate{};
  QString grnId{};  // the note's id, also from a populated note ("_id")
  QString chequeNumber{};
  std::optional<QDateTime> chequeDate{};
  QString transactionReference{};
  QString notes{};
  QString createdByName{};                      // the creator's "fullName"; empty for a bare id
  QString cashSource = QStringLiteral("SAFE");  // "TILL" or "SAFE"
  std::optional<QString> bankAccountId{};

  // Strict about kinds: a value of another kind throws JsonReadError.
  [[nodiscard]] static VendorPaymentModel fromJson(const QJsonObject& json);
  // Field order without the creator's name; unset dates and bank account left
  // out.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const VendorPaymentModel&, const VendorPaymentModel&) = default;
};
