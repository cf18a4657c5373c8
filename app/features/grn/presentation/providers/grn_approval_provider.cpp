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

QCoro::Task<bool> GrnApprovalNotifier::decided() {
  const OperationGuard alive = guard();
  QCoro::Task<> reload = loadPendingApprovals();
  co_await std::move(reload);
  if (alive.lost()) co_return true;
  // A failed reload is not the action's failure: its text goes too.
  GrnApprovalState::Changes done;
  done.isSubmitting = false;
  change(done);
  co_return true;
}

bool GrnApprovalNotifier::refused(const std::exception& failure) {
  GrnApprovalState::Changes c;
  c.isSubmitting = false;
  c.errorMessage = ErrorText::of(failure);
  change(c);
  return false;
}

QCoro::Task<bool> GrnApprovalNotifier::approveGRN(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  GrnApprovalState::Changes start;
  start.isSubmitting = true;
  change(start);
  try {
    QCoro::Task<QJsonValue> request = repository->approveGRN(id, kApprovalNote);
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return false;
    co_return refused(e);
  }
  if (alive.lost()) co_return true;
  if (m_stockCommitted) m_stockCommitted();
  QCoro::Task<bool> reload = decided();
  co_return co_await std::move(reload);
}

QCoro::Task<bool> GrnApprovalNotifier::rejectGRN(QString id, QString reason) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  GrnApprovalState::Changes start;
  start.isSubmitting = true;
  change(start);
  try {
    QCoro::Task<QJsonValue> request = repository->rejectGRN(id, reason);
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return false;
    co_return refused(e);
  }
  if (alive.lost()) co_return true;
  QCoro::Task<bool> reload = decided();
  co_return co_await std::move(reload);
}

QCoro::Task<bool> GrnApprovalNotifier::submitGRN(QString id, std::optional<QString> bankAccountId, QString cashSource,
                                                 QString notes, QString paymentMethod, double drawerPayoutAmount) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  GrnApprovalState::Changes start;
  start.isSubmitting = true;
  change(start);
  try {
    QCoro::Task<GrnModel> request =
        repository->submitGRN(id, paymentMethod, cashSource, bankAccountId, notes, drawerPayoutAmount);
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (alive.lost()) co_return false;
    co_return refused(e);
  }
  if (alive.lost()) co_return true;
  GrnApprovalState::Changes done;
  done.isSubmitting = false;
  change(done);
  co_return true;
}

QCoro::Task<> GrnApprovalNotifier::loadApprovalLog(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  GrnApprovalState::Changes start;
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
  dropOperations();
  setState(GrnApprovalState{});
}

const Provider<GrnApprovalNotifier> grnApprovalProvider(
    "grnApprovalProvider", [](Ref& ref) -> std::shared_ptr<GrnApprovalNotifier> {
      ref.watch(grnRepositoryProvider);
      auto notifier = std::make_shared<GrnApprovalNotifier>(ref.readShared(grnRepositoryProvider));
      GrnApprovalNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      notifier->setOnStockCommitted([ref, held] { announceDataChanged(ref, DataTopic::stock, held); });
      return notifier;
    });

const Provider<PendingGrnCount> pendingGrnCountProvider(
    "pendingGrnCountProvider", [](Ref& ref) -> std::shared_ptr<PendingGrnCount> {
      auto count = std::make_shared<PendingGrnCount>(ref.read(grnApprovalProvider).state().totalCount);
      PendingGrnCount* held = count.get();
      ref.listen(grnApprovalProvider, [held, ref] { held->set(ref.read(grnApprovalProvider).state().totalCount); });
      return count;
    });
