/*
 * Turns a goods received note, and the values held by the list's filters, into the texts and
 * colours the list shows. The functions keep no state of their own; colours follow the isDark
 * flag, and whether a note is overdue is judged against a time that the caller passes in or, in
 * one overload, the current clock. The two entry lists feed both the drop-downs and the label
 * lookups, so a text changed there changes in both places.
 */
#include "features/grn/presentation/utils/grn_list_texts.h"

#include "features/vendors/data/models/vendor_model.h"

#include "core/services/time_sync_service.h"
#include "core/theme/theme_colors.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"

#include <QDate>
#include <QLocale>

namespace GrnListText {

// The first match wins, so the order matters: a part-paid note that also counts as overdue reads
// "PARTIAL" here, while balanceColor asks only isOverdue and paints its balance red.
Badge paymentBadge(const GrnModel& note, bool isDark, const QDateTime& now) {
  using namespace ThemeColors::Palette;
  if (note.isFullyPaid()) return {QStringLiteral("PAID"), StatusLooks::color(StatusRole::success, isDark)};
  if (note.isPartiallyPaid()) return {QStringLiteral("PARTIAL"), isDark ? kOrange400 : kOrange500};
  if (note.isOverdue(now)) return {QStringLiteral("OVERDUE"), StatusLooks::color(StatusRole::danger, isDark)};
  return {QStringLiteral("CREDIT"), isDark ? kOrange600 : kOrange700};
}

Badge paymentBadge(const GrnModel& note, bool isDark) {
  // Reads the clock anew on each call. Code that shows several parts of one note should pass a
  // single `now`, so that badge and balance colour cannot disagree.
  return paymentBadge(note, isDark, QDateTime::currentDateTime());
}

Badge statusChip(const GrnModel& note, bool isDark) {
  const ShownStatus shown = StatusLooks::of(note.status);
  return {note.status.wire(), StatusLooks::color(shown.role, isDark)};
}

QColor balanceColor(const GrnModel& note, bool isDark, const QDateTime& now) {
  if (note.isOverdue(now)) return StatusLooks::color(StatusRole::danger, isDark);
  return isDark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange700;
}

// A missing and an invalid date both give the fallback. The shift to Sri Lanka time comes before
// formatting because it can change the day: 20:00 UTC on 4 March is 01:30 on 5 March there.
QString day(const std::optional<QDateTime>& date) {
  if (!date || !date->isValid()) return QStringLiteral("Date not set");
  return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*date), QString::fromLatin1(AppDateUtils::kDatePattern));
}

QString items(qsizetype count) {
  // Only exactly 1 is singular, so an empty note reads "0 items".
  return QString::number(count) + QStringLiteral(" item") + (count == 1 ? QString() : QStringLiteral("s"));
}

QString number(const GrnModel& note) { return note.grnNumber.isEmpty() ? QStringLiteral("GRN") : note.grnNumber; }

QString supplier(const GrnModel& note) {
  return note.vendorName.isEmpty() ? QStringLiteral("No Supplier") : note.vendorName;
}

// The 'f' format keeps large amounts out of exponent form: 1234.5 with "Rs." gives "Rs.1234.50".
QString cardAmount(double amount, const QString& symbol) { return symbol + QString::number(amount, 'f', 2); }

QString tableAmount(double amount, const QString& symbol) { return CurrencyNumExt::toCurrencyDisplay(amount, symbol); }

// Zero and negative balances give no line. GrnCard asks this both when measuring and when
// painting, which keeps the two in step.
bool showsBalance(const GrnModel& note) { return note.balanceAmount > 0; }

QList<std::pair<QString, QString>> paymentEntries() {
  // The entry with the empty key stands for no filter. paymentLabel answers an empty value before
  // it searches here, so "All Payments" appears in the menu but not as a label.
  return {{QString(), QStringLiteral("All Payments")},
          {QStringLiteral("UNPAID"), QStringLiteral("Unpaid / Due")},
          {QStringLiteral("OVERDUE"), QStringLiteral("Overdue")},
          {QStringLiteral("PARTIALLY_PAID"), QStringLiteral("Partially Paid")},
          {QStringLiteral("PAID"), QStringLiteral("Fully Paid")}};
}

QList<std::pair<QString, QString>> sortEntries() {
  return {{QStringLiteral("newest"), QStringLiteral("Newest First")},
          {QStringLiteral("oldest"), QStringLiteral("Oldest First")},
          {QStringLiteral("total_desc"), QStringLiteral("Highest Total")},
          {QStringLiteral("total_asc"), QStringLiteral("Lowest Total")},
          {QStringLiteral("balance_desc"), QStringLiteral("Highest Due")}};
}

QString paymentLabel(const QString& value) {
  if (value.isEmpty()) return QStringLiteral("All");
  for (const auto& [key, text] : paymentEntries()) {
    if (key == value) return text;
  }
  return QStringLiteral("All");
}

QString sortLabel(const QString& value) {
  for (const auto& [key, text] : sortEntries()) {
    if (key == value) return text;
  }
  return QStringLiteral("Newest First");
}

QString supplierLabel(const QString& vendorId, const QList<VendorModel>& vendors) {
  if (vendorId.isEmpty()) return QStringLiteral("All");
  for (const VendorModel& v : vendors) {
    if (v.id == vendorId) return v.name;
  }
  // An id that is not in the list still has to show that a filter is on, so it does not fall back
  // to "All".
  return QStringLiteral("Selected");
}

QString rangeLabel(const QString& from, const QString& to) {
  if (from.isEmpty() || to.isEmpty()) return QStringLiteral("Date Range");
  // A fixed English locale keeps the month names from following the system language: 2024-03-05
  // and 2024-03-09 give "05 Mar – 09 Mar". The year is not shown.
  const QLocale en(QLocale::English);
  return en.toString(QDate::fromString(from, Qt::ISODate), QStringLiteral("dd MMM")) + QStringLiteral(" \u2013 ") +
         en.toString(QDate::fromString(to, Qt::ISODate), QStringLiteral("dd MMM"));
}

}  // namespace GrnListText
