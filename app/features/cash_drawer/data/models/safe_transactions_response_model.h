#pragma once

// One page of a branch's safe entries, as GET
// "/api/v1/cash-accounts/safe/transactions" answers it. Read strictly; a
// missing key takes its default. The reply's "safeAccount" is checked as a
// safe balance and not kept: the balance has a call of its own.

#include "features/cash_drawer/data/models/safe_transaction_model.h"

#include <QJsonObject>
#include <QList>

struct SafeTransactionsResponseModel {
  QList<SafeTransactionModel> transactions{};  // in reply order
  int currentPage = 1;
  int totalPages = 1;
  int totalCount = 0;  // entries matching the filter on all pages

  [[nodiscard]] static SafeTransactionsResponseModel fromJson(const QJsonObject& json);
};
