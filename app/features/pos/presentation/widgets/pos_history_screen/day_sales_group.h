#pragma once

// The sales history's day groups: the listed sales grouped by business day (or,
// without one, by their local calendar date), with the day's takings per
// payment method, and the texts of a group's header and of its sale cards.
// Times are shown in the device's local time zone; today is the device's date.

#include "features/pos/data/models/pos_sale_model.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <limits>
#include <optional>

struct DaySalesGroup {
  QDateTime date;  // sale time of the group's first listed sale
  QList<PosSaleModel> sales;
  double totalAmount = 0;
  double cashAmount = 0;
  double cardAmount = 0;
  double payLaterAmount = 0;
  int cashCount = 0;
  int cardCount = 0;
  int payLaterCount = 0;
  QDateTime firstSaleAt;
  QDateTime lastSaleAt;

  // In order of first appearance; each group's sales in list order.
  [[nodiscard]] static QList<DaySalesGroup> groupSalesByDay(const QList<PosSaleModel>& sales);
  // Each sale's number within its day by sale time, then creation time (the
  // earliest is 1), keyed by the sale's id.
  [[nodiscard]] QHash<QString, int> dayNumbers() const;
};

// The day groups built as the sales come, page by page: after each add the
// groups are those groupSalesByDay gives over every sale added so far.
class DaySalesGrouping {
 public:
  // Adds sales[from] onwards; the groups that gained a sale, ascending (new
  // groups come after the ones there were).
  QList<int> add(const QList<PosSaleModel>& sales, qsizetype from = 0);
  [[nodiscard]] const QList<DaySalesGroup>& groups() const { return m_groups; }

 private:
  static constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();
  QList<DaySalesGroup> m_groups;
  QHash<QString, int> m_byBusinessDay;
  QHash<qint64, int> m_byCalendarDay;
  // The group of the sale added last and its day.
  int m_lastGroup = -1;
  std::optional<QString> m_lastBusinessDay;
  qint64 m_lastCalendarDay = kNoDay;
};

// One coloured pill of a header's payment summary.
enum class PaymentTone { cash, card, payLater, total };
struct PaymentPill {
  QString text;
  PaymentTone tone = PaymentTone::cash;
};

namespace PosHistoryDayHeader {

// "Business Day • 13 Dec – 14 Dec 2025", "Today • 14 Dec 2025",
// "Yesterday • …" or "Sunday, 14 Dec 2025"; `now` is the device clock.
[[nodiscard]] QString label(const DaySalesGroup& group, const QDateTime& now);
// "1 bill", "2 bills".
[[nodiscard]] QString billsText(const DaySalesGroup& group);
// "Calculated at …" or "Calculated from … to …".
[[nodiscard]] QString timeLine(const DaySalesGroup& group);
// One pill when fewer than two methods took money, else a pill per method and
// the total.
[[nodiscard]] QList<PaymentPill> buildPaymentSummary(const DaySalesGroup& group, const QString& currencyCode);
[[nodiscard]] bool isSameDay(const QDateTime& a, const QDateTime& b);

}  // namespace PosHistoryDayHeader

// The state badge a sale card shows first, by precedence.
enum class SaleBadge { none, voided, conflict, resolved, refused, syncing, notSynced };

namespace PosHistorySaleText {

[[nodiscard]] SaleBadge badgeOf(const PosSaleModel& sale);
[[nodiscard]] QString badgeText(SaleBadge badge);
// The one label of a payment method as a person reads it, whichever wire
// spelling it came in: "Cash", "Card", "Pay Later" ("credit", "pay_later",
// "PAY_LATER", "later"), another method with its underscores as spaces; empty
// for none.
[[nodiscard]] QString paymentLabel(const QString& method);
// The label upper-cased: "PAY LATER".
[[nodiscard]] QString paymentBadge(const PosSaleModel& sale);
// "1 item", "3 items".
[[nodiscard]] QString itemsText(const PosSaleModel& sale);
// "dd MMM yyyy, hh:mm a" in Sri Lanka time, whatever the machine's zone.
[[nodiscard]] QString timeText(const QDateTime& time);
// A sale whose upload met a conflict on the back end.
[[nodiscard]] bool hasConflict(const PosSaleModel& sale);
[[nodiscard]] QString conflictReason(const PosSaleModel& sale);

}  // namespace PosHistorySaleText
