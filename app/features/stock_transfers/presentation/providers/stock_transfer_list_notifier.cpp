/*
 * Loads the transfers list page by page and starts it again from the first page when a filter, the
 * search text or the stock changes. A filter change copies the filters out of the state, alters
 * one and passes the set to loadFirstPage, while the overrides here fetch a page and translate
 * between filters and state. Search texts wait behind a timer first. The provider at the end
 * connects the notifier to sign-out and stock changes and starts the first load.
 */
#include "features/stock_transfers/presentation/providers/stock_transfer_list_notifier.h"

#include "features/stock_transfers/domain/stock_transfer_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/utils/clock.h"

bool StockTransferListState::hasFilters() const {
  // A filter holding an empty text counts as not set, just as an absent one does; fetchPage sends
  // both as an empty text.
  return (statusFilter && !statusFilter->isEmpty()) || (locationFilter && !locationFilter->isEmpty()) ||
         !searchQuery.isEmpty();
}

StockTransferListNotifier::StockTransferListNotifier(std::shared_ptr<StockTransferRepository> repository,
                                                     std::shared_ptr<Clock> clock)
    : m_repository(std::move(repository)), m_clock(std::move(clock)) {
  m_searchTimer = m_clock->timer([this] {
    // The filters are taken when the timer fires, not when the text was typed, so the search joins
    // whatever status and location the state holds by then.
    StockTransferListFilters filters = filtersOf(state());
    filters.search = m_pendingSearch;
    runDetached(reloadWith(std::move(filters)), "StockTransferListNotifier.search");
  });
}

StockTransferListNotifier::~StockTransferListNotifier() = default;

QCoro::Task<> StockTransferListNotifier::loadTransfers(bool refresh) {
  if (refresh || !m_started) {
    // Set before the first wait, so that a second call during the first load takes the next-page
    // branch instead of asking for page 1 twice.
    m_started = true;
    QCoro::Task<> first = loadFirstPage(filtersOf(state()));
    co_await std::move(first);
  } else {
    QCoro::Task<> next = loadNextPage();
    co_await std::move(next);
  }
}

QCoro::Task<> StockTransferListNotifier::reloadWith(StockTransferListFilters filters) {
  // A filter or search may come before any loadTransfers call; marking the start here makes a
  // later call continue with the next page.
  m_started = true;
  return loadFirstPage(std::move(filters));
}

QCoro::Task<> StockTransferListNotifier::setStatusFilter(std::optional<QString> status) {
  if (status == state().statusFilter) co_return;
  StockTransferListFilters filters = filtersOf(state());
  filters.status = std::move(status);
  QCoro::Task<> reload = reloadWith(std::move(filters));
  co_await std::move(reload);
}

QCoro::Task<> StockTransferListNotifier::setLocationFilter(std::optional<QString> locationId) {
  if (locationId == state().locationFilter) co_return;
  // Starting from the held filters keeps the status and the search as they are.
  StockTransferListFilters filters = filtersOf(state());
  filters.locationId = std::move(locationId);
  QCoro::Task<> reload = reloadWith(std::move(filters));
  co_await std::move(reload);
}

void StockTransferListNotifier::setSearchQuery(QString text) {
  // Each call overwrites the text, so of several within the delay only the last is searched.
  m_pendingSearch = std::move(text);
  m_searchTimer->start(kSearchDelay);
}

bool StockTransferListNotifier::hasPendingSearch() const { return m_searchTimer->isActive(); }

void StockTransferListNotifier::reset() {
  // Stopped first, or a search typed before the reset would still fire and load rows into the
  // emptied list.
  m_searchTimer->stop();
  // Makes the next loadTransfers ask for page 1 again, even without refresh.
  m_started = false;
  dropOperations();
  setState(StockTransferListState{});
}

QCoro::Task<StockTransferListNotifier::Page> StockTransferListNotifier::fetchPage(StockTransferListFilters filters,
                                                                                  int page) {
  StockTransferQuery query;
  query.page = page;
  query.limit = kPageSize;
  query.status = filters.status.value_or(QString());
  query.locationId = filters.locationId.value_or(QString());
  query.search = filters.search;
  // The local copy keeps the repository alive across the wait, even if the notifier is gone by
  // then; after it only locals and a constant are used.
  const std::shared_ptr<StockTransferRepository> repository = m_repository;
  QCoro::Task<QList<StockTransferModel>> request = repository->getTransfers(std::move(query));
  Page out;
  out.records = co_await std::move(request);
  // A full page only suggests that more follow. With exactly 40 transfers, pages 1 and 2 are both
  // full and the empty page 3 ends the list.
  out.more = out.records.size() >= kPageSize;
  co_return out;
}

void StockTransferListNotifier::setFilters(StockTransferListState& state,
                                           const StockTransferListFilters& filters) const {
  state.statusFilter = filters.status;
  state.locationFilter = filters.locationId;
  state.searchQuery = filters.search;
}

// The mirror of setFilters: a filter added to one must be added to the other, or the next filter
// change loses it.
StockTransferListFilters StockTransferListNotifier::filtersOf(const StockTransferListState& state) const {
  StockTransferListFilters filters;
  filters.status = state.statusFilter;
  filters.locationId = state.locationFilter;
  filters.search = state.searchQuery;
  return filters;
}

QString StockTransferListNotifier::failureText(const std::exception& failure) const { return ErrorText::of(failure); }

void StockTransferListNotifier::pageFailed(StockTransferListState& state, bool first) const {
  // The rows already shown stay; the screen shows the text only over no rows.
  (void)state;
  (void)first;
}

const Provider<StockTransferListNotifier> stockTransferListProvider(
    "stockTransferListProvider", [](Ref& ref) -> std::shared_ptr<StockTransferListNotifier> {
      auto notifier = std::make_shared<StockTransferListNotifier>(ref.readShared(stockTransferRepositoryProvider),
                                                                  ref.readShared(clockProvider));
      // Held weakly, so that the listeners do not keep the notifier alive by themselves.
      std::weak_ptr<StockTransferListNotifier> weak = notifier;
      ref.listen(signOutNoticeProvider, [weak] {
        if (auto held = weak.lock()) held->reset();
      });
      onDataChanged(ref, {DataTopic::stock}, [weak] {
        if (auto held = weak.lock()) runDetached(held->loadTransfers(true), "stockTransferListProvider.stock");
      });
      // Not awaited: the provider returns the notifier at once, and a reader can see it while the
      // first page is still loading.
      runDetached(notifier->loadTransfers(false), "stockTransferListProvider.first");
      return notifier;
    });
