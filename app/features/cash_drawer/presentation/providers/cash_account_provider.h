#pragma once

// The business's cash accounts as the safe and bank screens see them, and the
// active bank accounts every bank picker lists.
//
// activeBankAccountsProvider: the active accounts, loaded at the first read; a
// sign-out drops the list (the next reader loads the new business's), every
// bank-account change made through cashAccountProvider drops it too (the next
// reader sees the new or archived account), and a failed load is not kept: a
// picker that finds the failure when it is shown asks again through
// reloadBankAccountsAfterFailure.
//
// cashAccountProvider: one holder for the run (emptied at sign-out) of the
// active branch's safe balance, the current page of its entries with the period
// that selected it, and the bank accounts last loaded (active only, or all as
// the bank accounts screen asks). Every change goes through it; none of its
// operations fails to its caller: each reports through the state and its result.
//
// Loads: of overlapping requests only the latest of each part applies its
// answer (the entries of a later period switch are never overwritten by a
// slower reload), and isLoading stays set until every load under way has
// answered. A safe-data load applies its three answers all or nothing. One
// deposit or transfer runs at a time: a second call while one is under way
// sends nothing and answers none. A change the back end accepted announces the
// cash topic on the data-changed notice (the home page's cash figures follow).

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cash_drawer/data/models/safe_balance_model.h"
#include "features/cash_drawer/data/models/safe_transaction_model.h"
#include "features/cash_drawer/data/models/safe_transactions_response_model.h"
#include "features/cash_drawer/data/models/transfer_result_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class CashAccountRepository;

extern const FutureProvider<QList<BankAccountModel>> activeBankAccountsProvider;

// Loads the list again when its last load failed; nothing otherwise.
void reloadBankAccountsAfterFailure(ProviderContainer& container);

struct CashAccountState {
  std::optional<SafeBalanceModel> safeBalance{};  // the safe of the branch last loaded
  QList<SafeTransactionModel> safeTransactions{};
  QList<BankAccountModel> bankAccounts{};
  bool isLoading = false;
  bool isTransferring = false;  // a deposit or transfer is under way
  std::optional<QString> errorMessage{};
  int currentPage = 1;
  int totalPages = 1;
  int totalCount = 0;
  std::optional<QString> dateFrom{};  // "yyyy-MM-dd"
  std::optional<QString> dateTo{};
  QString selectedFilter = QStringLiteral("today");  // "today", "week", "month", "all", "custom"
  // A bank list has been loaded since the start (or the sign-out): the list is
  // the back end's, empty or not, and not merely nothing yet.
  bool bankAccountsLoaded = false;
  // A change the back end accepted whose refresh afterwards failed: the
  // refresh's failure text (the change itself is done).
  std::optional<QString> warningMessage{};

  // The fields to replace. errorMessage and warningMessage are always replaced
  // (a change that gives none clears them); the dates tell "not given" (keep)
  // from "given as none" (clear); every other field keeps its value when not
  // given, so a loaded balance is never cleared.
  struct Changes {
    std::optional<SafeBalanceModel> safeBalance{};
    std::optional<QList<SafeTransactionModel>> safeTransactions{};
    std::optional<QList<BankAccountModel>> bankAccounts{};
    std::optional<bool> isLoading{};
    std::optional<bool> isTransferring{};
    std::optional<QString> errorMessage{};
    std::optional<int> currentPage{};
    std::optional<int> totalPages{};
    std::optional<int> totalCount{};
    std::optional<std::optional<QString>> dateFrom{};
    std::optional<std::optional<QString>> dateTo{};
    std::optional<QString> selectedFilter{};
    std::optional<bool> bankAccountsLoaded{};
    std::optional<QString> warningMessage{};
  };
  [[nodiscard]] CashAccountState copyWith(const Changes& changes) const;
  // The accounts whose isActive is true, in list order.
  [[nodiscard]] QList<BankAccountModel> activeBankAccounts() const;
};

class CashAccountNotifier : public StateNotifier<CashAccountState> {
 public:
  CashAccountNotifier(std::shared_ptr<CashAccountRepository> repository, Ref ref);

  // The balance, the entries of the period and the active bank accounts, all
  // three asked at once; a date or period not given (or none) is the state's.
  QCoro::Task<> loadSafeData(std::optional<QString> locationId, std::optional<QString> dateFrom = {},
                             std::optional<QString> dateTo = {}, std::optional<QString> selectedFilter = {});
  // The entries of the period only; the dates are used as given (none clears).
  QCoro::Task<> filterSafeTransactions(std::optional<QString> dateFrom, std::optional<QString> dateTo,
                                       std::optional<QString> locationId, QString selectedFilter);
  // The bank accounts; without a choice the last one (active only after a
  // safe-data load), which is remembered for the reloads after each change.
  QCoro::Task<> loadBankAccounts(std::optional<bool> includeInactive = {});

  // True when the back end took it; the bank list is reloaded afterwards.
  QCoro::Task<bool> createBankAccount(QString accountName, QString accountNumber, QString bankName, QString currency,
                                      double openingBalance);
  QCoro::Task<bool> updateBankAccount(QString id, QString accountName, QString accountNumber, QString bankName,
                                      std::optional<double> openingBalance);
  // The reply's "data"; none after a failure.
  QCoro::Task<std::optional<QJsonObject>> deleteBankAccount(QString id);
  QCoro::Task<bool> toggleBankAccountActive(QString id);

  // The reply (the deposit's "data", the transfer's result); none after a
  // failure or while another deposit or transfer is under way. The safe data are
  // reloaded afterwards for the same branch and the state's period.
  QCoro::Task<std::optional<QJsonObject>> depositToSafe(double amount, QString source,
                                                        std::optional<QString> bankAccountId,
                                                        std::optional<QString> notes,
                                                        std::optional<QString> locationId);
  QCoro::Task<std::optional<TransferResultModel>> transferSafeToBank(QString bankAccountId, double amount,
                                                                     std::optional<QString> notes,
                                                                     std::optional<QString> locationId);

  // The filter the next bank-list load without a choice uses.
  [[nodiscard]] bool includeInactive() const { return m_includeInactive; }

  // Back to the start state; answers still out are dropped (sign-out).
  void reset();

 private:
  struct Loads;

  static QCoro::Task<> runSafeLoad(CashAccountNotifier* self, std::shared_ptr<Loads> loads,
                                   std::optional<QString> locationId, std::optional<QString> dateFrom,
                                   std::optional<QString> dateTo);
  // One part's load (the entries, the bank accounts): its answer applied when
  // it is still the latest request of that part.
  template <class T>
  static QCoro::Task<> runPartLoad(CashAccountNotifier* self, OperationGuard alive, OperationGuard latest,
                                   QCoro::Task<T> call, void (*apply)(CashAccountState::Changes&, T&));
  static void putEntries(CashAccountState::Changes& changes, SafeTransactionsResponseModel& page);
  static void putBankAccounts(CashAccountState::Changes& changes, QList<BankAccountModel>& accounts);
  // The steps every bank-account change shares around its request: the reply,
  // or none after a failure.
  template <class T>
  static QCoro::Task<std::optional<T>> runBankChange(CashAccountNotifier* self, OperationGuard alive,
                                                     QCoro::Task<T> request);
  // The same for a deposit or a transfer (isTransferring set by the caller).
  template <class T>
  static QCoro::Task<std::optional<T>> runMovement(CashAccountNotifier* self, OperationGuard alive,
                                                   QCoro::Task<T> request, std::optional<QString> locationId);

  // A load started / ended: isLoading follows whether any is still under way.
  void loadStarted(CashAccountState::Changes changes);
  [[nodiscard]] bool loadEnded();
  void fail(const std::exception_ptr& failure);

  std::shared_ptr<CashAccountRepository> m_repository;
  Ref m_ref;
  bool m_includeInactive = false;
  int m_runningLoads = 0;
  LatestRequest m_safeRequests;
  LatestRequest m_entryRequests;
  LatestRequest m_bankRequests;
};

extern const Provider<CashAccountNotifier> cashAccountProvider;
