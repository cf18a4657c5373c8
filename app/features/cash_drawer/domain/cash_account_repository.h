#pragma once

// Back-end access to the business's cash accounts: the branch safes and the bank
// accounts, which the back end keeps as ledger accounts ("/api/v1/cash-accounts/").
// Every failure reaches the caller unchanged: the back-end client's error types
// and reading failures (a reply of the wrong shape, a field of the wrong kind).
// Query and body keys go out in the order given below; an optional text that is
// none or empty is left out. Both entry lists are the first 20 entries the back
// end returns: nothing pages further. A change the back end accepted (a 2xx
// status) whose reply holds no "data" object is not a failure: its result is
// read from an empty object, so a deposit is never reported as failed and made
// again.

#include "features/cash_drawer/data/models/bank_transactions_response_model.h"
#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cash_drawer/data/models/safe_balance_model.h"
#include "features/cash_drawer/data/models/safe_transactions_response_model.h"
#include "features/cash_drawer/data/models/transfer_result_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class CashAccountRepository {
 public:
  virtual ~CashAccountRepository() = default;

  // GET .../safe/balance?locationId.
  virtual QCoro::Task<SafeBalanceModel> getSafeBalance(std::optional<QString> locationId) = 0;
  // GET .../safe/transactions?page=1&limit=20&locationId&dateFrom&dateTo.
  virtual QCoro::Task<SafeTransactionsResponseModel> getSafeTransactions(std::optional<QString> dateFrom = {},
                                                                         std::optional<QString> dateTo = {},
                                                                         std::optional<QString> locationId = {}) = 0;
  // POST .../safe/deposit {"amount", "source", "bankAccountId", "notes",
  // "locationId"}; the reply's "data" as sent.
  virtual QCoro::Task<QJsonObject> depositToSafe(double amount, QString source, std::optional<QString> bankAccountId,
                                                 std::optional<QString> notes, std::optional<QString> locationId) = 0;
  // POST .../safe/transfer-to-bank {"bankAccountId", "amount", "notes", "locationId"}.
  virtual QCoro::Task<TransferResultModel> transferSafeToBank(QString bankAccountId, double amount,
                                                              std::optional<QString> notes,
                                                              std::optional<QString> locationId) = 0;
  // GET .../banks?includeInactive=true|false; the accounts in reply order, none
  // when "data" is missing.
  virtual QCoro::Task<QList<BankAccountModel>> listBankAccounts(bool includeInactive = false) = 0;
  // POST .../banks {"accountName", "accountNumber", "bankName", "currency",
  // "openingBalance"}.
  virtual QCoro::Task<BankAccountModel> createBankAccount(QString accountName, QString accountNumber, QString bankName,
                                                          QString currency, double openingBalance) = 0;
  // PUT .../banks/:id {"accountName", "accountNumber", "bankName", "openingBalance"
  // only when given}; never a currency.
  virtual QCoro::Task<BankAccountModel> updateBankAccount(QString id, QString accountName, QString accountNumber,
                                                          QString bankName, std::optional<double> openingBalance) = 0;
  // DELETE .../banks/:id; the reply's "data" as sent.
  virtual QCoro::Task<QJsonObject> deleteBankAccount(QString id) = 0;
  // PATCH .../banks/:id/toggle-active, no body.
  virtual QCoro::Task<BankAccountModel> toggleBankAccountActive(QString id) = 0;
  // GET .../banks/:id/transactions?page=1&limit=20.
  virtual QCoro::Task<BankTransactionsResponseModel> getBankTransactions(QString id) = 0;
};

// One CashAccountRepositoryImpl over the API client of apiClientProvider.
extern const Provider<CashAccountRepository> cashAccountRepositoryProvider;
