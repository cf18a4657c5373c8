/*
 * Turns sale records into the analytics state. Choosing a period or a business day first publishes
 * a loading state with the range, then load reads the server's pages, merges in the queued sales
 * and computes the bill figures, trend and top products from that one list. Both choices take
 * their guard from m_loads, so the newer one makes the older load give up; the day list has its
 * own, m_dayLoads, and never cancels the figures. Ranges are held as instants and turned into Sri
 * Lanka wall clock only for text and buckets.
 */
#include "features/pos/presentation/providers/pos_analytics_provider.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/models/pos_sale_json.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/presentation/providers/pos_history_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/services/time_sync_service.h"
#include "session/providers/branch_context_provider.h"

#include <QDebug>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// Pages read at most for one range (a back end that ignores "page" ends here).
constexpr int kMaxServerPages = 200;

// A Sri Lanka day's first and last moment, as instants.
QDateTime dayStart(QDate day) { return TimeSyncService::instantOfSriLanka(QDateTime(day, QTime(0, 0))); }
// Sri Lanka is at UTC+05:30, so the day of 10 May runs from 18:30 UTC on 9 May to 18:29:59.999 UTC
// on 10 May.
QDateTime dayEnd(QDate day) { return TimeSyncService::instantOfSriLanka(QDateTime(day, QTime(23, 59, 59, 999))); }

// Trimmed and lower-cased, so " Cash " is counted as "cash".
QString method(const PosSaleModel& sale) { return sale.paymentMethod.trimmed().toLower(); }

// The trend's buckets in insertion order.
struct Buckets {
  // The map sorts by key; this list keeps the order in which the buckets were added, which list()
  // follows.
  QStringList keys;
  QMap<QString, PosDailyMetric> byKey;

  void add(const QString& key, const QString& label) {
    if (byKey.contains(key)) return;
    keys.append(key);
    byKey.insert(key, PosDailyMetric{label, 0, 0});
  }
  void place(const QString& key, double revenue) {
    auto it = byKey.find(key);
    // A sale whose key has no bucket is ignored: only add() decides which points the trend has.
    if (it == byKey.end()) return;
    it->count += 1;
    it->revenue += revenue;
  }
  [[nodiscard]] QList<PosDailyMetric> list() const {
    QList<PosDailyMetric> out;
    for (const QString& k : keys) out.append(byKey.value(k));
    return out;
  }
};

}  // namespace

// Voided bills are only counted and summed apart; they touch neither revenue, discounts nor the
// average. For completed bills of 900 (after a discount of 100) and 500, revenue is 1400, the
// average 700 and gross sales 1500.
PosPeriodMetrics PosPeriodMetrics::fromSales(const QList<PosSaleModel>& sales) {
  PosPeriodMetrics m;
  for (const PosSaleModel& s : sales) {
    if (s.isVoided) {
      ++m.voidedCount;
      m.voidedTotal += s.grandTotal;
      continue;
    }
    ++m.completedCount;
    m.totalRevenue += s.grandTotal;
    m.discountTotal += s.discountAmount;
    const QString how = method(s);
    if (how == QLatin1String("cash")) {
      ++m.cashCount;
      m.cashTotal += s.grandTotal;
    } else if (how == QLatin1String("card")) {
      ++m.cardCount;
      m.cardTotal += s.grandTotal;
    } else {
      // Everything that is neither cash nor card lands here, an empty method included, so the
      // three counts add up to completedCount.
      ++m.creditCount;
      m.creditTotal += s.grandTotal;
    }
  }
  // With no completed bill the average is 0 instead of a division by zero.
  m.averageBill = m.completedCount < 1 ? 0 : m.totalRevenue / m.completedCount;
  m.grossSales = m.totalRevenue + m.discountTotal;
  return m;
}

double PosAnalyticsState::expectedCashInDrawer() const {
  // Before the first load, or without a selected day, the missing part counts as 0.
  return (metrics ? metrics->cashTotal : 0) + (selectedBusinessDay ? selectedBusinessDay->totalOpeningFloat : 0);
}

bool PosAnalyticsState::isBusinessDayMode() const {
  return selectedPeriod == QLatin1String("business_day") && selectedBusinessDay.has_value();
}

PosAnalyticsNotifier::PosAnalyticsNotifier(Ref ref) : m_ref(std::move(ref)) {}

QString PosAnalyticsNotifier::isoText(const QDateTime& time) {
  // The text names no zone, so whoever reads it back must take it as Sri Lanka time: 18:45 UTC on
  // 9 May is written as 2024-05-10T00:15:00.000 when the year is 2024.
  return TimeSyncService::sriLankaOfInstant(time).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

PosAnalyticsNotifier::Range PosAnalyticsNotifier::rangeOf(const QString& period, const QDateTime& now,
                                                          const std::optional<QString>& dateFrom,
                                                          const std::optional<QString>& dateTo) {
  const QDate today = TimeSyncService::sriLankaOfInstant(now).date();
  if (period == QLatin1String("today")) return {dayStart(today), dayEnd(today)};
  if (period == QLatin1String("yesterday")) {
    const QDate day = today.addDays(-1);
    return {dayStart(day), dayEnd(day)};
  }
  // dayOfWeek() is 1 on Monday, so the week starts there: on a Wednesday (3) it goes back two
  // days.
  if (period == QLatin1String("week")) return {dayStart(today.addDays(-(today.dayOfWeek() - 1))), dayEnd(today)};
  if (period == QLatin1String("month")) return {dayStart(QDate(today.year(), today.month(), 1)), dayEnd(today)};
  // Any other key starts from today's bounds and replaces each one on its own, so a range with
  // only a start still ends today. A bound that gives no instant leaves today's in place.
  Range r{dayStart(today), dayEnd(today)};
  if (dateFrom && !dateFrom->isEmpty()) {
    if (auto t = PosHistoryNotifier::boundInstant(*dateFrom, false)) r.from = *t;
  }
  if (dateTo && !dateTo->isEmpty()) {
    if (auto t = PosHistoryNotifier::boundInstant(*dateTo, true)) r.to = *t;
  }
  return r;
}

// The length of the range picks the bucket width, in whole elapsed days cut down. Monday 00:00 to
// Wednesday 23:59:59.999 gives 2, hence daily buckets; Monday to the end of Tuesday gives 1 and
// crosses a date, hence four-hour slots; a single day gives 0 and two-hour slots. Buckets are laid
// out before the sales are placed, so quiet times show as zero. The key formats here must match
// those used when placing.
QList<PosDailyMetric> PosAnalyticsNotifier::computeTrend(const QList<PosSaleModel>& sales, const QDateTime& fromAt,
                                                         const QDateTime& toAt) {
  // A fixed locale keeps the labels in English whatever the device's language.
  const QLocale en(QLocale::English, QLocale::UnitedStates);
  const QDateTime from = TimeSyncService::sriLankaOfInstant(fromAt);
  const QDateTime to = TimeSyncService::sriLankaOfInstant(toAt);
  const qint64 days = from.msecsTo(to) / kDayMs;
  Buckets buckets;
  enum class Mode { daily, twoHour, fourHour } mode = Mode::daily;
  if (days > 1) {
    for (qint64 i = 0; i <= std::min<qint64>(days, 14); ++i) {
      const QDateTime day = from.addMSecs(i * kDayMs);
      buckets.add(day.toString(QStringLiteral("yyyy-MM-dd")), en.toString(day, QStringLiteral("d MMM")));
    }
  } else if (from.date().day() == to.date().day()) {
    mode = Mode::twoHour;
    for (int h = 6; h <= 22; h += 2) {
      buckets.add(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')),
                  en.toString(QTime(h, 0), QStringLiteral("h AP")));
    }
  } else {
    mode = Mode::fourHour;
    // The first slot is rounded down to a multiple of four hours, as the sales are below: a range
    // from 09:30 starts at 08:00, so a sale at 09:40 finds its slot.
    QDateTime start(from.date(), QTime(from.time().hour() / 4 * 4, 0));
    while (start <= to) {
      buckets.add(start.toString(QStringLiteral("MM-dd_HH")), en.toString(start, QStringLiteral("d MMM h AP")));
      start = start.addSecs(4 * 60 * 60);
    }
  }
  for (const PosSaleModel& s : sales) {
    if (s.isVoided) continue;
    const QDateTime at = TimeSyncService::sriLankaOfInstant(s.issueDate);
    switch (mode) {
      case Mode::daily:
        buckets.place(at.toString(QStringLiteral("yyyy-MM-dd")), s.grandTotal);
        break;
      case Mode::twoHour: {
        // The even hour at or below the sale's time, held within the 06 to 22 buckets: 15:20 goes
        // to 14, while 03:10 counts under 06 and 23:40 under 22.
        const int hour = std::clamp(at.time().hour() / 2 * 2, 6, 22);
        buckets.place(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), s.grandTotal);
        break;
      }
      case Mode::fourHour: {
        const QDateTime slot(at.date(), QTime(at.time().hour() / 4 * 4, 0));
        buckets.place(slot.toString(QStringLiteral("MM-dd_HH")), s.grandTotal);
        break;
      }
    }
  }
  return buckets.list();
}

// Groups lines by title, so two products sharing a title make one row. The first appearance of
// each title is remembered because the map sorts by name; the stable sort then leaves equal
// quantities in that order.
QList<PosTopProductMetric> PosAnalyticsNotifier::computeTopProducts(const QList<PosSaleModel>& sales) {
  QStringList order;
  QMap<QString, PosTopProductMetric> rows;
  for (const PosSaleModel& s : sales) {
    if (s.isVoided) continue;
    for (const PosSaleItem& line : s.items) {
      auto it = rows.find(line.title);
      if (it == rows.end()) {
        order.append(line.title);
        it = rows.insert(line.title, PosTopProductMetric{line.title, 0, 0});
      }
      // Cut to whole units line by line, while revenue takes the full line total: a line of 2.5
      // adds 2.
      it->quantity += static_cast<int>(std::trunc(line.quantity));
      it->revenue += line.total;
    }
  }
  QList<PosTopProductMetric> out;
  for (const QString& title : order) out.append(rows.value(title));
  std::stable_sort(out.begin(), out.end(),
                   [](const PosTopProductMetric& a, const PosTopProductMetric& b) { return a.quantity > b.quantity; });
  if (out.size() > 5) out.resize(5);
  return out;
}

QList<PosSaleModel> PosAnalyticsNotifier::queuedSales(const QDateTime& from, const QDateTime& to,
                                                      const std::optional<QString>& businessDayId) const {
  QList<PosSaleModel> out;
  try {
    for (const PosSaleModel& sale :
         PosHistoryNotifier::queuedSalesOf(m_ref.read(posHiveProvider), m_ref.read(activeLocationProvider).state())) {
      const bool inRange = sale.issueDate >= from && sale.issueDate <= to;
      // A queued sale recorded under the chosen day belongs to it even when its time lies outside
      // the range.
      const bool ofDay = businessDayId && sale.businessDayId && *sale.businessDayId == *businessDayId;
      if (inRange || ofDay) out.append(sale);
    }
  } catch (const std::exception& e) {
    // An unreadable queue does not fail the load; the figures then rest on the server's sales.
    qWarning().noquote() << "[PosAnalytics] queue unreadable:" << e.what();
  }
  return out;
}

QCoro::Task<> PosAnalyticsNotifier::setPeriod(QString period, std::optional<QString> dateFrom,
                                              std::optional<QString> dateTo) {
  const bool preset = period == QLatin1String("today") || period == QLatin1String("yesterday") ||
                      period == QLatin1String("week") || period == QLatin1String("month");
  const std::optional<QString> none;
  // Presets drop the dates passed in, since refresh() hands back those in the state: "today"
  // refreshed after midnight must move to the new day.
  const Range range =
      rangeOf(period, TimeSyncService::instance().now(), preset ? none : dateFrom, preset ? none : dateTo);
  // Starts from a copy of the state, so the previous figures stay available while the new ones
  // load.
  PosAnalyticsState next = state();
  next.status = PosAnalyticsStatus::loading;
  next.selectedPeriod = period;
  next.selectedBusinessDay.reset();
  next.dateFrom = isoText(range.from);
  next.dateTo = isoText(range.to);
  next.errorMessage.reset();
  setState(std::move(next));
  OperationGuard guard = this->guard(m_loads);
  const std::optional<BusinessDayModel> noDay;
  co_await load(this, guard, range.from, range.to, noDay);
}

QCoro::Task<> PosAnalyticsNotifier::selectBusinessDay(BusinessDayModel day) {
  // The day's times are Sri Lanka wall clock; the range is held as instants.
  const QDateTime from = TimeSyncService::instantOfSriLanka(day.openedAt);
  // A day still open ends now, so selecting it again takes in the sales made since.
  const QDateTime to =
      day.closedAt ? TimeSyncService::instantOfSriLanka(*day.closedAt) : TimeSyncService::instance().now();
  PosAnalyticsState next = state();
  next.status = PosAnalyticsStatus::loading;
  next.selectedPeriod = QStringLiteral("business_day");
  next.selectedBusinessDay = day;
  next.dateFrom = isoText(from);
  next.dateTo = isoText(to);
  next.errorMessage.reset();
  setState(std::move(next));
  OperationGuard guard = this->guard(m_loads);
  const std::optional<BusinessDayModel> chosen = day;
  co_await load(this, guard, from, to, chosen);
}

// Static, with self as a plain pointer: after each await the guard must be asked before self is
// used, as the notifier may be gone or a newer load started.
QCoro::Task<> PosAnalyticsNotifier::load(PosAnalyticsNotifier* self, OperationGuard guard, QDateTime from, QDateTime to,
                                         std::optional<BusinessDayModel> day) {
  try {
    PosRepository& repository = self->m_ref.read(posRepositoryProvider);
    QList<PosSaleModel> server;
    for (int page = 1; page <= kMaxServerPages; ++page) {
      PosSalesQuery query;
      query.page = page;
      query.limit = kServerPageSize;
      query.dateFrom = isoText(from);
      query.dateTo = isoText(to);
      if (day) query.businessDayId = day->id;
      const QList<PosSaleModel> got = co_await repository.fetchPosSales(query);
      if (guard.lost()) co_return;
      server += got;
      // A short page is the last. 2300 sales take three requests (1000, 1000, 300); exactly 2000
      // also take three, the third coming back empty.
      if (got.size() < kServerPageSize) break;
    }
    const std::optional<QString> dayId = day ? std::optional<QString>(day->id) : std::nullopt;
    // The queue is read after the last await, so no other load can come between this merge and the
    // state set below.
    const QList<PosSaleModel> sales = PosHistoryNotifier::mergeWithPage(self->queuedSales(from, to, dayId), server);
    PosAnalyticsState next = self->state();
    next.status = PosAnalyticsStatus::loaded;
    next.metrics = PosPeriodMetrics::fromSales(sales);
    next.trend = computeTrend(sales, from, to);
    next.topProducts = computeTopProducts(sales);
    next.errorMessage.reset();
    self->setState(std::move(next));
  } catch (const std::exception& e) {
    // A superseded load must not put its error over the newer load's state.
    if (guard.lost()) co_return;
    PosAnalyticsState next = self->state();
    next.status = PosAnalyticsStatus::error;
    next.errorMessage = ErrorText::of(e);
    self->setState(std::move(next));
  }
}

QCoro::Task<> PosAnalyticsNotifier::loadBusinessDays() {
  PosAnalyticsState next = state();
  next.isLoadingBusinessDays = true;
  next.errorMessage = state().errorMessage;
  setState(std::move(next));
  OperationGuard guard = this->guard(m_dayLoads);
  co_await loadDays(this, guard);
}

QCoro::Task<> PosAnalyticsNotifier::loadDays(PosAnalyticsNotifier* self, OperationGuard guard) {
  try {
    const QList<BusinessDayModel> days = co_await self->m_ref.read(posRepositoryProvider).fetchBusinessDays();
    if (guard.lost()) co_return;
    PosAnalyticsState next = self->state();
    next.businessDays = days;
    next.isLoadingBusinessDays = false;
    self->setState(std::move(next));
  } catch (const std::exception& e) {
    if (guard.lost()) co_return;
    // Only logged: the earlier list stays and the status of the figures is untouched.
    qWarning().noquote() << "[PosAnalytics] business days failed:" << e.what();
    PosAnalyticsState next = self->state();
    next.isLoadingBusinessDays = false;
    self->setState(std::move(next));
  }
}

QCoro::Task<> PosAnalyticsNotifier::refresh() {
  // Copied first: the day list's load replaces the state.
  const PosAnalyticsState s = state();
  // Not awaited, so the figures do not wait for the day list.
  runDetached(loadBusinessDays(), "PosAnalytics.days");
  if (s.isBusinessDayMode()) {
    const BusinessDayModel day = *s.selectedBusinessDay;
    co_await selectBusinessDay(day);
    co_return;
  }
  const std::optional<QString> from = s.dateFrom;
  const std::optional<QString> to = s.dateTo;
  co_await setPeriod(s.selectedPeriod, from, to);
}

const Provider<PosAnalyticsNotifier> posAnalyticsProvider(
    "posAnalyticsProvider",
    [](Ref& ref) {
      auto notifier = std::make_shared<PosAnalyticsNotifier>(ref);
      // QCoro tasks run at once up to their first suspension, so the notifier is handed out
      // already in the loading state.
      runDetached(notifier->setPeriod(QStringLiteral("today")), "PosAnalytics.today");
      runDetached(notifier->loadBusinessDays(), "PosAnalytics.days");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
