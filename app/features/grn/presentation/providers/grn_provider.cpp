/*
 * Loads the note list page by page and applies creates, edits and deletes to the copy held in
 * memory. A fetch first writes its filters into the state and then builds the query from that
 * state, so a following page asks with the same filters. Two guards decide whether a reply still
 * counts: list requests share m_listRequests, where a newer request or an accepted change makes
 * older replies void, while create, edit and delete use the plain guard that a reset ends.
 * Failures become a text in the state, and a delete also throws to its caller.
 */
#include "features/grn/presentation/providers/grn_provider.h"

#include "features/grn/domain/repositories/grn_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

GrnState GrnState::copyWith(const Changes& c) const {
  GrnState n = *this;
  if (c.grns) n.grns = *c.grns;
  if (c.status) n.status = *c.status;
  // Tested like the rest, so a failure's text outlives a later successful load; it goes when
  // submitGRN or reset starts from a new state. Read it together with status.
  if (c.errorMessage) n.errorMessage = *c.errorMessage;
  if (c.searchQuery) n.searchQuery = *c.searchQuery;
  if (c.statusFilter) n.statusFilter = *c.statusFilter;
  if (c.paymentStatusFilter) n.paymentStatusFilter = *c.paymentStatusFilter;
  if (c.vendorId) n.vendorId = *c.vendorId;
  if (c.dateFrom) n.dateFrom = *c.dateFrom;
  if (c.dateTo) n.dateTo = *c.dateTo;
  if (c.sortBy) n.sortBy = *c.sortBy;
  if (c.page) n.page = *c.page;
  if (c.hasMore) n.hasMore = *c.hasMore;
  if (c.isLoadingMore) n.isLoadingMore = *c.isLoadingMore;
  if (c.totalCost) n.totalCost = *c.totalCost;
  if (c.totalPaid) n.totalPaid = *c.totalPaid;
  if (c.totalDue) n.totalDue = *c.totalDue;
  if (c.totalCount) n.totalCount = *c.totalCount;
  return n;
}

bool GrnState::hasActiveFilters() const {
  return !searchQuery.isEmpty() || !statusFilter.isEmpty() || !paymentStatusFilter.isEmpty() || !vendorId.isEmpty() ||
         !dateFrom.isEmpty() || !dateTo.isEmpty() || sortBy != QLatin1String("newest");
}

namespace {

// The page is a parameter, not s.page, because the next page is requested before the state's page
// number moves on. The limit has to stay kPageSize, since hasMore is judged by comparing a reply's
// size with it.
GrnListQuery grnQueryOf(const GrnState& s, int page) {
  GrnListQuery q;
  q.limit = GrnNotifier::kPageSize;
  q.search = s.searchQuery;
  q.page = page;
  q.status = s.statusFilter;
  q.paymentStatus = s.paymentStatusFilter;
  q.vendorId = s.vendorId;
  q.dateFrom = s.dateFrom;
  q.dateTo = s.dateTo;
  q.sortBy = s.sortBy;
  return q;
}

}  // namespace

GrnNotifier::GrnNotifier(std::shared_ptr<GrnRepository> repository) : m_repository(std::move(repository)) {}

GrnNotifier::~GrnNotifier() = default;

QString GrnNotifier::failureText(const std::exception& failure) { return ErrorText::userMessage(failure).trimmed(); }

void GrnNotifier::change(const GrnState::Changes& changes) { setState(state().copyWith(changes)); }

void GrnNotifier::submitting() {
  GrnState::Changes c;
  c.status = GrnStatus::submitting;
  change(c);
}

template <class Edit>
void GrnNotifier::changed(Edit edit) {
  // Superseded before the edit, or a list reply requested earlier could bring back a deleted note
  // or the old form of an edited one.
  m_listRequests.supersede();
  GrnState next = state();
  edit(next.grns);
  next.status = GrnStatus::success;
  setState(std::move(next));
}

void GrnNotifier::failed(const QString& text) {
  GrnState::Changes c;
  c.status = GrnStatus::error;
  c.errorMessage = text;
  change(c);
}

QCoro::Task<> GrnNotifier::fetchGRNs() { co_await fetchGRNs(GrnFilters()); }

QCoro::Task<> GrnNotifier::fetchGRNs(GrnFilters f) {
  // Makes this the latest list request, so replies to earlier first or next pages are dropped. The
  // filters come by value because the coroutine may still be running after its caller has
  // returned.
  const OperationGuard latest = guard(m_listRequests);
  const auto repository = m_repository;
  GrnState::Changes start;
  start.status = GrnStatus::loading;
  start.searchQuery = f.searchQuery;
  start.statusFilter = f.statusFilter;
  start.paymentStatusFilter = f.paymentStatusFilter;
  start.vendorId = f.vendorId;
  start.dateFrom = f.dateFrom;
  start.dateTo = f.dateTo;
  start.sortBy = f.sortBy;
  start.page = 1;
  start.hasMore = true;
  // A next page still under way has just been superseded and will not clear this flag itself; left
  // true, it would block fetchNextGRNs.
  start.isLoadingMore = false;
  change(start);
  try {
    // Built from the state after change(start), so it carries the merged filters: with "DRAFT"
    // held and only a search text given, both are sent.
    QCoro::Task<GrnPaginationResult> request = repository->getGRNs(grnQueryOf(state(), 1));
    GrnPaginationResult page = co_await std::move(request);
    if (latest.lost()) co_return;
    GrnState next = state();
    // A full page means there may be more. With 45 notes the pages bring 20, 20 and 5, and the
    // third ends the paging; with exactly 40, the second is full too, so a third request is made
    // and its empty reply ends it.
    next.hasMore = page.grnList.size() == kPageSize;
    next.grns = GrowingList<GrnModel>(page.grnList);
    next.status = GrnStatus::loaded;
    next.totalCost = page.totalCost;
    next.totalPaid = page.totalPaid;
    next.totalDue = page.totalDue;
    next.totalCount = page.total;
    setState(std::move(next));
    // The replaced notes go with their views' last hold, not at the next change.
    dropPrevious();
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    failed(failureText(e));
  }
}

QCoro::Task<> GrnNotifier::fetchNextGRNs() {
  const GrnState& now = state();
  // Tested before the guard is taken: an ignored call would otherwise supersede the very request
  // it gives way to.
  if (now.isLoadingMore || now.status == GrnStatus::loading || !now.hasMore) co_return;
  const OperationGuard latest = guard(m_listRequests);
  const auto repository = m_repository;
  const int page = now.page + 1;
  GrnState::Changes start;
  // Set before the wait, so a second call made meanwhile, as when scrolling goes on, returns at
  // the test above instead of asking for the same page twice.
  start.isLoadingMore = true;
  change(start);
  try {
    QCoro::Task<GrnPaginationResult> request = repository->getGRNs(grnQueryOf(state(), page));
    GrnPaginationResult more = co_await std::move(request);
    if (latest.lost()) co_return;
    GrnState next = state();
    next.hasMore = more.grnList.size() == kPageSize;
    // Appended in place: the state before and the views keep sharing the notes.
    next.grns += more.grnList;
    // Moves on only once the reply is applied, so after a failure now.page + 1 gives the same page
    // again.
    next.page = page;
    next.isLoadingMore = false;
    next.totalCost = more.totalCost;
    next.totalPaid = more.totalPaid;
    next.totalDue = more.totalDue;
    next.totalCount = more.total;
    setState(std::move(next));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    GrnState::Changes c;
    c.isLoadingMore = false;
    c.errorMessage = failureText(e);
    change(c);
  }
}

void GrnNotifier::updateFilters(GrnFilters filters) {
  runDetached(fetchGRNs(std::move(filters)), "GrnNotifier.filter");
}

void GrnNotifier::clearFilters() {
  GrnFilters none;
  // Empty texts, not unset fields: an unset field would keep the filter in force.
  none.searchQuery = QString();
  none.statusFilter = QString();
  none.paymentStatusFilter = QString();
  none.vendorId = QString();
  none.dateFrom = QString();
  none.dateTo = QString();
  none.sortBy = QStringLiteral("newest");
  runDetached(fetchGRNs(std::move(none)), "GrnNotifier.clear");
}

QCoro::Task<std::optional<GrnModel>> GrnNotifier::submitGRN(OrderedJson body) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<GrnModel> request = repository->createGRN(std::move(body));
    GrnModel created = co_await std::move(request);
    // The note exists at the back end even if a reset came meanwhile, so the caller still gets it
    // while the emptied state is left alone.
    if (alive.lost()) co_return created;
    // The list before it is no list of the fresh state's filters: its replies
    // still under way are dropped.
    m_listRequests.supersede();
    // Starting from a default state drops the filters, the totals and any old error text; only the
    // notes are carried over, with the new one in front.
    GrnState fresh;
    GrowingList<GrnModel> list = state().grns;
    list.prepend(created);
    fresh.grns = std::move(list);
    fresh.status = GrnStatus::success;
    setState(std::move(fresh));
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
  }
  // Reached only through the catch, since a created note returns from inside the try.
  co_return std::nullopt;
}

QCoro::Task<std::optional<GrnModel>> GrnNotifier::editGRN(QString id, OrderedJson body) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<GrnModel> request = repository->updateGRN(id, std::move(body));
    GrnModel updated = co_await std::move(request);
    if (alive.lost()) co_return updated;
    changed([&id, &updated](GrowingList<GrnModel>& list) {
      list.replaceWhere([&id](const GrnModel& held) { return held.id == id; }, updated);
    });
    co_return updated;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
  }
  co_return std::nullopt;
}

QCoro::Task<bool> GrnNotifier::deleteGRN(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  submitting();
  try {
    QCoro::Task<> request = repository->deleteGRN(id);
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(failureText(e));
    // Outside the guard test, so the caller learns of the failure even after a reset. The method
    // therefore answers true or throws, and never returns false.
    throw;
  }
  if (alive.lost()) co_return true;
  changed([&id](GrowingList<GrnModel>& list) { list.removeIf([&id](const GrnModel& held) { return held.id == id; }); });
  co_return true;
}

void GrnNotifier::reset() {
  // Both are needed: create, edit and delete wait under the plain guard, list requests under
  // m_listRequests. Ending them first keeps a late reply from refilling the emptied state.
  dropOperations();
  m_listRequests.supersede();
  setState(GrnState{});
}

const Provider<GrnNotifier> grnProvider(
    "grnProvider",
    [](Ref& ref) -> std::shared_ptr<GrnNotifier> {
      ref.watch(grnRepositoryProvider);
      auto notifier = std::make_shared<GrnNotifier>(ref.readShared(grnRepositoryProvider));
      GrnNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      // The fetch runs up to its first wait right here, so the first reader finds the state
      // already loading rather than initial. A sign-out only empties the list and starts no new
      // fetch.
      runDetached(notifier->fetchGRNs(), "grnProvider.fetch");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
