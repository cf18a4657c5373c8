#pragma once

// Back-end access to the business's cash accounts. Every failure reaches the
// caller unchanged: the back-end client's error types and reading failures (a
// reply of the wrong shape, a field of the wrong kind).

#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>

class CashAccountRepository {
 public:
  virtual ~CashAccountRepository() = default;

  // GET /api/v1/cash-accounts/banks?includeInactive=true|false; the accounts in
  // reply order, none when "data" is missing.
  virtual QCoro::Task<QList<BankAccountModel>> listBankAccounts(bool includeInactive = false) = 0;
};

// One CashAccountRepositoryImpl over the API client of apiClientProvider.
extern const Provider<CashAccountRepository> cashAccountRepositoryProvider;
