/*
 * Loads the drawer's end-of-day records for a period and branch, and derives the filtered list,
 * figures and trend from them. The free functions compute from their arguments alone; the notifier
 * holds the choices and runs the request. Changing the period or branch stores the choice first
 * and then loads, as the load reads its inputs from the state. The status filter and search only
 * narrow the records already loaded. When loads overlap, only the newest may write its outcome.
 */
#include "features/cash_drawer/presentation/providers/cash_drawer_history_provider.h"

#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"

#include <algorithm>
#include <cmath>

namespace cashDrawerHistory {

namespace {

QString dayText(const QDate& day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

// The needle must already be in lower case. A missing text never matches.
bool containsLower(const std::optional<QString>& text, const QString& needle) {
  return text && text->toLower().contains(needle);
}

}  // namespace

// Both ends are inclusive days. A result without dates means no limit on that side, which query
// turns into a missing parameter.
Dates resolveDates(const QString& period, const std::optional<HistoryDateRange>& custom, const QDateTime& now) {
  const QDate n = now.date();
  // The current day counts as one of the days, so span(6) covers seven: on the 10th it runs from
  // the 4th to the 10th.
  const auto span = [&n](int days) { return Dates{n.addDays(-days), n}; };
  if (period == QLatin1String("today")) return {n, n};
  if (period == QLatin1String("yesterday")) return {n.addDays(-1), n.addDays(-1)};
  // dayOfWeek is 1 for Monday, so the week starts there: a Wednesday (3) goes back 2 days, a
  // Monday none.
  if (period == QLatin1String("this_week")) return {n.addDays(-(n.dayOfWeek() - 1)), n};
  if (period == QLatin1String("7d")) return span(6);
  if (period == QLatin1String("30d")) return span(29);
  if (period == QLatin1String("this_month")) return {QDate(n.year(), n.month(), 1), n};
  if (period == QLatin1String("last_month")) {
    const QDate first = QDate(n.year(), n.month(), 1);
    // Counting from the first of this month avoids month lengths: in March this gives 1 February
    // and the day before 1 March, the 28th or 29th. In January it reaches back into the previous
    // year's December.
    return {first.addMonths(-1), first.addDays(-1)};
  }
  if (period == QLatin1String("90d")) return span(89);
  if (period == QLatin1String("this_year")) return {QDate(n.year(), 1, 1), n};
  if (period == QLatin1String("all")) return {};
  if (period == QLatin1String("custom")) {
    // Without a chosen range the request has no date limits, the same as "all".
    if (!custom) return {};
    return {custom->start, custom->end};
  }
  // An unknown period falls back to the same 30 days as "30d".
  return span(29);
}

QueryParams query(const Dates& dates, const std::optional<QString>& locationId) {
  QueryParams q{{QStringLiteral("limit"), QStringLiteral("150")}};
  if (dates.from) q.append({QStringLiteral("dateFrom"), dayText(*dates.from)});
  if (dates.to) q.append({QStringLiteral("dateTo"), dayText(*dates.to)});
  if (locationId && !locationId->isEmpty()) q.append({QStringLiteral("locationId"), *locationId});
  return q;
}

// With several branches the user's choice counts and none means no branch limit. Otherwise the
// active branch is used, even if a choice is still stored in the state.
std::optional<QString> locationFor(bool multiBranch, const std::optional<QString>& chosen,
                                   const std::optional<QString>& active) {
  const std::optional<QString>& id = multiBranch ? chosen : active;
  if (!id || id->isEmpty()) return std::nullopt;
  return id;
}

// A record must pass both the status test and the search. A status text other than the three
// tested lets every record through, and a search of only spaces counts as no search.
QList<DrawerEODHistoryItem> filter(const QList<DrawerEODHistoryItem>& records, const QString& statusFilter,
                                   const QString& searchQuery) {
  const QString needle = searchQuery.trimmed().toLower();
  QList<DrawerEODHistoryItem> out;
  for (const DrawerEODHistoryItem& r : records) {
    if (statusFilter == QLatin1String("discrepancies") && r.isBalanced()) continue;
    if (statusFilter == QLatin1String("balanced") && !r.isBalanced()) continue;
    if (statusFilter == QLatin1String("pending") && r.isApproved) continue;
    if (!needle.isEmpty()) {
      const bool found = r.drawerDate.toLower().contains(needle) || containsLower(r.savedBy, needle) ||
                         containsLower(r.approvedBy, needle) || containsLower(r.locationName, needle) ||
                         r.notes.toLower().contains(needle);
      if (!found) continue;
    }
    out.append(r);
  }
  return out;
}

// The counts use a margin of 0.001 so that rounding remains in a double don't make a drawer short
// or over. The balanced count relies on the record's own isBalanced instead.
HistoryFigures figures(const QList<DrawerEODHistoryItem>& records) {
  HistoryFigures f;
  f.totalAudited = static_cast<int>(records.size());
  for (const DrawerEODHistoryItem& r : records) {
    f.totalExpectedCash += r.expectedCash();
    f.totalPhysicalCash += r.physicalCash();
    const double v = r.cashVariance();
    if (v < -0.001) ++f.shortCount;
    if (v > 0.001) ++f.overCount;
    if (r.isBalanced()) ++f.balancedCount;
  }
  // Taken from the totals, so opposite differences cancel: 95 counted against 100 expected and 105
  // against 100 give a net of 0, though one drawer was short and one over.
  f.netVariance = f.totalPhysicalCash - f.totalExpectedCash;
  // A percentage: 3 balanced of 4 gives 75. An empty list gives 0 rather than a division by zero.
  f.matchRate = f.totalAudited == 0 ? 0.0 : f.balancedCount * 100.0 / f.totalAudited;
  return f;
}

QList<DrawerTrendPoint> trend(const QList<DrawerEODHistoryItem>& records) {
  QList<DrawerEODHistoryItem> sorted = records;
  // Sorts a copy by the date's text, which follows the calendar as long as drawerDate is written
  // year first. Records of the same date keep their given order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const DrawerEODHistoryItem& a, const DrawerEODHistoryItem& b) {
    return a.drawerDate < b.drawerDate;
  });
  QList<DrawerTrendPoint> out;
  out.reserve(sorted.size());
  for (const DrawerEODHistoryItem& r : sorted) {
    out.append({r.drawerDate, r.expectedCash(), r.physicalCash(), r.cashVariance(), r.isBalanced()});
  }
  return out;
}

}  // namespace cashDrawerHistory

// The message is replaced even when none is given, so an ordinary change clears an old error.
// Records not given are kept, which leaves the earlier list in place while loading and after a
// failure.
CashDrawerHistoryState CashDrawerHistoryState::copyWith(Changes c) const {
  CashDrawerHistoryState s = *this;
  if (c.status) s.status = *c.status;
  s.errorMessage = std::move(c.errorMessage);
  if (c.selectedPeriod) s.selectedPeriod = std::move(*c.selectedPeriod);
  if (c.customDateRange) s.customDateRange = c.customDateRange;
  if (c.selectedLocationId) s.selectedLocationId = std::move(c.selectedLocationId);
  // Comes after the branch is set, so clearing wins if both are given.
  if (c.clearLocationId) s.selectedLocationId.reset();
  if (c.statusFilter) s.statusFilter = std::move(*c.statusFilter);
  if (c.searchQuery) s.searchQuery = std::move(*c.searchQuery);
  if (c.records) s.records = std::move(*c.records);
  return s;
}

QList<DrawerEODHistoryItem> CashDrawerHistoryState::filteredRecords() const {
  return cashDrawerHistory::filter(records, statusFilter, searchQuery);
}

// Like the figures, built from the filtered list, so chart, totals and table describe the same
// records.
QList<DrawerTrendPoint> CashDrawerHistoryState::trendPoints() const {
  return cashDrawerHistory::trend(filteredRecords());
}

HistoryFigures CashDrawerHistoryState::figures() const { return cashDrawerHistory::figures(filteredRecords()); }

CashDrawerHistoryNotifier::CashDrawerHistoryNotifier(Ref ref, std::shared_ptr<ApiClient> api)
    : m_ref(std::move(ref)), m_api(std::move(api)) {}

CashDrawerHistoryNotifier::~CashDrawerHistoryNotifier() = default;

QCoro::Task<> CashDrawerHistoryNotifier::fetchHistory() {
  // A newer load supersedes this one: its reply is dropped.
  const OperationGuard alive = guard(m_loads);
  setState(state().copyWith({.status = HistoryStatus::loading}));
  // Today is the Sri Lankan day, whatever time zone the device is set to.
  const cashDrawerHistory::Dates dates = cashDrawerHistory::resolveDates(
      state().selectedPeriod, state().customDateRange, TimeSyncService::instance().nowSriLanka());
  std::optional<QString> active;
  bool multiBranch = false;
  // If the container is gone, the providers aren't read; the defaults then send the request
  // without a branch.
  if (m_ref.isContainerAlive()) {
    multiBranch = m_ref.read(isMultiBranchEnabledProvider);
    active = m_ref.read(activeBranchIdProvider).currentLocationId();
  }
  const QueryParams q =
      cashDrawerHistory::query(dates, cashDrawerHistory::locationFor(multiBranch, state().selectedLocationId, active));
  // A copy in the coroutine's frame keeps the client alive during the request even if the notifier
  // goes away.
  const auto api = m_api;
  try {
    const ApiResponse response = co_await api->get(QStringLiteral("/api/v1/dashboard/drawer/history"), q);
    // Checked after the wait and again in the catch block, before any member is touched.
    if (alive.lost()) co_return;
    QList<DrawerEODHistoryItem> records;
    // The whole list is read before the state changes; an item that throws ends in the error state
    // and leaves the previous records untouched.
    for (const QJsonObject& item : ApiReply(response).dataList()) records.append(DrawerEODHistoryItem::fromJson(item));
    setState(state().copyWith({.status = HistoryStatus::loaded, .records = std::move(records)}));
  } catch (...) {
    if (alive.lost()) co_return;
    const QString message = ErrorText::withoutApiPrefix(ErrorText::of(std::current_exception())).trimmed();
    setState(state().copyWith({.status = HistoryStatus::error, .errorMessage = message}));
  }
}

// Nobody awaits this load: its outcome shows only in the state.
void CashDrawerHistoryNotifier::startLoad() { runDetached(fetchHistory(), "[CashDrawerHistoryNotifier] load"); }

// Choosing the current period again does nothing, except for "custom", which loads again with the
// stored range.
void CashDrawerHistoryNotifier::setPeriod(const QString& period) {
  if (period == state().selectedPeriod && period != QLatin1String("custom")) return;
  setState(state().copyWith({.selectedPeriod = period}));
  startLoad();
}

void CashDrawerHistoryNotifier::setCustomDateRange(const HistoryDateRange& range) {
  setState(state().copyWith({.selectedPeriod = QStringLiteral("custom"), .customDateRange = range}));
  startLoad();
}

void CashDrawerHistoryNotifier::setLocationId(const std::optional<QString>& locationId) {
  if (locationId && !locationId->isEmpty()) {
    setState(state().copyWith({.selectedLocationId = locationId}));
  } else {
    // A none in selectedLocationId would mean "keep" to copyWith, so clearing needs its own flag.
    setState(state().copyWith({.clearLocationId = true}));
  }
  startLoad();
}

void CashDrawerHistoryNotifier::setStatusFilter(const QString& statusFilter) {
  // The error's text stays: only the filter changes.
  setState(state().copyWith({.errorMessage = state().errorMessage, .statusFilter = statusFilter}));
}

// Sends no request; the next reading of the filtered records applies the new text.
void CashDrawerHistoryNotifier::setSearchQuery(const QString& searchQuery) {
  setState(state().copyWith({.errorMessage = state().errorMessage, .searchQuery = searchQuery}));
}

const Provider<CashDrawerHistoryNotifier> cashDrawerHistoryProvider(
    "cashDrawerHistoryProvider",
    [](Ref& ref) {
      ref.watch(apiClientProvider);
      auto notifier = std::make_shared<CashDrawerHistoryNotifier>(ref, ref.readShared(apiClientProvider));
      // The first load begins while the notifier is being built, so a new watcher needs no call of
      // its own to get records.
      runDetached(notifier->fetchHistory(), "[cashDrawerHistoryProvider] first load");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
