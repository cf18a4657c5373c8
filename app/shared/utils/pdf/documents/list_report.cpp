/*
 * Gives a list report its cell texts, its CSV form, its page orientation and its script scan. A
 * cell is a variant, and its column decides how a number in it is written; shownText does this for
 * readers, fileText for the CSV. csvBytes and needsLandscape go through the same sections and
 * columns, so a new column kind has to be handled in the width table as well as in both text
 * functions.
 */
#include "shared/utils/pdf/documents/list_report.h"

#include "core/utils/csv_writer.h"
#include "core/utils/currency_utils.h"
#include "shared/utils/pdf/documents/pdf_kind.h"

#include <QLocale>
#include <QStringList>

namespace {

// The least width a column of the kind needs on the page, in points.
double listReportMinWidth(ListColumnKind kind) {
  switch (kind) {
    case ListColumnKind::text:
      return 90;
    case ListColumnKind::status:
      return 60;
    case ListColumnKind::number:
      return 45;
    case ListColumnKind::money:
      return 80;
    case ListColumnKind::date:
      return 65;
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new kind is missing above.
  return 60;
}

// The content width of an upright A4 page at the report's margins.
constexpr double kListReportUprightWidth = 595.0 - 2 * 36.0;

}  // namespace

QString ListReport::shownText(const ListColumn& column, const ListValue& value) const {
  if (const auto* text = std::get_if<QString>(&value)) return *text;
  if (const auto* date = std::get_if<QDate>(&value)) {
    return date->isValid() ? QLocale::c().toString(*date, QStringLiteral("dd MMM yyyy")) : QString();
  }
  const auto* number = std::get_if<double>(&value);
  if (!number) return {};
  if (column.kind == ListColumnKind::money) {
    const QString amount = CurrencyUtils::formatCurrency(*number, currencySymbol);
    // The sign is tested in cents, so an amount that comes to zero cents gets no plus.
    return column.signedAmount && CurrencyUtils::toCents(*number) > 0 ? QStringLiteral("+") + amount : amount;
  }
  return QLocale(QLocale::English).toString(*number, 'f', column.decimals);
}

// Written for programs rather than readers: ISO dates, and money with two decimals and no currency
// symbol.
QString ListReport::fileText(const ListColumn& column, const ListValue& value) {
  if (const auto* text = std::get_if<QString>(&value)) return *text;
  if (const auto* date = std::get_if<QDate>(&value)) return date->isValid() ? date->toString(Qt::ISODate) : QString();
  const auto* number = std::get_if<double>(&value);
  if (!number) return {};
  return CsvWriter::number(*number, column.kind == ListColumnKind::money ? 2 : column.decimals);
}

bool ListReport::needsLandscape() const {
  // Sections are measured one by one, and a single wide one turns the report. The upright width is
  // 595 - 72 = 523: four text and two money columns need 520 and fit, while one more number column
  // makes 565.
  for (const ListSection& section : sections) {
    double width = 0;
    for (const ListColumn& column : section.columns) width += listReportMinWidth(column.kind);
    if (width > kListReportUprightWidth) return true;
  }
  return false;
}

QByteArray ListReport::csvBytes() const {
  CsvWriter csv;
  for (qsizetype s = 0; s < sections.size(); ++s) {
    const ListSection& section = sections.at(s);
    if (s > 0) csv.addBlankLine();
    if (!section.heading.isEmpty()) csv.addRecord({section.heading});
    QStringList titles;
    for (const ListColumn& column : section.columns) titles << column.title;
    csv.addRecord(titles);
    const auto line = [&](const QList<ListValue>& cells) {
      QStringList fields;
      for (qsizetype c = 0; c < section.columns.size(); ++c) {
        // A short row is filled up with default values and surplus cells are dropped, so each
        // record has as many fields as there are titles.
        fields << fileText(section.columns.at(c), c < cells.size() ? cells.at(c) : ListValue());
      }
      csv.addRecord(fields);
    };
    for (const QList<ListValue>& row : section.rows) line(row);
    if (!section.totals.isEmpty()) line(section.totals);
  }
  return csv.bytes();
}

// Of the cells only those holding text are scanned; dates and numbers are passed over. The early
// return, checked before each row, ends the whole scan and not just the section.
void ListReport::scan(ScriptScan& scripts) const {
  for (const QString& t : {title, businessName, branchName, notes}) scripts.scan(t);
  for (const auto& [label, value] : filters) {
    scripts.scan(label);
    scripts.scan(value);
  }
  for (const ListSection& section : sections) {
    scripts.scan(section.heading);
    for (const ListColumn& column : section.columns) scripts.scan(column.title);
    for (const QList<ListValue>& row : section.rows) {
      if (scripts.done()) return;
      for (const ListValue& cell : row) {
        if (const auto* text = std::get_if<QString>(&cell)) scripts.scan(*text);
      }
    }
    for (const ListValue& cell : section.totals) {
      if (const auto* text = std::get_if<QString>(&cell)) scripts.scan(*text);
    }
  }
}
