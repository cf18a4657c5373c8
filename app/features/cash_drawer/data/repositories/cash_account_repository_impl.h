#pragma once

// CashAccountRepository over the one back-end client.

#include "features/cash_drawer/domain/cash_account_repository.h"

#include <memory>

class ApiClient;

class CashAccountRepositoryImpl : public CashAccountRepository {
 public:
  explicit CashAccountRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<BankAccountModel>> listBankAccounts(bool includeInactive = false) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
