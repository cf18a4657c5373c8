/*
 * Holds the cheque screen's state and the providers that look up single cheques. ChequeNotifier
 * runs three separate loads (list, summary, upcoming) that write into one shared ChequeState, and
 * each has its own guard so that a late reply cannot overwrite newer data. A create or status
 * change goes to the repository first and, once applied, starts a full refresh instead of patching
 * the list. Sign-out clears the notifier and invalidates the lookups, so nothing loaded for one
 * user stays for the next.
 */
#include "features/cheques/presentation/providers/cheque_provider.h"

#include "features/cheques/domain/repositories/cheque_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <QDebug>

#include <exception>

ChequeNotifier::ChequeNotifier(std::shared_ptr<ChequeRepository> repository) : m_repository(std::move(repository)) {}

ChequeNotifier::~ChequeNotifier() = default;

// QCoro tasks start when they are created, so the three requests run side by side and the awaits
// only gather them. Each load handles its own exceptions, so one failure does not stop the others.
QCoro::Task<> ChequeNotifier::refresh() {
  m_started = true;
  QCoro::Task<> list = loadCheques();
  QCoro::Task<> summary = fetchSummary();
  QCoro::Task<> upcoming = loadUpcoming();
  co_await std::move(list);
  co_await std::move(summary);
  co_await std::move(upcoming);
}

QCoro::Task<> ChequeNotifier::loadCheques() {
  const OperationGuard latest = guard(m_lists);
  ChequeState next = state();
  // The cheques already in the state are kept while the new list loads.
  next.status = ChequeHolderStatus::loading;
  ChequeListQuery query;
  query.chequeType = next.chequeType;
  query.status = next.statusFilter;
  query.dateFrom = next.dateFrom;
  query.dateTo = next.dateTo;
  // A list superseded before its reply lands is not read (5 000 cheques take
  // longer to read than to fetch).
  query.stillWanted = [latest] { return !latest.lost(); };
  setState(std::move(next));
  // A local copy keeps the repository alive across the await even if the notifier goes. After the
  // await no member is touched until the guard has been asked.
  const auto repository = m_repository;
  try {
    QCoro::Task<QList<ChequeModel>> request = repository->getCheques(query);
    QList<ChequeModel> cheques = co_await std::move(request);
    if (latest.lost()) co_return;
    // The state is read afresh, because the summary, the upcoming list or the filters may have
    // changed during the wait; writing back the earlier copy would undo that.
    ChequeState done = state();
    done.cheques = std::move(cheques);
    done.status = ChequeHolderStatus::loaded;
    setState(std::move(done));
  } catch (const std::exception& e) {
    // The failure of a superseded load is dropped, so it cannot put an error over the newer list.
    if (latest.lost()) co_return;
    failed(e);
  }
}

// A failure is only logged: the totals shown before stay, and the status, which belongs to the
// list and to changes, is left alone. loadUpcoming works the same way.
QCoro::Task<> ChequeNotifier::fetchSummary() {
  const OperationGuard latest = guard(m_summaries);
  const auto repository = m_repository;
  try {
    QCoro::Task<ChequeSummaryModel> request = repository->getChequeSummary();
    ChequeSummaryModel summary = co_await std::move(request);
    if (latest.lost()) co_return;
    ChequeState next = state();
    next.summary = std::move(summary);
    setState(std::move(next));
  } catch (const std::exception& e) {
    qInfo() << "[ChequeNotifier] summary not loaded:" << ErrorText::bounded(ErrorText::of(e));
  }
}

QCoro::Task<> ChequeNotifier::loadUpcoming() {
  const OperationGuard latest = guard(m_upcoming);
  const auto repository = m_repository;
  try {
    QCoro::Task<QList<ChequeModel>> request = repository->getUpcomingMaturities();
    QList<ChequeModel> upcoming = co_await std::move(request);
    if (latest.lost()) co_return;
    ChequeState next = state();
    next.upcoming = std::move(upcoming);
    setState(std::move(next));
  } catch (const std::exception& e) {
    qInfo() << "[ChequeNotifier] upcoming cheques not loaded:" << ErrorText::bounded(ErrorText::of(e));
  }
}

// The type is always replaced. For the other three, no value keeps the present filter and an empty
// text clears it: ("RECEIVED", "", nullopt, nullopt) shows received cheques of every status within
// the dates already set.
void ChequeNotifier::updateFilters(const QString& chequeType, std::optional<QString> statusFilter,
                                   std::optional<QString> dateFrom, std::optional<QString> dateTo) {
  ChequeState next = state();
  next.chequeType = chequeType;
  if (statusFilter) next.statusFilter = *statusFilter;
  if (dateFrom) next.dateFrom = *dateFrom;
  if (dateTo) next.dateTo = *dateTo;
  // The filters must be in the state before loadCheques() runs, since it builds its query from
  // there.
  setState(std::move(next));
  runDetached(loadCheques(), "[ChequeNotifier] list");
}

// The result, not the state, tells the caller how the change ended. Exceptions do not leave here
// as such: they become the error status and a default result.
QCoro::Task<ChequeChangeResult> ChequeNotifier::createCheque(NewCheque cheque) {
  const OperationGuard alive = guard();
  ChequeState next = state();
  next.status = ChequeHolderStatus::submitting;
  setState(std::move(next));
  const auto repository = m_repository;
  try {
    QCoro::Task<std::optional<ChequeModel>> request = repository->createCheque(std::move(cheque));
    const std::optional<ChequeModel> created = co_await std::move(request);
    // The back end has already applied the change, so it is reported as done even though the
    // notifier has dropped the operation; the state is not touched and no refresh starts.
    if (alive.lost()) co_return ChequeNotifier::doneResult();
    co_return applied(created.has_value());
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
    co_return ChequeChangeResult();
  }
}

// Follows the same course as createCheque, with the same meaning for a lost guard and for a
// failure.
QCoro::Task<ChequeChangeResult> ChequeNotifier::updateStatus(QString id, ChequeStatusChange change) {
  const OperationGuard alive = guard();
  ChequeState next = state();
  next.status = ChequeHolderStatus::submitting;
  setState(std::move(next));
  const auto repository = m_repository;
  try {
    QCoro::Task<std::optional<ChequeModel>> request = repository->updateChequeStatus(std::move(id), std::move(change));
    const std::optional<ChequeModel> changed = co_await std::move(request);
    if (alive.lost()) co_return ChequeNotifier::doneResult();
    co_return applied(changed.has_value());
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
    co_return ChequeChangeResult();
  }
}

ChequeChangeResult ChequeNotifier::doneResult() {
  ChequeChangeResult result;
  result.done = true;
  return result;
}

// Shared ending of both changes. The success status is short-lived, because refresh() starts at
// once and its loadCheques() sets loading.
ChequeChangeResult ChequeNotifier::applied(bool replyRead) {
  ChequeState next = state();
  next.status = ChequeHolderStatus::success;
  setState(std::move(next));
  runDetached(refresh(), "[ChequeNotifier] refresh");
  ChequeChangeResult result;
  result.done = true;
  // The change stands, but the user is told that its reply could not be read.
  if (!replyRead) result.warning = QString::fromLatin1(kUnreadReply);
  return result;
}

// Changes only status and message, so the cheques loaded earlier remain in the state. Callers
// check their guard first.
void ChequeNotifier::failed(const std::exception& failure) {
  ChequeState next = state();
  next.status = ChequeHolderStatus::error;
  next.errorMessage = ErrorText::userMessage(failure);
  setState(std::move(next));
}

// Starts all three loads, not just the summary, and only once: refresh() sets m_started before its
// first await, so a second call returns here.
void ChequeNotifier::ensureSummary() {
  if (m_started) return;
  runDetached(refresh(), "[ChequeNotifier] refresh");
}

// Cuts off everything under way before blanking the state; otherwise a reply still on its way
// would fill it again with the previous user's cheques. Clearing m_started lets a later
// ensureSummary() load anew.
void ChequeNotifier::reset() {
  dropOperations();
  m_started = false;
  m_lists.supersede();
  m_summaries.supersede();
  m_upcoming.supersede();
  setState(ChequeState{});
}

const Provider<ChequeNotifier> chequeProvider("chequeProvider", [](Ref& ref) {
  auto held = std::make_shared<ChequeNotifier>(ref.readShared(chequeRepositoryProvider));
  ChequeNotifier* raw = held.get();
  // The listener holds a bare pointer, so the subscription does not itself keep the notifier
  // alive.
  ref.listen(signOutNoticeProvider, [raw] { raw->reset(); });
  held->ensureSummary();
  return held;
});

namespace {

void chequeLookupForgetsAtSignOut(const Ref& ref) {
  // The listener outlives this call, so it needs its own copy of the Ref and not the reference.
  const Ref self = ref;
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
}

QCoro::Task<ChequeModel> chequeLookupById(Ref ref, QString id) {
  // Registered before the request, so a sign-out during the wait counts too.
  chequeLookupForgetsAtSignOut(ref);
  const auto repository = ref.readShared(chequeRepositoryProvider);
  co_return co_await repository->getChequeById(std::move(id));
}

// Asks the list for cheques linked to the document and takes the first in the back end's order;
// none when there is no match. With several matches the rest are ignored.
QCoro::Task<std::optional<ChequeModel>> chequeLookupByDocument(Ref ref, QString documentId) {
  chequeLookupForgetsAtSignOut(ref);
  const auto repository = ref.readShared(chequeRepositoryProvider);
  ChequeListQuery query;
  query.linkedEntityId = std::move(documentId);
  QCoro::Task<QList<ChequeModel>> request = repository->getCheques(query);
  const QList<ChequeModel> cheques = co_await std::move(request);
  if (cheques.isEmpty()) co_return std::nullopt;
  co_return cheques.first();
}

}  // namespace

const FutureProviderFamily<ChequeModel, QString> chequeDetailProvider("chequeDetailProvider", chequeLookupById,
                                                                      ProviderOptions{.autoDispose = true});
const FutureProviderFamily<std::optional<ChequeModel>, QString> chequeByInvoiceProvider(
    "chequeByInvoiceProvider", chequeLookupByDocument, ProviderOptions{.autoDispose = true});
