/*
 * Holds the list of claims for the screens and sends user actions to the repository. Loading,
 * paging and filtering are handed to the paged-list base, which gets its claims through loadPage.
 * Creating and changing a claim follow one course: take a guard, mark the state as submitting,
 * await the request, then update the list or record the failure. Details and in-stock serials are
 * loaded by their own providers, keyed by id, and a changed claim invalidates its detail.
 */
#include "features/warranties/presentation/providers/warranty_provider.h"

#include "core/providers/sign_out_notice.h"

#include <exception>

bool WarrantyState::hasActiveFilters() const {
  return !searchQuery.isEmpty() || !statusFilter.isEmpty() || !dateFrom.isEmpty() || !dateTo.isEmpty() ||
         !productId.isEmpty();
}

WarrantyNotifier::WarrantyNotifier(Ref ref, std::shared_ptr<WarrantyRepository> repository)
    : m_ref(std::move(ref)), m_repository(std::move(repository)) {}

WarrantyNotifier::~WarrantyNotifier() = default;

QCoro::Task<QList<WarrantyClaimModel>> WarrantyNotifier::loadPage(PagedListQuery query) {
  // A local share keeps the repository alive until the request ends, even if the notifier goes
  // away while it is pending.
  const auto repository = m_repository;
  WarrantyClaimQuery q;
  q.page = query.page;
  q.search = query.search;
  q.status = query.status;
  q.dateFrom = query.dateFrom;
  q.dateTo = query.dateTo;
  q.productId = query.productId;
  QCoro::Task<QList<WarrantyClaimModel>> request = repository->getClaims(q);
  co_return co_await std::move(request);
}

QCoro::Task<> WarrantyNotifier::fetchClaims() { co_await loadFirstPage(); }

QCoro::Task<> WarrantyNotifier::fetchNextClaims() { co_await loadNextPage(); }

QCoro::Task<> WarrantyNotifier::updateFilters(WarrantyFilters f) {
  PagedListFilters filters;
  filters.searchQuery = f.searchQuery;
  filters.statusFilter = f.statusFilter;
  filters.dateFrom = f.dateFrom;
  filters.dateTo = f.dateTo;
  filters.productId = f.productId;
  co_await applyListFilters(filters);
}

QCoro::Task<> WarrantyNotifier::clearFilters() { co_await clearListFilters(); }

// The guard is taken before the first wait and asked after it; once it is lost, the list and state
// are left alone, but the caller still gets the created claim or the exception.
QCoro::Task<WarrantyClaimModel> WarrantyNotifier::createClaim(WarrantyClaimDraft draft) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<WarrantyClaimModel> request = repository->createClaim(std::move(draft));
    WarrantyClaimModel claim = co_await std::move(request);
    if (!alive.lost()) {
      // The repository asks for claims newest first, so a new claim belongs at the front.
      changeRecords([&claim](GrowingList<WarrantyClaimModel>& list) { list.prepend(claim); });
    }
    co_return claim;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    // The failure is both recorded in the state and passed on, so the caller can react to it as
    // well.
    throw;
  }
}

// The shared course of the four changes. `start` makes the request and is called only after
// submitting() and inside the try, so an exception from making it is handled like one from the
// reply.
template <class Start>
QCoro::Task<WarrantyChange> WarrantyNotifier::changeClaim(QString id, Start start) {
  const OperationGuard alive = guard();
  const Ref ref = m_ref;
  submitting();
  try {
    QCoro::Task<WarrantyChange> request = start();
    WarrantyChange claim = co_await std::move(request);
    if (alive.lost()) co_return claim;
    // Runs even when the reply held no readable claim; the list then keeps its records as they
    // are. Otherwise the record with this id is replaced in place, so its position does not
    // change.
    changeRecords([&claim, &id](GrowingList<WarrantyClaimModel>& list) {
      if (claim) list.replaceWhere([&id](const WarrantyClaimModel& held) { return held.id == id; }, *claim);
    });
    // Done with or without a returned claim, because the change was accepted either way and a
    // detail loaded earlier may be out of date.
    ref.invalidate(warrantyDetailProvider(id));
    co_return claim;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    throw;
  }
}

// Not a coroutine itself: it returns the task of changeClaim, and its parameters end with the
// call. The lambda therefore captures copies, which changeClaim holds in its own frame.
QCoro::Task<WarrantyChange> WarrantyNotifier::updateClaim(QString id, WarrantyClaimModel existing,
                                                          WarrantyClaimEdit edit) {
  const auto repository = m_repository;
  return changeClaim(id, [repository, id, existing, edit]() { return repository->updateClaim(id, existing, edit); });
}

QCoro::Task<WarrantyChange> WarrantyNotifier::resolveClaim(QString id, WarrantyResolution resolution) {
  const auto repository = m_repository;
  return changeClaim(id, [repository, id, resolution]() { return repository->resolveClaim(id, resolution); });
}

QCoro::Task<WarrantyChange> WarrantyNotifier::rejectClaim(QString id, QString notes) {
  const auto repository = m_repository;
  return changeClaim(id, [repository, id, notes]() { return repository->rejectClaim(id, notes); });
}

QCoro::Task<WarrantyChange> WarrantyNotifier::updateVendorStatus(QString id, WarrantyVendorUpdate update) {
  const auto repository = m_repository;
  return changeClaim(id, [repository, id, update]() { return repository->updateVendorStatus(id, update); });
}

namespace {

// The listener captures a copy of the ref, because the reference passed in may be gone by the time
// of the sign-out.
void warrantyForgetAtSignOut(const Ref& ref) {
  const Ref self = ref;
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
}

QCoro::Task<WarrantyClaimModel> loadWarrantyDetail(Ref ref, QString id) {
  warrantyForgetAtSignOut(ref);
  const auto repository = ref.readShared(warrantyRepositoryProvider);
  co_return co_await repository->getClaimDetail(id);
}

QCoro::Task<QStringList> loadInStockSerials(Ref ref, QString productId) {
  warrantyForgetAtSignOut(ref);
  const auto repository = ref.readShared(warrantyRepositoryProvider);
  co_return co_await repository->getInStockSerials(productId);
}

}  // namespace

const Provider<WarrantyNotifier> warrantyStateProvider("warrantyStateProvider",
                                                       [](Ref& ref) -> std::shared_ptr<WarrantyNotifier> {
                                                         ref.watch(warrantyRepositoryProvider);
                                                         auto notifier = std::make_shared<WarrantyNotifier>(
                                                             ref, ref.readShared(warrantyRepositoryProvider));
                                                         // The listener gets a plain pointer; capturing the
                                                         // shared one would make the listener itself an owner
                                                         // of the notifier. At sign-out the notifier is reset
                                                         // in place, whereas the loaded details and serials
                                                         // invalidate themselves.
                                                         WarrantyNotifier* raw = notifier.get();
                                                         ref.listen(signOutNoticeProvider, [raw] { raw->reset(); });
                                                         return notifier;
                                                       });

const FutureProviderFamily<WarrantyClaimModel, QString> warrantyDetailProvider("warrantyDetailProvider",
                                                                               loadWarrantyDetail);
const FutureProviderFamily<QStringList, QString> productInStockSerialsProvider("productInStockSerialsProvider",
                                                                               loadInStockSerials);
