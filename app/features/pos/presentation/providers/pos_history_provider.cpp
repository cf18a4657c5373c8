/*
 * Loads the sales history page by page and puts the sales still waiting in the local queue ahead
 * of the first page. The filters live in the state; queryOf turns them into a back end query, and
 * fetchPage sends it, taking a snapshot of the queue when page 1 is asked for. Entries that page
 * already holds leave the queue, and the other sales of the snapshot are merged in front of it; if
 * the page fails, a snapshot that is not empty is shown alone. Changes of filter, branch, sync
 * state or recorded sales lead back to fetchSales.
 */
#include "features/pos/presentation/providers/pos_history_provider.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/models/pos_sale_json.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/shown_views.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"
#include "session/providers/branch_context_provider.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// An empty id and an unreadable branch state both count as no branch, so the history can still be
// built, without a branch filter.
std::optional<QString> branchOf(Ref& ref) {
  try {
    const std::optional<QString>& id = ref.read(branchContextProvider).state().currentLocationId;
    if (!id || id->isEmpty()) return std::nullopt;
    return id;
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PosHistory] branch state unreadable:" << e.what();
    return std::nullopt;
  }
}

// The first view covers one day, today by Sri Lanka's clock rather than the device's zone: on 5
// March 2024 it runs from 2024-03-05T00:00:00.000 to 2024-03-05T23:59:59.999.
PosHistoryState initialState(Ref& ref) {
  PosHistoryState s;
  const QDate today = TimeSyncService::instance().nowSriLanka().date();
  s.dateFrom = PosHistoryNotifier::startOfDay(today);
  s.dateTo = PosHistoryNotifier::endOfDay(today);
  s.locationId = branchOf(ref);
  return s;
}

PosSalesQuery queryOf(const PosHistoryState& s, int page) {
  PosSalesQuery q;
  q.page = page;
  q.limit = PosHistoryNotifier::kPageSize;
  q.sortBy = s.sortBy;
  q.search = s.searchQuery;
  q.dateFrom = s.dateFrom;
  q.dateTo = s.dateTo;
  q.paymentMethod = s.paymentMethod;
  q.locationId = s.locationId;
  return q;
}

QList<PosSaleModel> keepPayment(const QList<PosSaleModel>& sales, const QString& filter) {
  if (filter.isEmpty()) return sales;
  // The back end filters too: when every sale matches, the list is shared, not copied.
  const bool allMatch = std::all_of(sales.cbegin(), sales.cend(), [&](const PosSaleModel& s) {
    return PosHistoryNotifier::matchesPaymentMethod(s, filter);
  });
  if (allMatch) return sales;
  QList<PosSaleModel> out;
  out.reserve(sales.size());
  for (const PosSaleModel& s : sales) {
    if (PosHistoryNotifier::matchesPaymentMethod(s, filter)) out.append(s);
  }
  return out;
}

std::optional<QDateTime> boundOf(const QString& text) { return PosHistoryNotifier::boundInstant(text, false); }

std::optional<QDateTime> upperBoundOf(const QString& text) { return PosHistoryNotifier::boundInstant(text, true); }

QCoro::Task<QList<PosSaleModel>> productSales(Ref ref, QString productId) {
  // The sign-out notice discards the list, so sales fetched in one session are not kept for the
  // next.
  ref.listen(signOutNoticeProvider, [ref] { ref.invalidateSelf(); });
  PosSalesQuery query;
  query.productId = productId;
  co_return co_await ref.watch(posRepositoryProvider).fetchPosSales(query);
}

// One page of the back end's sales under the query; a full page says more may follow.
QCoro::Task<PosHistoryListHolder::Page> salesPage(PosRepository& repository, PosSalesQuery query) {
  const QString payment = query.paymentMethod;
  const QList<PosSaleModel> fetched = co_await repository.fetchPosSales(query);
  PosHistoryListHolder::Page out;
  out.records = keepPayment(fetched, payment);
  // Counted on what the back end sent, not on what keepPayment left: a full page of which three
  // sales match may still have matching sales behind it. A last page that is exactly full costs
  // one more request.
  out.more = fetched.size() >= PosHistoryNotifier::kPageSize;
  co_return out;
}

// The queue's entries the page holds (by local id or id) leave the queue.
QCoro::Task<> dropHeldFromQueue(std::shared_ptr<PosHiveService> hive, std::shared_ptr<SyncNotifier> sync,
                                QList<PosSaleModel> page) {
  // The page's ids and local ids are kept in two sets, because a queue entry's local id may turn
  // up on the page as either one.
  QSet<QString> ids;
  QSet<QString> localIds;
  for (const PosSaleModel& s : page) {
    ids.insert(s.id);
    if (s.localId && !s.localId->isEmpty()) localIds.insert(*s.localId);
  }
  LocalCollection& box = hive->unSyncedInvoicesBox();
  QStringList leaving;
  for (const auto& [key, value] : box.entries()) {
    if (!value.isObject()) continue;
    // An entry without a local id of its own is known by its key in the collection.
    const QString localId = pos_sale_json::textOf(value.toObject().value(QStringLiteral("localId"))).value_or(key);
    if (localIds.contains(localId) || ids.contains(localId)) leaving.append(key);
  }
  // Removal waits until the scan is over: each remove changes the collection and may suspend,
  // which must not happen while its entries are being walked.
  for (const QString& key : leaving) co_await box.remove(key);
  // A changed pending count makes onSyncChanged ask for a reload, so the sync notifier is called
  // only when an entry really left.
  if (!leaving.isEmpty()) sync->initPendingCount();
}

}  // namespace

PosHistoryState PosHistoryState::copyWith(const Changes& c) const {
  PosHistoryState s = *this;
  if (c.sales) s.sales = *c.sales;
  if (c.status) s.status = *c.status;
  if (c.searchQuery) s.searchQuery = *c.searchQuery;
  if (c.dateFrom) s.dateFrom = *c.dateFrom;
  if (c.dateTo) s.dateTo = *c.dateTo;
  if (c.sortBy) s.sortBy = *c.sortBy;
  if (c.paymentMethod) s.paymentMethod = *c.paymentMethod;
  if (c.page) s.page = *c.page;
  if (c.hasMore) s.hasMore = *c.hasMore;
  if (c.isLoadingMore) s.isLoadingMore = *c.isLoadingMore;
  if (c.locationId) s.locationId = *c.locationId;
  // An absent field means keep, so dropping the branch needs its own flag. It is applied last and
  // wins when a branch is given too.
  if (c.clearLocationId) s.locationId.reset();
  return s;
}

PosHistoryNotifier::PosHistoryNotifier(Ref ref) : m_ref(std::move(ref)) {
  setState(initialState(m_ref));
  try {
    // Kept as it is read, an empty id included, because onBranchChanged compares it with the
    // unaltered id of the branch context.
    m_lastBranchId = m_ref.read(branchContextProvider).state().currentLocationId;
  } catch (const std::exception&) {
    m_lastBranchId.reset();
  }
}

void PosHistoryNotifier::start() {
  runDetached(fetchSales(), "PosHistory.fetch");
  // The current sync state becomes the baseline, so the first notice is compared with real values
  // and reloads only if something moved.
  const SyncState& sync = m_ref.read(syncNotifierProvider).state();
  m_syncSeen = true;
  m_lastSyncing = sync.isSyncing;
  m_lastPending = sync.pendingCount;
}

// The text carries no zone; boundInstant later reads such a time as Sri Lanka's.
QString PosHistoryNotifier::startOfDay(QDate day) {
  return QDateTime(day, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString PosHistoryNotifier::endOfDay(QDate day) {
  return QDateTime(day, QTime(23, 59, 59, 999)).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// Only a bare date is widened: "2024-03-05" becomes 2024-03-05T00:00:00.000 as the lower bound and
// 2024-03-05T23:59:59.999 as the upper one, so the last day is covered whole. Text with a time
// part comes back unchanged.
QString PosHistoryNotifier::widenedBound(const QString& bound, bool upper) {
  static const QRegularExpression bareDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  const QString trimmed = bound.trimmed();
  if (!bareDate.match(trimmed).hasMatch()) return bound;
  const QDate day = QDate::fromString(trimmed, Qt::ISODate);
  // The pattern checks digits only; "2024-02-30" passes it, is no real date and is returned as
  // given.
  if (!day.isValid()) return bound;
  return upper ? endOfDay(day) : startOfDay(day);
}

std::optional<QDateTime> PosHistoryNotifier::boundInstant(const QString& bound, bool upper) {
  if (bound.trimmed().isEmpty()) return std::nullopt;
  std::optional<QDateTime> at = pos_sale_json::parseTime(widenedBound(bound, upper));
  // A time without a zone is parsed as the device's local time, so it is reinterpreted as Sri
  // Lanka time; otherwise the bounds would shift on a device set to another zone. Blank text gives
  // no bound.
  if (at && at->timeSpec() == Qt::LocalTime) at = TimeSyncService::instantOfSriLanka(*at);
  return at;
}

bool PosHistoryNotifier::matchesPaymentMethod(const PosSaleModel& sale, const QString& filter) {
  if (filter.isEmpty()) return true;
  const QString method = sale.paymentMethod.trimmed().toLower();
  const QString wanted = filter.trimmed().toLower();
  const auto isCredit = [](const QString& m) {
    return m == QLatin1String("credit") || m == QLatin1String("pay_later");
  };
  // "credit" and "pay_later" are one group: the filter "credit" also keeps a sale stored as
  // "Pay_Later". Other methods must be equal, ignoring case and outer blanks.
  if (isCredit(wanted)) return isCredit(method);
  return method == wanted;
}

// Every queued sale passes when all branches are viewed or multi-branch is off. Otherwise the
// sale's branch must equal the current one: a sale without a branch is left out, and with no
// current branch nothing passes.
bool PosHistoryNotifier::queuedSaleInBranch(const BranchContextState& branch, const PosSaleModel& sale) {
  const bool allBranches = !branch.currentLocationId && branch.isMultiBranchView;
  if (allBranches || !branch.isMultiBranchEnabled) return true;
  return branch.currentLocationId && !branch.currentLocationId->isEmpty() &&
         sale.locationId.value_or(QString()) == *branch.currentLocationId;
}

QList<PosSaleModel> PosHistoryNotifier::queuedSalesOf(const PosHiveService& hive, const BranchContextState& branch) {
  QList<PosSaleModel> out;
  for (const QJsonValue& value : hive.unSyncedInvoicesBox().values()) {
    if (!value.isObject()) continue;
    try {
      PosSaleModel sale = PosSaleModel::fromUnsyncedQueue(value.toObject());
      if (queuedSaleInBranch(branch, sale)) out.append(std::move(sale));
    } catch (const std::exception&) {
      // An entry that cannot be decoded is left out of the list but stays in the queue, and the
      // others are still shown.
      continue;
    }
  }
  return out;
}

QList<PosSaleModel> PosHistoryNotifier::mergeWithPage(const QList<PosSaleModel>& queued,
                                                      const QList<PosSaleModel>& page) {
  // Nothing queued: the page as it is, shared rather than copied.
  if (queued.isEmpty()) return page;
  QSet<QString> ids;
  QSet<QString> numbers;
  QSet<QString> localIds;
  for (const PosSaleModel& s : page) {
    ids.insert(s.id);
    numbers.insert(s.saleNumber);
    if (s.localId && !s.localId->isEmpty()) localIds.insert(*s.localId);
  }
  QList<PosSaleModel> out;
  out.reserve(queued.size() + page.size());
  for (const PosSaleModel& q : queued) {
    // A queued sale is dropped when the page already has its id, sale number or local id, so a
    // sale that has just been synced is not listed twice. With 101 and 102 queued and 101 on the
    // page, the result is 102 followed by the page.
    if (ids.contains(q.id) || numbers.contains(q.saleNumber)) continue;
    if (q.localId && !q.localId->isEmpty() && localIds.contains(*q.localId)) continue;
    out.append(q);
  }
  out += page;
  return out;
}

// Applies the state's search, dates and payment method on the device, since the back end does not
// filter the local queue. The branch is taken from the active location, not from the state's
// filter. Any failure gives an empty list, so a broken queue does not stop the page from loading.
QList<PosSaleModel> PosHistoryNotifier::getUnsyncedSales() const {
  QList<PosSaleModel> out;
  try {
    const PosHistoryState& s = state();
    const QString search = s.searchQuery.trimmed().toLower();
    const std::optional<QDateTime> from = boundOf(s.dateFrom);
    const std::optional<QDateTime> to = upperBoundOf(s.dateTo);
    for (const PosSaleModel& sale :
         queuedSalesOf(m_ref.read(posHiveProvider), m_ref.read(activeLocationProvider).state())) {
      if (!search.isEmpty() && !sale.saleNumber.toLower().contains(search) &&
          !sale.customerName.toLower().contains(search)) {
        continue;
      }
      // Both limits are inclusive: a sale issued exactly at 23:59:59.999 of the last day stays.
      // Dates are compared on issueDate, while the order below uses createdAt.
      if (from && sale.issueDate < *from) continue;
      if (to && sale.issueDate > *to) continue;
      if (!matchesPaymentMethod(sale, s.paymentMethod)) continue;
      out.append(sale);
    }
  } catch (const std::exception& e) {
    qWarning().noquote() << "[PosHistory] queue unreadable:" << e.what();
    return {};
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const PosSaleModel& a, const PosSaleModel& b) { return a.createdAt > b.createdAt; });
  return out;
}

QCoro::Task<> PosHistoryNotifier::fetchSales() { co_await loadFirstPage(filtersOf(state())); }

QCoro::Task<> PosHistoryNotifier::loadMore() { co_await loadNextPage(); }

// The snapshot taken for page 1 stays in m_queued, so pageLanded and pageFailed work on the same
// queue; later pages leave it alone.
QCoro::Task<PosHistoryListHolder::Page> PosHistoryNotifier::fetchPage(PosSalesQuery filters, int page) {
  // The queue as it stands when the first page is asked for (read before the
  // reply: the holder is not touched once the request waits).
  if (page == 1) m_queued = getUnsyncedSales();
  filters.page = page;
  QCoro::Task<Page> request = salesPage(m_ref.read(posRepositoryProvider), std::move(filters));
  co_return co_await std::move(request);
}

// The way back from queryOf: a new filter has to be added in both, or it is lost between query and
// state. Page and limit are not copied back.
void PosHistoryNotifier::setFilters(PosHistoryState& s, const PosSalesQuery& q) const {
  s.sortBy = q.sortBy;
  s.searchQuery = q.search;
  s.dateFrom = q.dateFrom;
  s.dateTo = q.dateTo;
  s.paymentMethod = q.paymentMethod;
  s.locationId = q.locationId;
}

PosSalesQuery PosHistoryNotifier::filtersOf(const PosHistoryState& s) const { return queryOf(s, s.page); }

QString PosHistoryNotifier::failureText(const std::exception& failure) const {
  qWarning().noquote() << "[PosHistory] page failed:" << failure.what();
  return ErrorText::withoutApiPrefix(ErrorText::of(failure));
}

// Queued sales stand only ahead of the first page; merging them into later pages would list them
// again.
void PosHistoryNotifier::pageLanded(PosHistoryState& s, const Page& page, bool first) const {
  if (first) s.sales = mergeWithPage(m_queued, page.records);
}

// When the first page cannot be loaded, the queued sales are shown alone, and hasMore is cleared
// because there is no loaded page to continue from. A later page's failure, or an empty queue,
// leaves the list as it was.
void PosHistoryNotifier::pageFailed(PosHistoryState& s, bool first) const {
  if (!first || m_queued.isEmpty()) return;
  s.sales = m_queued;
  s.hasMore = false;
}

QCoro::Task<> PosHistoryNotifier::firstPageArriving(const Page& page) {
  std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  std::shared_ptr<SyncNotifier> sync = m_ref.readShared(syncNotifierProvider);
  if (!page.records.isEmpty()) {
    // Runs detached, so the page does not wait for the number to be stored.
    runDetached(PosSaleNumberHelper::recordConfirmedSaleNumber(*hive, page.records.first().saleNumber),
                "PosHistory.recordNumber");
  }
  // The removal is awaited, but m_queued was read before the request and still holds the removed
  // entries, which is why mergeWithPage has to filter them out itself.
  QCoro::Task<> leaving = dropHeldFromQueue(std::move(hive), std::move(sync), page.records);
  co_await std::move(leaving);
}

QCoro::Task<> PosHistoryNotifier::applyFilters(PosHistoryFilters f) {
  const PosHistoryState& s = state();
  const QString searchQuery = f.searchQuery.value_or(s.searchQuery);
  const QString dateFrom = f.dateFrom.value_or(s.dateFrom);
  const QString dateTo = f.dateTo.value_or(s.dateTo);
  const QString sortBy = f.sortBy.value_or(s.sortBy);
  const QString paymentMethod = f.paymentMethod.value_or(s.paymentMethod);
  // Unchanged filters are skipped only when there is a list on screen and no load is running;
  // after an empty result the same filters ask again. The dates are compared as text, so
  // "2024-03-05" and 2024-03-05T00:00:00.000 count as different.
  if (searchQuery == s.searchQuery && dateFrom == s.dateFrom && dateTo == s.dateTo && sortBy == s.sortBy &&
      paymentMethod == s.paymentMethod && !s.sales.isEmpty() && s.status != PosHistoryStatus::loading) {
    co_return;
  }
  PosHistoryState::Changes c;
  c.searchQuery = searchQuery;
  c.dateFrom = dateFrom;
  c.dateTo = dateTo;
  c.sortBy = sortBy;
  c.paymentMethod = paymentMethod;
  setState(state().copyWith(c));
  co_await fetchSales();
}

QCoro::Task<> PosHistoryNotifier::setLocationFilter(std::optional<QString> locationId) {
  if (locationId == state().locationId) co_return;
  PosHistoryState::Changes c;
  c.locationId = locationId;
  // An empty locationId alone would be read by copyWith as no change, so choosing no branch has to
  // set the flag.
  c.clearLocationId = !locationId.has_value();
  setState(state().copyWith(c));
  co_await fetchSales();
}

QCoro::Task<> PosHistoryNotifier::refresh() { co_await fetchSales(); }

// Tells whether the list needs reading again: the pending count moved, or a sync run has just
// ended. Going from 3 pending to 2 reloads; a run that starts with 3 still pending does not.
// Without a baseline the call only records one.
bool PosHistoryNotifier::onSyncChanged() {
  const SyncState& now = m_ref.read(syncNotifierProvider).state();
  const bool reload = m_syncSeen && (now.pendingCount != m_lastPending || (m_lastSyncing && !now.isSyncing));
  m_syncSeen = true;
  m_lastPending = now.pendingCount;
  m_lastSyncing = now.isSyncing;
  return reload;
}

void PosHistoryNotifier::onBranchChanged() {
  const std::optional<QString> now = m_ref.read(branchContextProvider).state().currentLocationId;
  // Compared with the context's last branch, not with the state's filter, so a branch picked
  // through setLocationFilter survives notices that do not change the active branch.
  if (now == m_lastBranchId) return;
  m_lastBranchId = now;
  PosHistoryState::Changes c;
  if (now && !now->isEmpty()) {
    c.locationId = now;
  } else {
    c.clearLocationId = true;
  }
  setState(state().copyWith(c));
  runDetached(fetchSales(), "PosHistory.branchReload");
}

const Provider<PosHistoryNotifier> posHistoryProvider(
    "posHistoryProvider",
    [](Ref& ref) {
      auto notifier = std::make_shared<PosHistoryNotifier>(ref);
      // The listeners hold the notifier weakly: they do not keep it alive, and a notice that comes
      // after its disposal does nothing.
      std::weak_ptr<PosHistoryNotifier> weak = notifier;
      notifier->start();
      // The queue moved on: the list is read again (while the history lies
      // under other pages, when it is next shown).
      std::function<void()> syncReload = reloadWhenShown(ref, posHistoryProvider, [weak] {
        if (auto n = weak.lock()) runDetached(n->fetchSales(), "PosHistory.syncReload");
      });
      ref.listen(syncNotifierProvider, [weak, syncReload] {
        auto n = weak.lock();
        if (n && n->onSyncChanged()) syncReload();
      });
      ref.listen(branchContextProvider, [weak] {
        if (auto n = weak.lock()) n->onBranchChanged();
      });
      // A sale recorded (or changed) anywhere: the list is read again, kept on
      // screen until the new one arrives; while the history lies under other
      // pages, when it is next shown.
      onDataChangedWhenShown(ref, posHistoryProvider, {DataTopic::sales}, [weak] {
        if (auto n = weak.lock()) runDetached(n->refresh(), "PosHistory.dataChanged");
      });
      return notifier;
    },
    ProviderOptions{.autoDispose = true});

const FutureProviderFamily<QList<PosSaleModel>, QString> productPosSalesProvider("productPosSalesProvider",
                                                                                 &productSales);
