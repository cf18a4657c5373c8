#pragma once

// The records of the back end's cash accounts ("/api/v1/cash-accounts/"). Read
// strictly: a text field that holds another kind, or an "isActive" that is not a
// boolean, fails the read; a missing key takes its default.

#include <QJsonObject>
#include <QString>

// One bank account of the business.
struct BankAccountModel {
  QString id{};
  QString accountName{};
  QString accountNumber{};
  QString bankName{};
  QString currency = QStringLiteral("LKR");
  double currentBalance = 0.0;
  bool isActive = true;  // false: archived

  // Id from "_id", else "id".
  [[nodiscard]] static BankAccountModel fromJson(const QJsonObject& json);
  // "bankName - accountName (accountNumber)", as the pickers list it.
  [[nodiscard]] QString displayLabel() const;

  friend bool operator==(const BankAccountModel&, const BankAccountModel&) = default;
};
