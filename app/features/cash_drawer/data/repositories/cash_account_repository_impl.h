/*
 * Declares the repository that answers the domain's cash account calls by way of a shared API
 * client. Its methods are coroutines that take their arguments by value and keep nothing between
 * calls, the client being the only member.
 */
#pragma once

// CashAccountRepository over the one back-end client.

#include "features/cash_drawer/domain/cash_account_repository.h"

#include <memory>

// A declaration is enough for a shared_ptr member, and users of this header are spared the
// client's own header.
class ApiClient;

class CashAccountRepositoryImpl : public CashAccountRepository {
 public:
  explicit CashAccountRepositoryImpl(std::shared_ptr<ApiClient> client);

  // An absent or empty location sends no "locationId".
  QCoro::Task<SafeBalanceModel> getSafeBalance(std::optional<QString> locationId) override;
  QCoro::Task<SafeTransactionsResponseModel> getSafeTransactions(std::optional<QString> dateFrom,
                                                                 std::optional<QString> dateTo,
                                                                 std::optional<QString> locationId) override;
  // Yields the reply's "data", or an empty object if there was none.
  QCoro::Task<QJsonObject> depositToSafe(double amount, QString source, std::optional<QString> bankAccountId,
                                         std::optional<QString> notes, std::optional<QString> locationId) override;
  QCoro::Task<TransferResultModel> transferSafeToBank(QString bankAccountId, double amount,
                                                      std::optional<QString> notes,
                                                      std::optional<QString> locationId) override;
  // A default argument follows the static type of the call, so calls through CashAccountRepository
  // use the default declared there, not this one.
  QCoro::Task<QList<BankAccountModel>> listBankAccounts(bool includeInactive = false) override;
  QCoro::Task<BankAccountModel> createBankAccount(QString accountName, QString accountNumber, QString bankName,
                                                  QString currency, double openingBalance) override;
  // No opening balance means the key is not sent.
  QCoro::Task<BankAccountModel> updateBankAccount(QString id, QString accountName, QString accountNumber,
                                                  QString bankName, std::optional<double> openingBalance) override;
  QCoro::Task<QJsonObject> deleteBankAccount(QString id) override;
  QCoro::Task<BankAccountModel> toggleBankAccountActive(QString id) override;
  QCoro::Task<BankTransactionsResponseModel> getBankTransactions(QString id) override;

 private:
  // Shared, so the client lives at least as long as the repository.
  std::shared_ptr<ApiClient> m_client;
};
