/*
 * Sends changes of repair jobs to the repository and mirrors the accepted ones in the paged list.
 * Two templates carry the shared steps: submit() for a create or field update, which also moves
 * the list's status, and act() for the job and device actions, which swaps in the returned job and
 * announces the change. The public methods built on them supply the repository call and the way to
 * find the job in the list. A guard taken before each change and tested after it lets a reply that
 * arrives after reset() reach the caller without touching the state.
 */
#include "features/repairs/presentation/providers/repair_provider.h"

#include "core/providers/detached_task.h"

#include <exception>

RepairNotifier::RepairNotifier(std::shared_ptr<RepairRepository> repository) : m_repository(std::move(repository)) {}

RepairNotifier::~RepairNotifier() = default;

QCoro::Task<QList<RepairModel>> RepairNotifier::loadPage(PagedListQuery query) {
  // The local share keeps the repository alive until the request ends, even if the notifier is
  // destroyed during the wait.
  const auto repository = m_repository;
  QCoro::Task<QList<RepairModel>> request = repository->getRepairs(std::move(query));
  co_return co_await std::move(request);
}

QCoro::Task<> RepairNotifier::fetchRepairs() { co_await loadFirstPage(); }

QCoro::Task<> RepairNotifier::fetchNextRepairs() { co_await loadNextPage(); }

QCoro::Task<> RepairNotifier::updateFilters(RepairFilters filters) { co_await applyListFilters(filters); }

QCoro::Task<> RepairNotifier::clearFilters() { co_await clearListFilters(); }

// For failures that must not move the status: only the message is set in the change. submit() uses
// failed() instead, because there the status has to leave submitting.
void RepairNotifier::keepFailure(const std::exception& e) {
  PagedListChanges c;
  c.errorMessage = PagedDocumentList::failureText(e);
  change(c);
}

// `start` and `edit` are taken by value and so live in the coroutine's frame. The callers are
// plain functions that return at the first wait, so references to their locals would dangle.
// `start` is called inside the try, which gives a throw while the request is being built the same
// treatment as a failed reply.
template <class Start, class Edit>
QCoro::Task<RepairModel> RepairNotifier::submit(Start start, Edit edit) {
  const OperationGuard alive = guard();
  submitting();
  try {
    QCoro::Task<RepairModel> request = start();
    RepairModel job = co_await std::move(request);
    if (!alive.lost()) changeRecords([&edit, &job](GrowingList<RepairModel>& list) { edit(list, job); });
    co_return job;
  } catch (const RepairReplyUnread&) {
    // The change happened: the state does not read as a failure, no list reply
    // from before it applies, and the list is read again to show it.
    if (!alive.lost()) {
      // The edit is empty because the changed job could not be read; the call is made for what
      // changeRecords() does around an edit.
      changeRecords([](GrowingList<RepairModel>&) {});
      // Detached, so the caller gets the exception without waiting for page 1. C++ allows no
      // co_await inside a handler, so the reload could not be awaited here anyway.
      runDetached(fetchRepairs(), "RepairNotifier.reloadAfterUnreadReply");
    }
    throw;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    throw;
  }
}

// Takes `start` by value for the same reason as submit(). The list is touched only after the
// reply, so a failed action leaves each job as it was.
template <class Start>
QCoro::Task<RepairModel> RepairNotifier::act(Start start, std::optional<QString> id) {
  const OperationGuard alive = guard();
  try {
    QCoro::Task<RepairModel> request = start();
    RepairModel job = co_await std::move(request);
    if (alive.lost()) co_return job;
    // The id given by the caller counts first. resolveOutsourceItem() knows only an outsourcing
    // id, so it passes none: if the reply is job "r3", the held copies of "r3" are replaced.
    const QString held = id.value_or(job.id);
    // The replacement is made in a copy and published once. If no held job has this id, the list
    // keeps its content, but the change is still announced because other readers may show the job.
    RepairState next = state();
    next.repairs.replaceWhere([&held](const RepairModel& r) { return r.id == held; }, job);
    setState(std::move(next));
    // Comes after setState(), so a reader that reacts by looking at this list finds the new job.
    announceChange();
    co_return job;
  } catch (const std::exception& e) {
    if (!alive.lost()) keepFailure(e);
    throw;
  }
}

// Not a coroutine: it returns the task of submit(). The lambda holds copies of the repository
// share and the job, so the request does not depend on this call's locals. The job put in the list
// is the one from the reply, with whatever the back end filled in.
QCoro::Task<RepairModel> RepairNotifier::createRepair(RepairModel job) {
  const auto repository = m_repository;
  return submit([repository, job]() { return repository->createRepair(job); },
                [](GrowingList<RepairModel>& list, const RepairModel& created) { list.prepend(created); });
}

QCoro::Task<RepairModel> RepairNotifier::updateRepair(QString id, OrderedJson fields) {
  const auto repository = m_repository;
  return submit([repository, id, fields]() { return repository->updateRepair(id, fields); },
                [id](GrowingList<RepairModel>& list, const RepairModel& updated) {
                  // Matched by the id that was asked for, not by the id in the reply.
                  list.replaceWhere([&id](const RepairModel& r) { return r.id == id; }, updated);
                });
}

QCoro::Task<RepairModel> RepairNotifier::updateStatus(QString id, QString status) {
  const auto repository = m_repository;
  return act([repository, id, status]() { return repository->updateStatus(id, status); }, id);
}

// The two optionals are passed on as they come, so the repository can tell an unset
// isNonRepairable from false.
QCoro::Task<RepairModel> RepairNotifier::updateItemStatus(QString id, QString itemId, QString status,
                                                          std::optional<bool> isNonRepairable,
                                                          std::optional<QString> nonRepairableReason) {
  const auto repository = m_repository;
  return act(
      [repository, id, itemId, status, isNonRepairable, nonRepairableReason]() {
        return repository->updateItemStatus(id, itemId, status, isNonRepairable, nonRepairableReason);
      },
      id);
}

namespace {

// Blanks around the method and its case are ignored: " Cash " counts, "cash card" does not. An
// amount of zero or less never counts as cash.
bool repairPaidInCash(const RepairPayment& payment) {
  return payment.amount > 0 && payment.paymentMethod.trimmed().compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// A payment or refund in cash moves the drawer's cash too: its readers are told.
QCoro::Task<RepairModel> RepairNotifier::recordPayment(QString id, RepairPayment payment) {
  // act() has a guard of its own, but it is gone once act() returns; this one tells afterwards
  // whether the notifier was reset in the meantime.
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  const bool cash = repairPaidInCash(payment);
  QCoro::Task<RepairModel> change =
      act([repository, id, payment]() { return repository->recordPayment(id, payment); }, id);
  // A failed payment throws from this await, so the cash notice below goes out only for an
  // accepted one. The repair change itself has been announced inside act().
  RepairModel job = co_await std::move(change);
  if (cash && !alive.lost()) announceAlso(DataTopic::cash);
  co_return job;
}

QCoro::Task<RepairModel> RepairNotifier::refundPayment(QString id, RepairPayment refund) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  // The test expects a refund as a positive amount: 500 in cash is announced to the cash readers,
  // -500 would not be.
  const bool cash = repairPaidInCash(refund);
  QCoro::Task<RepairModel> change =
      act([repository, id, refund]() { return repository->refundPayment(id, refund); }, id);
  RepairModel job = co_await std::move(change);
  if (cash && !alive.lost()) announceAlso(DataTopic::cash);
  co_return job;
}

QCoro::Task<RepairModel> RepairNotifier::refundInspectionCharge(QString id) {
  const auto repository = m_repository;
  return act([repository, id]() { return repository->refundInspectionCharge(id); }, id);
}

QCoro::Task<RepairModel> RepairNotifier::outsourceItem(QString id, QString itemId, RepairOutsourcing outsourcing) {
  const auto repository = m_repository;
  return act([repository, id, itemId, outsourcing]() { return repository->outsourceItem(id, itemId, outsourcing); },
             id);
}

QCoro::Task<RepairModel> RepairNotifier::resolveOutsourceItem(QString outsourceId,
                                                              RepairOutsourceResolution resolution) {
  const auto repository = m_repository;
  return act(
      [repository, outsourceId, resolution]() { return repository->resolveOutsourceItem(outsourceId, resolution); },
      std::nullopt);
}

QCoro::Task<RepairModel> RepairNotifier::transferItems(QString id, QList<QJsonObject> itemTransfers,
                                                       RepairCourier courier) {
  const auto repository = m_repository;
  return act(
      [repository, id, itemTransfers, courier]() { return repository->transferItems(id, itemTransfers, courier); }, id);
}

QCoro::Task<RepairModel> RepairNotifier::receiveTransfer(QString transferId, std::optional<QString> receivingNotes) {
  const auto repository = m_repository;
  return act(
      [repository, transferId, receivingNotes]() { return repository->receiveTransfer(transferId, receivingNotes); },
      std::nullopt);
}

QCoro::Task<RepairModel> RepairNotifier::dispatchToHandover(QString id, QString handoverLocationId) {
  const auto repository = m_repository;
  return act([repository, id, handoverLocationId]() { return repository->dispatchToHandover(id, handoverLocationId); },
             id);
}

QCoro::Task<RepairModel> RepairNotifier::confirmWorkshopReceipt(QString id) {
  const auto repository = m_repository;
  return act([repository, id]() { return repository->confirmWorkshopReceipt(id); }, id);
}

// There is no returned job to swap in, so act() does not fit; the order is the same: request,
// guard, list, notice.
QCoro::Task<> RepairNotifier::deactivateRepair(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    QCoro::Task<> request = repository->deactivateRepair(id);
    co_await std::move(request);
    if (alive.lost()) co_return;
    RepairState next = state();
    // Removed only once the back end has agreed, so a job whose deactivation failed stays visible.
    next.repairs.removeIf([&id](const RepairModel& r) { return r.id == id; });
    setState(std::move(next));
    announceChange();
  } catch (const std::exception& e) {
    if (!alive.lost()) keepFailure(e);
    throw;
  }
}

// This and the two reads below take no guard, because they write nothing to the state that a reset
// could invalidate.
QCoro::Task<RepairModel> RepairNotifier::getRepairDetail(QString id) {
  const auto repository = m_repository;
  co_return co_await repository->getRepairDetail(std::move(id));
}

QCoro::Task<QList<RepairHistoryModel>> RepairNotifier::getRepairHistory(QString id) {
  const auto repository = m_repository;
  co_return co_await repository->getRepairHistory(std::move(id));
}

QCoro::Task<QList<ItemTransferLogModel>> RepairNotifier::getItemTransfers(QString id, QString repairItemId) {
  const auto repository = m_repository;
  co_return co_await repository->getItemTransfers(std::move(id), std::move(repairItemId));
}

void RepairNotifier::reset() { resetList(); }

const Provider<RepairNotifier> repairProvider("repairProvider", [](Ref& ref) -> std::shared_ptr<RepairNotifier> {
  ref.watch(repairRepositoryProvider);
  // The notifier gets its own share of the repository, which its methods copy again for the length
  // of each request.
  auto notifier = std::make_shared<RepairNotifier>(ref.readShared(repairRepositoryProvider));
  // Emptied at sign-out; its own changes are announced to the other readers of
  // the repair jobs, and theirs read the list again.
  notifier->bindNotices(ref, "RepairNotifier.dataChanged", DataTopic::repairs);
  return notifier;
});
