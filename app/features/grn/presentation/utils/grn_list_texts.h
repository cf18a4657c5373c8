#pragma once

// What the goods received note list shows of a note and of its filters, as
// plain functions: the payment badge, the day, the line count, the amounts, and
// the labels of the filter pills and their entries.

#include "features/grn/data/models/grn_model.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

struct VendorModel;

namespace GrnListText {

// The payment badge, decided in this order: "PAID" (green) when fully paid,
// "PARTIAL" (orange) when part paid, "OVERDUE" (red) when overdue, else
// "CREDIT" (deep orange).
struct Badge {
  QString text;
  QColor color;
};
[[nodiscard]] Badge paymentBadge(const GrnModel& note, bool isDark, const QDateTime& now);
[[nodiscard]] Badge paymentBadge(const GrnModel& note, bool isDark);
// The status chip: the status as held, amber for a draft, green for the rest.
[[nodiscard]] Badge statusChip(const GrnModel& note, bool isDark);
// The colour of the "Bal: " line: red when overdue, dark orange otherwise.
[[nodiscard]] QColor balanceColor(const GrnModel& note, bool isDark, const QDateTime& now);

// The note's day in Sri Lanka time, "dd MMM yyyy"; "Date not set" without one.
[[nodiscard]] QString day(const std::optional<QDateTime>& date);
// "1 item", "3 items".
[[nodiscard]] QString items(qsizetype count);
// "GRN" without a number.
[[nodiscard]] QString number(const GrnModel& note);
// "No Supplier" without a name.
[[nodiscard]] QString supplier(const GrnModel& note);
// A card's amount: the symbol directly followed by two decimals, no grouping
// ("Rs.10000.00").
[[nodiscard]] QString cardAmount(double amount, const QString& symbol);
// A table's amount: the symbol, a blank and the grouped amount ("Rs. 10,000.00").
[[nodiscard]] QString tableAmount(double amount, const QString& symbol);
// Whether a balance line shows under the total (any balance above 0).
[[nodiscard]] bool showsBalance(const GrnModel& note);

// The drop-down pills' entries, (value, text), and the value labels they show.
[[nodiscard]] QList<std::pair<QString, QString>> paymentEntries();
[[nodiscard]] QList<std::pair<QString, QString>> sortEntries();
[[nodiscard]] QString paymentLabel(const QString& value);  // "All" for none or an unknown value
[[nodiscard]] QString sortLabel(const QString& value);     // "Newest First" for an unknown value
// "All" without a supplier; its name in the list, else "Selected".
[[nodiscard]] QString supplierLabel(const QString& vendorId, const QList<VendorModel>& vendors);
// "dd MMM – dd MMM", or "Date Range" unless both days are set.
[[nodiscard]] QString rangeLabel(const QString& from, const QString& to);

}  // namespace GrnListText
