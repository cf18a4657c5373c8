/*
 * Turns report data into what the screens show: labels, icons, status choices, a short column set,
 * cell texts, routes, catalogue sections and export file names. The functions keep no state beyond
 * constant lookup tables, and each table has a defined answer for a key it lacks: a general icon,
 * an empty list, the first columns or no value. reportSections() builds on reportCategoryLabel()
 * for the known categories and on reportLabel() for the others; formatReportCell() relies on the
 * number helpers at the top.
 */
#include "features/reports/presentation/utils/report_presentation.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_date_utils.h"
#include "core/utils/currency_utils.h"
#include "core/utils/json_reader.h"

#include <QHash>
#include <QLocale>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

namespace reports {

namespace {

// The number a cell's value holds: a JSON number, or a text that reads as one.
std::optional<double> reportCellNumber(const QJsonValue& value) {
  if (value.isDouble()) return value.toDouble();
  if (!value.isString()) return std::nullopt;
  bool ok = false;
  // The conversion uses the C locale, so " 12.5 " gives 12.5 while "1,200" is refused and the cell
  // later shows its text as received.
  const double d = value.toString().trimmed().toDouble(&ok);
  // Texts such as "inf" and "nan" convert successfully, so they have to be sorted out separately.
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

// The decimals a currency's amounts are written with.
int reportCurrencyDecimals(const QString& code) {
  static const QStringList none{"BIF", "CLP", "DJF", "GNF", "ISK", "JPY", "KMF", "KRW", "PYG",
                                "RWF", "UGX", "UYI", "VND", "VUV", "XAF", "XOF", "XPF"};
  static const QStringList three{"BHD", "IQD", "JOD", "KWD", "LYD", "OMR", "TND"};
  // The code is matched without regard to case or outer blanks, so " jpy " has no decimals; an
  // unknown or empty code gets two.
  const QString upper = code.trimmed().toUpper();
  if (none.contains(upper)) return 0;
  if (three.contains(upper)) return 3;
  return 2;
}

QString reportGrouped(double amount, int decimals) {
  if (decimals == 2) return CurrencyUtils::formatNumber(amount);
  // The locale is fixed, so grouping does not follow the user's system: 1234567 with three
  // decimals reads "1,234,567.000".
  return QLocale(QLocale::English, QLocale::UnitedStates).toString(amount, 'f', decimals);
}

}  // namespace

// Makes a heading out of a key. "cashSales" is first spaced to "cash Sales" and then reads "Cash
// Sales"; "IN_TRANSIT" becomes "In Transit".
QString reportLabel(const QString& text) {
  QString spaced;
  spaced.reserve(text.size() + 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (i > 0 && c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
      const QChar before = text.at(i - 1);
      // A space goes in only where a small letter meets a capital, so a run of capitals stays one
      // word: "productSKU" becomes "Product Sku".
      if (before >= QLatin1Char('a') && before <= QLatin1Char('z')) spaced.append(QLatin1Char(' '));
    }
    spaced.append(c == QLatin1Char('_') ? QLatin1Char(' ') : c);
  }
  // Empty pieces are kept, so two underscores in a row come out as two spaces.
  QStringList pieces = spaced.split(QLatin1Char(' '));
  for (QString& piece : pieces) {
    if (!piece.isEmpty()) piece = piece.left(1).toUpper() + piece.mid(1).toLower();
  }
  return pieces.join(QLatin1Char(' '));
}

LineIcon reportIcon(const QString& reportKey) {
  static const QHash<QString, LineIcon> icons{
      {"sales", LineIcon::cart},
      {"product_sales", LineIcon::cart},
      {"products", LineIcon::cube},
      {"inventory", LineIcon::cube},
      {"stock_transfers", LineIcon::swapArrows},
      {"purchases", LineIcon::trayDown},
      {"vendors", LineIcon::building},
      {"expenses", LineIcon::dollarCircle},
      {"financial_summary", LineIcon::dollarCircle},
      {"customers", LineIcon::people},
      {"employees", LineIcon::people},
      {"repairs", LineIcon::wrench},
      {"warranties", LineIcon::shield},
      {"appointments", LineIcon::calendar},
      {"bookings", LineIcon::calendar},
  };
  return icons.value(reportKey, LineIcon::documentChart);
}

// The statuses keep the spelling of their report, small letters for some and capitals for others.
// A report without an entry gives an empty list.
QStringList reportStatuses(const QString& reportKey) {
  static const QHash<QString, QStringList> statuses{
      {"sales", {"paid", "partial", "unpaid"}},
      {"products", {"active", "inactive"}},
      {"vendors", {"active", "inactive"}},
      {"customers", {"active", "inactive"}},
      {"inventory", {"in_stock", "low_stock", "out_of_stock"}},
      {"stock_transfers", {"DRAFT", "IN_TRANSIT", "RECEIVED", "DISCREPANCY", "CANCELLED"}},
      {"purchases", {"DRAFT", "PENDING_APPROVAL", "APPROVED", "RECEIVED", "REJECTED"}},
      {"cash_drawers", {"OPEN", "CLOSED", "FORCE_CLOSED"}},
      {"cheques", {"PENDING", "DEPOSITED", "CLEARED", "BOUNCED", "CANCELLED"}},
      {"warranties", {"PENDING", "APPROVED", "REJECTED", "RESOLVED"}},
      {"appointments", {"scheduled", "confirmed", "completed", "cancelled", "no_show"}},
      {"bookings", {"scheduled", "confirmed", "completed", "cancelled", "no_show"}},
  };
  return statuses.value(reportKey);
}

// Picks the columns for a narrow view. The table decides the order, not the received list:
// "vendors" with the columns status, email, name gives name, status. Keys that were not received
// are left out, so the result can be shorter than the table's entry or even empty.
QList<ReportColumn> compactReportColumns(const QString& reportKey, const QList<ReportColumn>& columns) {
  static const QHash<QString, QStringList> shown{
      {"sales", {"date", "number", "customer", "total", "status"}},
      {"product_sales", {"date", "number", "product", "quantity", "total"}},
      {"products", {"name", "sku", "stock", "price", "status"}},
      {"inventory", {"product", "location", "available", "valuation", "status"}},
      {"stock_transfers", {"number", "from", "to", "status"}},
      {"purchases", {"date", "number", "vendor", "total", "status"}},
      {"vendors", {"name", "phone", "balance", "status"}},
      {"expenses", {"date", "title", "category", "amount"}},
      {"financial_summary", {"date", "sales", "purchases", "expenses", "net"}},
      {"cash_drawers", {"date", "shift", "location", "cashSales", "status"}},
      {"cheques", {"date", "number", "party", "amount", "status"}},
      {"customers", {"name", "phone", "email", "status"}},
      {"employees", {"name", "designation", "branch", "status"}},
      {"repairs", {"number", "customer", "total", "balance", "status"}},
      {"warranties", {"number", "customer", "product", "status"}},
      {"appointments", {"date", "title", "customer", "status"}},
      {"bookings", {"start", "title", "customer", "status"}},
  };
  const auto keys = shown.constFind(reportKey);
  // A report the table does not know shows its first five columns, or all when it has fewer.
  if (keys == shown.constEnd()) return columns.mid(0, 5);
  QHash<QString, ReportColumn> byKey;
  for (const ReportColumn& column : columns) byKey.insert(column.key, column);  // the later one counts
  QList<ReportColumn> out;
  for (const QString& key : *keys) {
    if (byKey.contains(key)) out.append(byKey.value(key));
  }
  return out;
}

// Writes one cell by its column's type. Missing, null and empty values become a dash, and a value
// that does not fit its type is shown as its plain text instead of being dropped.
QString formatReportCell(const QJsonValue& value, const QString& type, const QString& currencyCode) {
  if (value.isUndefined() || value.isNull()) return QStringLiteral("—");
  const QString text = JsonReader::textOf(value);
  if (text.isEmpty()) return QStringLiteral("—");
  if (type == QLatin1String("date")) {
    const std::optional<QDateTime> time = JsonReader::parseAsSent(text);
    if (!time) return text;
    return AppDateUtils::formatWith(TimeSyncService::toSriLanka(*time), QStringLiteral("dd MMM yyyy, HH:mm"));
  }
  if (type == QLatin1String("currency") || type == QLatin1String("number")) {
    const std::optional<double> number = reportCellNumber(value);
    if (!number) return text;
    if (type == QLatin1String("currency")) {
      const int decimals = reportCurrencyDecimals(currencyCode);
      // The amount is formatted without its sign, so that the minus can stand before the currency
      // code: -1234 in JPY reads "-JPY 1,234".
      const QString amount = reportGrouped(std::fabs(*number), decimals);
      // An amount that rounds to zero loses its minus: -0.4 in JPY is written "0", the same as
      // zero itself, and reads "JPY 0".
      const bool negative = *number < 0 && amount != reportGrouped(0, decimals);
      return (negative ? QStringLiteral("-") : QString()) + currencyCode + QLatin1Char(' ') + amount;
    }
    QString grouped = CurrencyUtils::formatNumber(*number);
    // Zeros are cut only behind a decimal point: "12.50" becomes "12.5" and "12.00" becomes "12",
    // while a text such as "1,200" without a point keeps its zeros.
    if (grouped.contains(QLatin1Char('.'))) {
      while (grouped.endsWith(QLatin1Char('0'))) grouped.chop(1);
      if (grouped.endsWith(QLatin1Char('.'))) grouped.chop(1);
    }
    // A small negative number written "-0.00" has been cut to "-0" by now.
    if (grouped == QLatin1String("-0")) grouped = QStringLiteral("0");
    return grouped;
  }
  return text;
}

// Gives the path of the record behind a row, or none when there is no record, its id is empty or
// its entity is not in the table. The id is percent-encoded to stay one segment: a booking "A/7"
// leads to "/bookings/detail/A%2F7".
std::optional<QString> reportRouteFor(const std::optional<ReportNavigation>& navigation) {
  if (!navigation || navigation->id.isEmpty()) return std::nullopt;
  static const QHash<QString, QString> prefixes{
      {"invoice", "/invoices/"},
      {"pos_sale", "/pos/history/"},
      {"product", "/products/"},
      {"stock_transfer", "/stock-transfers/"},
      {"grn", "/grns/"},
      {"vendor", "/vendors/"},
      {"cheque", "/cheques/"},
      {"customer", "/customers/"},
      {"repair", "/repairs/"},
      {"warranty", "/warranties/"},
      {"appointment", "/appointments/"},
      {"booking", "/bookings/detail/"},
  };
  const auto prefix = prefixes.constFind(navigation->entity);
  if (prefix == prefixes.constEnd()) return std::nullopt;
  return *prefix + QString::fromLatin1(QUrl::toPercentEncoding(navigation->id));
}

// An unknown category gives no value instead of a made-up label, so the caller picks its own
// fallback.
std::optional<QString> reportCategoryLabel(const QString& category) {
  static const QHash<QString, QString> labels{{"sales", "Sales"},
                                              {"inventory", "Products & Inventory"},
                                              {"purchases", "Purchases & Vendors"},
                                              {"financial", "Finance"},
                                              {"operations", "Operations"}};
  const auto label = labels.constFind(category);
  if (label == labels.constEnd()) return std::nullopt;
  return *label;
}

// Groups the permitted and matching reports by category. The five fixed categories come first in
// their set order, others follow in the order they first appear, and reports keep the catalogue's
// order within a section.
QList<ReportSection> reportSections(const QList<ReportDefinition>& catalog,
                                    const std::function<bool(const QString& permission)>& allowed,
                                    const QString& searchText) {
  const QString needle = searchText.trimmed().toLower();
  QList<ReportSection> sections;
  for (const char* fixed : {"sales", "inventory", "purchases", "financial", "operations"}) {
    const QString category = QString::fromLatin1(fixed);
    // The label is dereferenced unchecked, so a category added to this list needs an entry in
    // reportCategoryLabel() too.
    sections.append({category, *reportCategoryLabel(category), {}});
  }
  for (const ReportDefinition& report : catalog) {
    // Without a predicate no report is held back.
    if (allowed && !allowed(report.permission)) continue;
    const QString categoryText = reportCategoryLabel(report.category).value_or(report.category);
    // The three texts are searched as one line, so a search may run from the title into the
    // description: "stock daily" finds the title "Stock" with the description "Daily levels". An
    // empty search matches every line.
    const QString line = QStringList{report.title, report.description, categoryText}.join(QLatin1Char(' ')).toLower();
    if (!line.contains(needle)) continue;
    auto section = std::find_if(sections.begin(), sections.end(),
                                [&](const ReportSection& s) { return s.category == report.category; });
    if (section == sections.end()) {
      sections.append({report.category, reportLabel(report.category), {}});
      // Appending may move the list's storage, so the iterator is taken again before it is used.
      section = sections.end() - 1;
    }
    section->reports.append(report);
  }
  // Removed last, because the fixed sections have to be there while reports are sorted in.
  sections.removeIf([](const ReportSection& s) { return s.reports.isEmpty(); });
  return sections;
}

// Builds the export's file name from the key, the given time and the extension; at 14:30:05 an
// Excel export ends in "_143005.xlsx".
QString reportFileName(const QString& reportKey, const QString& format, const QDateTime& localTime) {
  QString safe;
  safe.reserve(reportKey.size());
  for (const QChar c : reportKey) {
    // Only ASCII letters, digits, underscore and hyphen are kept, so "sales/é" becomes "sales__"
    // and no path separator gets into the name.
    const bool kept =
        (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
        (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('-');
    safe.append(kept ? c : QLatin1Char('_'));
  }
  // Any format other than exactly "pdf" gets the Excel extension.
  const QString extension = format == QLatin1String("pdf") ? QStringLiteral("pdf") : QStringLiteral("xlsx");
  return safe + QLatin1Char('_') + localTime.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QLatin1Char('.') + extension;
}

}  // namespace reports
