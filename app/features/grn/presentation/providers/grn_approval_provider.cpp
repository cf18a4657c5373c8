/*
 * Runs the approval workflow against the note repository and publishes its progress as one state
 * for the screens to watch. An operation raises its busy flag, waits for the repository, then
 * checks its guard before touching the state, so a reply that outlives a reset changes nothing.
 * Approve, reject and submit share one path, act, which turns a failure into a text and false, and
 * otherwise runs the follow-up its caller named. The providers at the end tie the notifier to
 * sign-out and to the stock notice, and derive the waiting count from its state.
 */
#include "features/grn/presentation/providers/grn_approval_provider.h"

#include "features/grn/domain/repositories/grn_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/sign_out_notice.h"

GrnApprovalState GrnApprovalState::copyWith(const Changes& c) const {
  GrnApprovalState n = *this;
  if (c.pendingGrns) n.pendingGrns = *c.pendingGrns;
  if (c.isLoading) n.isLoading = *c.isLoading;
  if (c.isSubmitting) n.isSubmitting = *c.isSubmitting;
  // Copied without a test, which is what lets the start of an operation wipe an older failure;
  // tested like the others, the old text would stay beside the new run.
  n.errorMessage = c.errorMessage;
  if (c.totalCount) n.totalCount = *c.totalCount;
  if (c.currentLogs) n.currentLogs = *c.currentLogs;
  if (c.isLoadingLogs) n.isLoadingLogs = *c.isLoadingLogs;
  return n;
}

GrnApprovalNotifier::GrnApprovalNotifier(std::shared_ptr<GrnRepository> repository)
    : m_repository(std::move(repository)) {}

GrnApprovalNotifier::~GrnApprovalNotifier() = default;

void GrnApprovalNotifier::change(const GrnApprovalState::Changes& changes) { setState(state().copyWith(changes)); }

QCoro::Task<> GrnApprovalNotifier::loadPendingApprovals() {
  const OperationGuard alive = guard();
  // The coroutine's own hold on the repository, which keeps it alive across the wait even if the
  // notifier lets go of its own.
  const auto repository = m_repository;
  GrnApprovalState::Changes start;
  start.isLoading = true;
  change(start);
  try {
    QCoro::Task<GrnPaginationResult> request = repository->getPendingApprovals();
    GrnPaginationResult pending = co_await std::move(request);
    if (alive.lost()) co_return;
    GrnApprovalState::Changes done;
    done.pendingGrns = std::move(pending.grnList);
    done.totalCount = pending.total;
    done.isLoading = false;
    change(done);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return;
    GrnApprovalState::Changes failed;
    failed.isLoading = false;
    failed.errorMessage = ErrorText::of(e);
    change(failed);
  }
}

void GrnApprovalNotifier::startSubmitting() {
  GrnApprovalState::Changes start;
  start.isSubmitting = true;
  change(start);
}

template <class T>
QCoro::Task<bool> GrnApprovalNotifier::act(QCoro::Task<T> request, Then then) {
  const OperationGuard alive = guard();
  try {
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return false;
    GrnApprovalState::Changes refused;
    refused.isSubmitting = false;
    refused.errorMessage = ErrorText::of(e);
    change(refused);
    co_return false;
  }
  // The back end has accepted the action by now, so a reset during the wait costs the state change
  // but not the answer.
  if (alive.lost()) co_return true;
  // Announced before the reload, so the stock notice does not wait for the queue's reply.
  if (then == Then::commitStock && m_stockCommitted) m_stockCommitted();
  if (then != Then::settle) {
    // The queue without the decided note before the caller hears of it. A
    // failed reload is not the action's failure: its text goes too.
    QCoro::Task<> reload = loadPendingApprovals();
    co_await std::move(reload);
    if (alive.lost()) co_return true;
  }
  // isSubmitting has stayed true through the reload, which touches only isLoading, the queue, its
  // count and the error text. The action therefore shows as busy until the reload has ended, well
  // or badly.
  GrnApprovalState::Changes done;
  done.isSubmitting = false;
  change(done);
  co_return true;
}

QCoro::Task<bool> GrnApprovalNotifier::approveGRN(QString id) {
  // Must come before the repository call: a QCoro task starts running when it is created, so the
  // request is already under way when act receives it.
  startSubmitting();
  return act(m_repository->approveGRN(std::move(id), kApprovalNote), Then::commitStock);
}

QCoro::Task<bool> GrnApprovalNotifier::rejectGRN(QString id, QString reason) {
  startSubmitting();
  return act(m_repository->rejectGRN(std::move(id), std::move(reason)), Then::reloadQueue);
}

QCoro::Task<bool> GrnApprovalNotifier::submitGRN(QString id, std::optional<QString> bankAccountId, QString cashSource,
                                                 QString notes, QString paymentMethod, double drawerPayoutAmount) {
  startSubmitting();
  // The repository takes these in another order than this method does, and several are plain
  // QStrings, so a swapped pair would still compile.
  return act(m_repository->submitGRN(std::move(id), std::move(paymentMethod), std::move(cashSource),
                                     std::move(bankAccountId), std::move(notes), drawerPayoutAmount),
             Then::settle);
}

QCoro::Task<> GrnApprovalNotifier::loadApprovalLog(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  GrnApprovalState::Changes start;
  // Separate from isLoading, so a log and the queue can load at the same time without ending each
  // other's flag.
  start.isLoadingLogs = true;
  change(start);
  try {
    QCoro::Task<QList<GrnApprovalLogModel>> request = repository->getApprovalLog(id);
    QList<GrnApprovalLogModel> logs = co_await std::move(request);
    if (alive.lost()) co_return;
    GrnApprovalState::Changes done;
    done.currentLogs = std::move(logs);
    done.isLoadingLogs = false;
    change(done);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return;
    GrnApprovalState::Changes failed;
    failed.isLoadingLogs = false;
    failed.errorMessage = ErrorText::of(e);
    change(failed);
  }
}

void GrnApprovalNotifier::reset() {
  // Dropped before the state is emptied, so that a reply arriving later finds its guard lost and
  // cannot refill it.
  dropOperations();
  setState(GrnApprovalState{});
}

const Provider<GrnApprovalNotifier> grnApprovalProvider(
    "grnApprovalProvider", [](Ref& ref) -> std::shared_ptr<GrnApprovalNotifier> {
      ref.watch(grnRepositoryProvider);
      auto notifier = std::make_shared<GrnApprovalNotifier>(ref.readShared(grnRepositoryProvider));
      // A raw pointer for the callbacks: the notifier stores the stock callback itself, and a
      // shared_ptr captured there would make it own itself and never be freed.
      GrnApprovalNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      notifier->setOnStockCommitted([ref, held] { announceDataChanged(ref, DataTopic::stock, held); });
      return notifier;
    });

const Provider<PendingGrnCount> pendingGrnCountProvider(
    "pendingGrnCountProvider", [](Ref& ref) -> std::shared_ptr<PendingGrnCount> {
      auto count = std::make_shared<PendingGrnCount>(ref.read(grnApprovalProvider).state().totalCount);
      PendingGrnCount* held = count.get();
      // Runs on every change of the approval state, busy flags included; set passes on only a
      // different number. A reload that finds 3 waiting notes again tells the count's watchers
      // nothing.
      ref.listen(grnApprovalProvider, [held, ref] { held->set(ref.read(grnApprovalProvider).state().totalCount); });
      return count;
    });
