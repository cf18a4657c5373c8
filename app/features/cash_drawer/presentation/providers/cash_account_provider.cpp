/*
 * Keeps the cash accounts' state current by sending requests to the repository and folding the
 * answers into one CashAccountState. Each load first takes its holds and raises isLoading, then a
 * static coroutine awaits the answers, checks the holds and writes the result in a single
 * setState. Bank changes and cash movements run through shared templates that report a failure in
 * the state, or announce the change and then reload. The loads share a running count and one
 * request counter for each part, so overlapping answers can't overwrite newer ones. After each
 * wait the holder's hold must be checked before the holder is touched.
 */
#include "features/cash_drawer/presentation/providers/cash_account_provider.h"

#include "features/cash_drawer/domain/cash_account_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

namespace {

// Asks for the active accounts only. The sign-out listener is registered before the request goes
// out, so a sign-out while the answer is still awaited drops this list too.
QCoro::Task<QList<BankAccountModel>> loadActiveBankAccounts(Ref ref) {
  ref.watch(cashAccountRepositoryProvider);
  ref.listen(signOutNoticeProvider, [ref] { ref.invalidateSelf(); });
  // A shared pointer of its own keeps the repository alive in the coroutine's frame while the
  // request is out.
  const std::shared_ptr<CashAccountRepository> repository = ref.readShared(cashAccountRepositoryProvider);
  co_return co_await repository->listBankAccounts(false);
}

}  // namespace

const FutureProvider<QList<BankAccountModel>> activeBankAccountsProvider("activeBankAccountsProvider",
                                                                         loadActiveBankAccounts);

// The exists check comes first because reading a provider nobody has used would start its first
// load here. A list that is loading or has loaded without an error is left alone.
void reloadBankAccountsAfterFailure(ProviderContainer& container) {
  if (!container.exists(activeBankAccountsProvider)) return;
  if (container.read(activeBankAccountsProvider).state().hasError()) container.invalidate(activeBankAccountsProvider);
}

// Since the two messages are copied without a test, a caller that wants to keep the current error
// has to pass it in again, as the loads below do when a newer request has taken over.
CashAccountState CashAccountState::copyWith(const Changes& c) const {
  CashAccountState s = *this;
  if (c.safeBalance) s.safeBalance = c.safeBalance;
  if (c.safeTransactions) s.safeTransactions = *c.safeTransactions;
  if (c.bankAccounts) s.bankAccounts = *c.bankAccounts;
  if (c.isLoading) s.isLoading = *c.isLoading;
  if (c.isTransferring) s.isTransferring = *c.isTransferring;
  s.errorMessage = c.errorMessage;
  if (c.currentPage) s.currentPage = *c.currentPage;
  if (c.totalPages) s.totalPages = *c.totalPages;
  if (c.totalCount) s.totalCount = *c.totalCount;
  // The outer optional says whether a date was given, the inner one is the date itself. An outer
  // value holding none therefore clears the period's end, while no outer value leaves it as it
  // was.
  if (c.dateFrom) s.dateFrom = *c.dateFrom;
  if (c.dateTo) s.dateTo = *c.dateTo;
  if (c.selectedFilter) s.selectedFilter = *c.selectedFilter;
  if (c.bankAccountsLoaded) s.bankAccountsLoaded = *c.bankAccountsLoaded;
  s.warningMessage = c.warningMessage;
  return s;
}

QList<BankAccountModel> CashAccountState::activeBankAccounts() const {
  QList<BankAccountModel> active;
  for (const BankAccountModel& account : bankAccounts) {
    if (account.isActive) active.append(account);
  }
  return active;
}

// The answers of the loads as changes of the state.
void CashAccountNotifier::putEntries(CashAccountState::Changes& changes, SafeTransactionsResponseModel& page) {
  // Moves the list out of the answer, so the caller must not use the page's entries afterwards.
  // The page figures travel in the same change as the entries they describe.
  changes.safeTransactions = std::move(page.transactions);
  changes.currentPage = page.currentPage;
  changes.totalPages = page.totalPages;
  changes.totalCount = page.totalCount;
}

// Sets the loaded flag for an empty list as well, which lets a reader tell "no accounts" from "not
// asked yet".
void CashAccountNotifier::putBankAccounts(CashAccountState::Changes& changes, QList<BankAccountModel>& accounts) {
  changes.bankAccounts = std::move(accounts);
  changes.bankAccountsLoaded = true;
}

// The holds of a safe-data load: the holder's (a reset loses it) and the
// latest-request hold of each part it answers for.
struct CashAccountNotifier::Loads {
  // Checked before all the others: once it is lost, the load may neither touch the holder nor
  // count itself as ended.
  OperationGuard alive;
  OperationGuard safe;  // balance: lost once a newer safe-data load starts
  // Shared with filterSafeTransactions: a later period switch takes over the entries while this
  // load still delivers the balance.
  OperationGuard entries;
  // Shared with loadBankAccounts in the same way, for the bank list.
  OperationGuard banks;
};

CashAccountNotifier::CashAccountNotifier(std::shared_ptr<CashAccountRepository> repository, Ref ref)
    : m_repository(std::move(repository)), m_ref(std::move(ref)) {}

// Counts the load and publishes its first changes together with isLoading. As those changes carry
// no message, starting a load also clears the previous error and warning.
void CashAccountNotifier::loadStarted(CashAccountState::Changes changes) {
  ++m_runningLoads;
  changes.isLoading = true;
  setState(state().copyWith(changes));
}

// Tells whether other loads are still out. With two running, the first to end leaves 1 and returns
// true, so isLoading stays set; the second leaves 0 and returns false. Each load that still holds
// the holder must call this exactly once, even when its answer is discarded.
bool CashAccountNotifier::loadEnded() {
  m_runningLoads = std::max(0, m_runningLoads - 1);
  return m_runningLoads > 0;
}

// Touches neither isLoading nor isTransferring, so it suits bank changes, which set neither flag.
void CashAccountNotifier::fail(const std::exception_ptr& failure) {
  CashAccountState::Changes changes;
  changes.errorMessage = ErrorText::userMessage(failure);
  setState(state().copyWith(changes));
}

// An ordinary function, not a coroutine: the holds are taken and the loading state is set before
// it returns the task. The coroutine gets its arguments by value, so they outlive the caller's.
QCoro::Task<> CashAccountNotifier::loadSafeData(std::optional<QString> locationId, std::optional<QString> dateFrom,
                                                std::optional<QString> dateTo, std::optional<QString> selectedFilter) {
  // This load brings active accounts only, so later reloads without a choice must ask for the same
  // list.
  m_includeInactive = false;
  const CashAccountState& now = state();
  // The period is copied out before loadStarted replaces the state that now refers to. With no
  // dateFrom given and a start date in the state, that start date is both requested and written
  // back.
  const std::optional<QString> from = dateFrom ? dateFrom : now.dateFrom;
  const std::optional<QString> to = dateTo ? dateTo : now.dateTo;
  auto loads = std::make_shared<Loads>();
  loads->alive = guard();
  // Taking a hold makes it the latest of its counter, so earlier safe-data, entry and bank-list
  // requests lose their right to apply an answer.
  loads->safe = guard(m_safeRequests);
  loads->entries = guard(m_entryRequests);
  loads->banks = guard(m_bankRequests);
  CashAccountState::Changes changes;
  changes.dateFrom = from;
  changes.dateTo = to;
  changes.selectedFilter = selectedFilter.value_or(now.selectedFilter);
  loadStarted(std::move(changes));
  return runSafeLoad(this, std::move(loads), std::move(locationId), from, to);
}

QCoro::Task<> CashAccountNotifier::runSafeLoad(CashAccountNotifier* self, std::shared_ptr<Loads> loads,
                                               std::optional<QString> locationId, std::optional<QString> dateFrom,
                                               std::optional<QString> dateTo) {
  const std::shared_ptr<CashAccountRepository> repository = self->m_repository;
  // The three calls run at once; each answer is awaited.
  QCoro::Task<SafeBalanceModel> balanceCall = repository->getSafeBalance(locationId);
  QCoro::Task<SafeTransactionsResponseModel> entriesCall =
      repository->getSafeTransactions(dateFrom, dateTo, locationId);
  // Always the active accounts, matching the filter that loadSafeData has just reset.
  QCoro::Task<QList<BankAccountModel>> banksCall = repository->listBankAccounts(false);
  std::exception_ptr failure;
  std::optional<SafeBalanceModel> balance;
  std::optional<SafeTransactionsResponseModel> entries;
  std::optional<QList<BankAccountModel>> banks;
  // Each call has its own try block, so one failure doesn't keep the others from being awaited.
  // The first failure in this order is the one reported: if the balance and the bank list both
  // fail, the balance's error is shown.
  try {
    balance = co_await std::move(balanceCall);
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    entries = co_await std::move(entriesCall);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  try {
    banks = co_await std::move(banksCall);
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  // A reset has already set the running count to zero. If a dropped load still counted down, a new
  // load started since then (count 1) would fall to 0 and isLoading would go out too early.
  if (loads->alive.lost()) co_return;
  const bool stillLoading = self->loadEnded();
  CashAccountState::Changes changes;
  changes.isLoading = stillLoading;
  // A newer safe-data load answers for this branch and period instead.
  if (!loads->safe.lost()) {
    // One failed call leaves the balance, entries and bank list as they were. Without a failure
    // all three optionals hold a value, so reading them below is valid.
    if (failure) {
      changes.errorMessage = ErrorText::userMessage(failure);
    } else {
      changes.safeBalance = *balance;
      if (!loads->entries.lost()) putEntries(changes, *entries);
      if (!loads->banks.lost()) putBankAccounts(changes, *banks);
    }
  } else {
    // The newer load owns the message now; leaving it out here would clear an error that load may
    // already have reported.
    changes.errorMessage = self->state().errorMessage;
  }
  self->setState(self->state().copyWith(changes));
}

// Unlike loadSafeData, a date given as none isn't filled from the state. It is stored as a given
// none, so the period is cleared on that side and the request goes out without it.
QCoro::Task<> CashAccountNotifier::filterSafeTransactions(std::optional<QString> dateFrom,
                                                          std::optional<QString> dateTo,
                                                          std::optional<QString> locationId, QString selectedFilter) {
  OperationGuard alive = guard();
  OperationGuard latest = guard(m_entryRequests);
  CashAccountState::Changes changes;
  changes.dateFrom = dateFrom;
  changes.dateTo = dateTo;
  changes.selectedFilter = std::move(selectedFilter);
  loadStarted(std::move(changes));
  return runPartLoad(this, std::move(alive), std::move(latest),
                     m_repository->getSafeTransactions(dateFrom, dateTo, locationId), &putEntries);
}

// Takes a call already made and the function that turns its answer into state changes, so the
// entries and the bank list share the same handling of holds, count and errors.
template <class T>
QCoro::Task<> CashAccountNotifier::runPartLoad(CashAccountNotifier* self, OperationGuard alive, OperationGuard latest,
                                               QCoro::Task<T> call, void (*apply)(CashAccountState::Changes&, T&)) {
  std::exception_ptr failure;
  std::optional<T> answer;
  try {
    answer = co_await std::move(call);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  CashAccountState::Changes changes;
  // Counted down before the latest hold is examined, because an outdated request was also counted
  // when it started.
  changes.isLoading = self->loadEnded();
  if (latest.lost()) {
    // A newer request of this part answers instead.
    changes.errorMessage = self->state().errorMessage;
  } else if (failure) {
    changes.errorMessage = ErrorText::userMessage(failure);
  } else {
    apply(changes, *answer);
  }
  self->setState(self->state().copyWith(changes));
}

// The choice is remembered before the request goes out. If the bank screen asked for all accounts,
// the reload after a toggle asks for all again, and the account just switched off stays listed.
QCoro::Task<> CashAccountNotifier::loadBankAccounts(std::optional<bool> includeInactive) {
  m_includeInactive = includeInactive.value_or(m_includeInactive);
  OperationGuard alive = guard();
  OperationGuard latest = guard(m_bankRequests);
  loadStarted({});
  return runPartLoad(this, std::move(alive), std::move(latest), m_repository->listBankAccounts(m_includeInactive),
                     &putBankAccounts);
}

// Returns none only when the request failed or the holder was reset meanwhile. A reload that fails
// afterwards puts its error in the state but doesn't alter the reply, so the change still counts
// as done.
template <class T>
QCoro::Task<std::optional<T>> CashAccountNotifier::runBankChange(CashAccountNotifier* self, OperationGuard alive,
                                                                 QCoro::Task<T> request) {
  std::exception_ptr failure;
  std::optional<T> reply;
  try {
    reply = co_await std::move(request);
  } catch (...) {
    failure = std::current_exception();
  }
  // After a reset nothing is announced or reloaded, as the state now belongs to a fresh start.
  if (alive.lost()) co_return std::nullopt;
  if (failure) {
    self->fail(failure);
    co_return std::nullopt;
  }
  // The pickers' list and the home page's figures follow the change.
  self->m_ref.invalidate(activeBankAccountsProvider);
  announceDataChanged(self->m_ref, DataTopic::cash, self);
  QCoro::Task<> reload = self->loadBankAccounts();
  co_await std::move(reload);
  co_return reply;
}

// Members are used only before the first wait; afterwards just the local reply is read, so this
// frame needs no hold check of its own.
QCoro::Task<bool> CashAccountNotifier::createBankAccount(QString accountName, QString accountNumber, QString bankName,
                                                         QString currency, double openingBalance) {
  QCoro::Task<BankAccountModel> request =
      m_repository->createBankAccount(accountName, accountNumber, bankName, currency, openingBalance);
  const std::optional<BankAccountModel> reply = co_await runBankChange(this, guard(), std::move(request));
  co_return reply.has_value();
}

QCoro::Task<bool> CashAccountNotifier::updateBankAccount(QString id, QString accountName, QString accountNumber,
                                                         QString bankName, std::optional<double> openingBalance) {
  QCoro::Task<BankAccountModel> request =
      m_repository->updateBankAccount(id, accountName, accountNumber, bankName, openingBalance);
  const std::optional<BankAccountModel> reply = co_await runBankChange(this, guard(), std::move(request));
  co_return reply.has_value();
}

// Hands on the reply itself. An accepted deletion without "data" gives an empty object, which is
// still a value and differs from none.
QCoro::Task<std::optional<QJsonObject>> CashAccountNotifier::deleteBankAccount(QString id) {
  QCoro::Task<QJsonObject> request = m_repository->deleteBankAccount(id);
  co_return co_await runBankChange(this, guard(), std::move(request));
}

QCoro::Task<bool> CashAccountNotifier::toggleBankAccountActive(QString id) {
  QCoro::Task<BankAccountModel> request = m_repository->toggleBankAccountActive(id);
  const std::optional<BankAccountModel> reply = co_await runBankChange(this, guard(), std::move(request));
  co_return reply.has_value();
}

// Keeps isTransferring set through both the request and the reload, since loadSafeData doesn't
// change that flag. A second movement can't start until the refreshed balance has arrived or
// failed.
template <class T>
QCoro::Task<std::optional<T>> CashAccountNotifier::runMovement(CashAccountNotifier* self, OperationGuard alive,
                                                               QCoro::Task<T> request,
                                                               std::optional<QString> locationId) {
  std::exception_ptr failure;
  std::optional<T> reply;
  try {
    reply = co_await std::move(request);
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return std::nullopt;
  // The flag and the error change in one step, so no state shows an ended movement without its
  // reason.
  if (failure) {
    CashAccountState::Changes changes;
    changes.isTransferring = false;
    changes.errorMessage = ErrorText::userMessage(failure);
    self->setState(self->state().copyWith(changes));
    co_return std::nullopt;
  }
  announceDataChanged(self->m_ref, DataTopic::cash, self);
  QCoro::Task<> reload = self->loadSafeData(locationId);
  co_await std::move(reload);
  // The money has moved even if a reset came during the reload, so the reply is still returned;
  // only the state is left alone.
  if (alive.lost()) co_return reply;
  // The movement is done whatever the refresh answered: the refresh's failure
  // is kept as a warning, not as the movement's error.
  CashAccountState::Changes changes;
  changes.isTransferring = false;
  // Moves the text from one field to the other: errorMessage isn't given in these changes, so
  // copyWith clears it while the warning takes its value.
  changes.warningMessage = self->state().errorMessage;
  self->setState(self->state().copyWith(changes));
  co_return reply;
}

QCoro::Task<std::optional<QJsonObject>> CashAccountNotifier::depositToSafe(double amount, QString source,
                                                                           std::optional<QString> bankAccountId,
                                                                           std::optional<QString> notes,
                                                                           std::optional<QString> locationId) {
  // No wait lies between this test and setting the flag, so a second tap finds it set. The flag is
  // shared with transferSafeToBank, which means a deposit also blocks a transfer.
  if (state().isTransferring) co_return std::nullopt;
  CashAccountState::Changes changes;
  changes.isTransferring = true;
  setState(state().copyWith(changes));
  QCoro::Task<QJsonObject> request = m_repository->depositToSafe(amount, source, bankAccountId, notes, locationId);
  co_return co_await runMovement(this, guard(), std::move(request), locationId);
}

QCoro::Task<std::optional<TransferResultModel>> CashAccountNotifier::transferSafeToBank(
    QString bankAccountId, double amount, std::optional<QString> notes, std::optional<QString> locationId) {
  if (state().isTransferring) co_return std::nullopt;
  CashAccountState::Changes changes;
  changes.isTransferring = true;
  setState(state().copyWith(changes));
  QCoro::Task<TransferResultModel> request = m_repository->transferSafeToBank(bankAccountId, amount, notes, locationId);
  co_return co_await runMovement(this, guard(), std::move(request), locationId);
}

// Drops the holds of every operation and part before the count is zeroed. Dropped loads skip
// loadEnded, so the count has to be cleared here or isLoading would stay set after the next load.
void CashAccountNotifier::reset() {
  dropOperations();
  m_safeRequests.supersede();
  m_entryRequests.supersede();
  m_bankRequests.supersede();
  m_runningLoads = 0;
  m_includeInactive = false;
  setState(CashAccountState{});
}

const Provider<CashAccountNotifier> cashAccountProvider("cashAccountProvider",
                                                        [](Ref& ref) -> std::shared_ptr<CashAccountNotifier> {
                                                          ref.watch(cashAccountRepositoryProvider);
                                                          auto notifier = std::make_shared<CashAccountNotifier>(
                                                              ref.readShared(cashAccountRepositoryProvider), ref);
                                                          // The listener gets a plain pointer, so it doesn't
                                                          // itself keep the notifier alive.
                                                          CashAccountNotifier* held = notifier.get();
                                                          // Nothing of the signed-out business's safe or banks stays.
                                                          ref.listen(signOutNoticeProvider, [held] { held->reset(); });
                                                          return notifier;
                                                        });
