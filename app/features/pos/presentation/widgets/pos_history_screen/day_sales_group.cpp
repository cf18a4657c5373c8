/*
 * Sorts sales into day groups, adds up each day's takings by payment method, and words the
 * headers, pills and badges that the history list draws. DaySalesGrouping::add does the grouping
 * and can run once per page, because its lookup tables and last group carry over between calls;
 * groupSalesByDay is a single add on a fresh grouping. The text functions read a filled group or
 * one sale and keep no state. Dates are compared and written after conversion to Sri Lanka time,
 * so the machine's zone changes neither the groups nor the texts.
 */
#include "features/pos/presentation/widgets/pos_history_screen/day_sales_group.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/payment_method_label.h"

#include <QLocale>
#include <QMap>

#include <algorithm>
#include <limits>

namespace {

// Sri Lanka's wall clock for an instant, whatever the machine's zone.
QDateTime wallClock(const QDateTime& time) { return time.isValid() ? TimeSyncService::toSriLanka(time.toUTC()) : time; }

QString localText(const QDateTime& time, const char* pattern) {
  return QLocale(QLocale::English).toString(wallClock(time), QString::fromLatin1(pattern));
}

// Trimmed and lower-cased, so " Cash" and "CASH" count toward the same takings.
QString methodOf(const PosSaleModel& sale) { return sale.paymentMethod.trimmed().toLower(); }

// Rounds down where C++ division rounds toward zero. An instant 1 ms before 1970 gives day -1;
// plain division would give 0 and merge it with the day after.
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

QList<DaySalesGroup> DaySalesGroup::groupSalesByDay(const QList<PosSaleModel>& sales) {
  DaySalesGrouping grouping;
  grouping.add(sales);
  return grouping.groups();
}

// The caller passes the whole list and the index of the first sale not added yet. Ids are not
// compared, so a from that is too low would add sales and their money twice.
QList<int> DaySalesGrouping::add(const QList<PosSaleModel>& sales, qsizetype from) {
  // A sale of a business day groups by that day, another by its Sri Lanka
  // calendar day (a fixed offset from UTC, so the day is counted from the
  // instant, without making its wall clock); one without a time with the
  // others without one. Listed sales come in time order, so most share the
  // group of the sale before them.
  constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
  QList<int> touched;
  // The tables hold positions in m_groups rather than pointers, so they stay valid when the list
  // grows. A new key gets the size before the append, which is the index of the group appended
  // next.
  const auto groupFor = [this](auto& table, const auto& key) {
    auto it = table.find(key);
    if (it == table.end()) {
      it = table.insert(key, static_cast<int>(m_groups.size()));
      m_groups.append(DaySalesGroup{});
    }
    return *it;
  };
  for (qsizetype i = from; i < sales.size(); ++i) {
    const PosSaleModel& sale = sales[i];
    // Kept as instants (UTC).
    const QDateTime at = sale.issueDate.toUTC();
    int group;
    if (sale.businessDayId && !sale.businessDayId->isEmpty()) {
      const QString& day = *sale.businessDayId;
      // m_lastBusinessDay is empty after a sale grouped by calendar day, so this shortcut cannot
      // carry a sale from one kind of group into the other.
      group = m_lastGroup >= 0 && m_lastBusinessDay && *m_lastBusinessDay == day ? m_lastGroup
                                                                                 : groupFor(m_byBusinessDay, day);
      m_lastBusinessDay = day;
      m_lastCalendarDay = kNoDay;
    } else {
      // The offset is added before dividing, so the day turns at Sri Lanka's midnight: at
      // UTC+5:30, 19:00 UTC is 00:30 and counts for the next day. kNoDay marks that no calendar
      // day is remembered, so sales without a time share the separate key kNoDay + 1.
      const qint64 day = at.isValid()
                             ? floorDiv(at.toMSecsSinceEpoch() + TimeSyncService::kSriLankaOffsetSeconds * 1000, kDayMs)
                             : kNoDay + 1;
      group = m_lastGroup >= 0 && !m_lastBusinessDay && day == m_lastCalendarDay ? m_lastGroup
                                                                                 : groupFor(m_byCalendarDay, day);
      m_lastBusinessDay.reset();
      m_lastCalendarDay = day;
    }
    m_lastGroup = group;
    // The last entry is checked first because runs of sales share a group; the search through the
    // list happens only when the group changes.
    if (touched.isEmpty() || touched.last() != group) {
      if (!touched.contains(group)) touched.append(group);
    }
    DaySalesGroup& g = m_groups[group];
    // The first listed sale sets the date, and it need not be the earliest; the earliest and
    // latest are tracked apart below.
    if (g.sales.isEmpty()) g.date = sale.issueDate;
    g.sales.append(sale);
    if (!g.firstSaleAt.isValid() || at < g.firstSaleAt) g.firstSaleAt = at;
    if (!g.lastSaleAt.isValid() || at > g.lastSaleAt) g.lastSaleAt = at;
    // A voided sale has already been listed and has widened the day's time span, but it adds
    // nothing to the amounts or to the method counts. With one of three sales voided, the group
    // has 3 bills and its method counts add up to 2.
    if (sale.isVoided) continue;
    g.totalAmount += sale.grandTotal;
    const QString method = methodOf(sale);
    if (method == QLatin1String("cash")) {
      g.cashAmount += sale.grandTotal;
      ++g.cashCount;
    } else if (method == QLatin1String("card")) {
      g.cardAmount += sale.grandTotal;
      ++g.cardCount;
    } else {
      // Whatever is neither cash nor card lands here, an empty method included, so the three
      // amounts together make up totalAmount.
      g.payLaterAmount += sale.grandTotal;
      ++g.payLaterCount;
    }
  }
  // The history list model reads just the first entry to learn the earliest group that changed, so
  // the order matters.
  std::sort(touched.begin(), touched.end());
  return touched;
}

QHash<QString, int> DaySalesGroup::dayNumbers() const {
  // Positions are sorted instead of sales, which avoids copying models and leaves the group's own
  // order alone. The sort is stable: sales equal in both times keep their list order.
  QList<int> order(sales.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    const PosSaleModel& x = sales[a];
    const PosSaleModel& y = sales[b];
    if (x.issueDate != y.issueDate) return x.issueDate < y.issueDate;
    return x.createdAt < y.createdAt;
  });
  QHash<QString, int> out;
  out.reserve(order.size());
  for (int i = 0; i < order.size(); ++i) out.insert(sales[order[i]].id, i + 1);
  return out;
}

namespace PosHistoryDayHeader {

// Compares Sri Lanka dates. Two invalid times both give a null date and so count as the same day,
// which keeps a group without times out of the range label.
bool isSameDay(const QDateTime& a, const QDateTime& b) { return wallClock(a).date() == wallClock(b).date(); }

// The range test comes first, so a business day that ran past midnight shows its two dates even
// when one of them is today.
QString label(const DaySalesGroup& group, const QDateTime& now) {
  if (!isSameDay(group.firstSaleAt, group.lastSaleAt)) {
    return QStringLiteral("Business Day \u2022 ") + localText(group.firstSaleAt, "d MMM") + QStringLiteral(" \u2013 ") +
           localText(group.lastSaleAt, "d MMM yyyy");
  }
  if (isSameDay(group.date, now)) return QStringLiteral("Today \u2022 ") + localText(group.date, "d MMM yyyy");
  // Sri Lanka's offset is fixed, so going back 24 hours lands on the previous date whatever the
  // hour.
  if (isSameDay(group.date, now.addSecs(-24 * 60 * 60))) {
    return QStringLiteral("Yesterday \u2022 ") + localText(group.date, "d MMM yyyy");
  }
  return localText(group.date, "dddd, d MMM yyyy");
}

QString billsText(const DaySalesGroup& group) {
  const auto n = group.sales.size();
  return QString::number(n) + (n == 1 ? QStringLiteral(" bill") : QStringLiteral(" bills"));
}

QString timeLine(const DaySalesGroup& group) {
  const QString first = PosHistorySaleText::timeText(group.firstSaleAt);
  const QString last = PosHistorySaleText::timeText(group.lastSaleAt);
  // The texts are compared, not the instants, so two sales within the same minute read as one
  // time.
  if (first == last) return QStringLiteral("Calculated at ") + first;
  return QStringLiteral("Calculated from ") + first + QStringLiteral(" to ") + last;
}

QList<PaymentPill> buildPaymentSummary(const DaySalesGroup& g, const QString& currencyCode) {
  const auto money = [&](double amount) { return CurrencyUtils::format(amount, currencyCode); };
  const int methods = (g.cashAmount > 0 ? 1 : 0) + (g.cardAmount > 0 ? 1 : 0) + (g.payLaterAmount > 0 ? 1 : 0);
  // A method counts here when its amount is above zero, whatever its count. If none has money, as
  // when all the day's sales are voided, the last return gives "Cash (0): " with a zero total.
  if (methods < 2) {
    if (g.cardAmount > 0) {
      return {{QStringLiteral("Card (%1): ").arg(g.cardCount) + money(g.totalAmount), PaymentTone::card}};
    }
    if (g.payLaterAmount > 0) {
      return {{QStringLiteral("Pay Later (%1): ").arg(g.payLaterCount) + money(g.totalAmount), PaymentTone::payLater}};
    }
    return {{QStringLiteral("Cash (%1): ").arg(g.cashCount) + money(g.totalAmount), PaymentTone::cash}};
  }
  QList<PaymentPill> pills;
  if (g.cashAmount > 0)
    pills.append({QStringLiteral("Cash (%1): ").arg(g.cashCount) + money(g.cashAmount), PaymentTone::cash});
  if (g.cardAmount > 0)
    pills.append({QStringLiteral("Card (%1): ").arg(g.cardCount) + money(g.cardAmount), PaymentTone::card});
  if (g.payLaterAmount > 0) {
    pills.append(
        {QStringLiteral("Pay Later (%1): ").arg(g.payLaterCount) + money(g.payLaterAmount), PaymentTone::payLater});
  }
  pills.append({QStringLiteral("Total (%1): ").arg(g.sales.size()) + money(g.totalAmount), PaymentTone::total});
  return pills;
}

}  // namespace PosHistoryDayHeader

namespace PosHistorySaleText {

bool hasConflict(const PosSaleModel& sale) { return sale.syncStatus.wire() == QLatin1String("SYNC_CONFLICT"); }

QString conflictReason(const PosSaleModel& sale) {
  // A reason of nothing but spaces counts as missing; a real one is returned untrimmed.
  if (sale.syncConflictReason && !sale.syncConflictReason->trimmed().isEmpty()) return *sale.syncConflictReason;
  return QStringLiteral("A unit in this sale was sold at another branch before this offline sale synced.");
}

// The order of the tests is the precedence, so a voided sale that also has a conflict shows as
// voided. The list's conflict panel asks hasConflict directly and still appears on such a sale.
SaleBadge badgeOf(const PosSaleModel& sale) {
  if (sale.isVoided) return SaleBadge::voided;
  if (hasConflict(sale)) return SaleBadge::conflict;
  if (sale.syncStatus.wire() == QLatin1String("CONFLICT_RESOLVED")) return SaleBadge::resolved;
  if (sale.queueStatus == PosQueueStatus::rejected) return SaleBadge::refused;
  if (sale.queueStatus == PosQueueStatus::syncing) return SaleBadge::syncing;
  if (!sale.isSynced || sale.syncStatus.wire() == QLatin1String("PENDING")) return SaleBadge::notSynced;
  return SaleBadge::none;
}

QString badgeText(SaleBadge badge) {
  switch (badge) {
    case SaleBadge::voided:
      return QStringLiteral("VOIDED");
    case SaleBadge::conflict:
      return QStringLiteral("SYNC CONFLICT");
    case SaleBadge::resolved:
      return QStringLiteral("RESOLVED");
    case SaleBadge::refused:
      return QStringLiteral("REFUSED");
    case SaleBadge::syncing:
      return QStringLiteral("SYNCING");
    case SaleBadge::notSynced:
      return QStringLiteral("NOT SYNCED");
    // The empty text for none lets the list model leave the badge out of a row's spoken text.
    case SaleBadge::none:
      break;
  }
  return {};
}

QString paymentLabel(const QString& method) { return PaymentMethodLabel::of(method); }

QString paymentBadge(const PosSaleModel& sale) { return paymentLabel(sale.paymentMethod).toUpper(); }

QString itemsText(const PosSaleModel& sale) {
  const auto n = sale.items.size();
  return QString::number(n) + (n == 1 ? QStringLiteral(" item") : QStringLiteral(" items"));
}

QString timeText(const QDateTime& time) {
  return QLocale(QLocale::English)
      .toString(wallClock(time), AppDateUtils::qtPattern(QString::fromLatin1(AppDateUtils::kDateTimePattern)));
}

}  // namespace PosHistorySaleText
