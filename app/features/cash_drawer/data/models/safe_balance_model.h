#pragma once

// The balance of one branch's cash safe, as GET
// "/api/v1/cash-accounts/safe/balance" answers it. Read strictly: a text field
// of another kind fails the read; a missing key takes its default. The reply's
// account id and "lastUpdated" are not kept.

#include <QJsonObject>
#include <QString>

struct SafeBalanceModel {
  QString accountName = QStringLiteral("Main Cash Safe");
  double currentBalance = 0.0;
  QString currency = QStringLiteral("LKR");

  [[nodiscard]] static SafeBalanceModel fromJson(const QJsonObject& json);

  friend bool operator==(const SafeBalanceModel&, const SafeBalanceModel&) = default;
};
