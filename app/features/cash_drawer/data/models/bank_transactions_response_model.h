#pragma once

// One page of a bank account's ledger entries, as GET
// "/api/v1/cash-accounts/banks/:id/transactions" answers it. Read strictly; a
// missing key takes its default (a missing "bankAccount" is the account of an
// empty object: no id or names, "LKR", 0, active).

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cash_drawer/data/models/safe_transaction_model.h"

#include <QJsonObject>
#include <QList>

struct BankTransactionsResponseModel {
  BankAccountModel bankAccount{};
  QList<SafeTransactionModel> transactions{};  // in reply order
  int totalCount = 0;

  [[nodiscard]] static BankTransactionsResponseModel fromJson(const QJsonObject& json);
};
