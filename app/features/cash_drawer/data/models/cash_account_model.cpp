#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/utils/json_reader.h"

BankAccountModel BankAccountModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const BankAccountModel d;
  BankAccountModel b;
  b.id = r.textId();
  b.accountName = r.text(QStringLiteral("accountName"));
  b.accountNumber = r.text(QStringLiteral("accountNumber"));
  b.bankName = r.text(QStringLiteral("bankName"));
  b.currency = r.text(QStringLiteral("currency"), d.currency);
  b.currentBalance = r.number(QStringLiteral("currentBalance"), d.currentBalance);
  b.isActive = r.flag(QStringLiteral("isActive"), d.isActive);
  // "accountType" and "createdAt" are not kept, but a wrong kind still fails.
  (void)r.text(QStringLiteral("accountType"));
  return b;
}

QString BankAccountModel::displayLabel() const {
  return bankName + QStringLiteral(" - ") + accountName + QStringLiteral(" (") + accountNumber + QLatin1Char(')');
}
