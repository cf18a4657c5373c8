#pragma once

// A list people take away, as PDF and as CSV: a title, the business and the
// branch it is of, a summary of the filters that chose its rows, and one or
// more tables (a heading, typed columns, rows, a totals row). The PDF repeats
// the business, the title and each table's column titles on every page, ends
// each page with "Page N of M", and turns the page sideways when the columns
// need the width; it is made by the document generator as the kind
// PdfKinds::listReport, on the render worker, so the window stays responsive
// over thousands of rows. The CSV holds the tables alone, numbers and amounts
// locale-free ("1234.50") and dates as "yyyy-MM-dd".
//
//   ListReport report;
//   report.title = QStringLiteral("Repair Jobs");
//   ListSection& jobs = report.sections.emplace_back();
//   jobs.columns = {ListColumn(QStringLiteral("Job"), ListColumnKind::text),
//                   ListColumn(QStringLiteral("Total"), ListColumnKind::money)};
//   jobs.rows.append({QStringLiteral("REP-7"), 3450.0});
//   co_await generator.generate(PdfKinds::listReport, business, report);  // PDF bytes
//   report.csvBytes();                                                     // CSV bytes

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <utility>
#include <variant>

struct ScriptScan;

enum class ListColumnKind { text, number, money, date, status };

struct ListColumn {
  ListColumn() {}
  ListColumn(QString columnTitle, ListColumnKind columnKind, double widthShare = 1.0)
      : title(std::move(columnTitle)), kind(columnKind), share(widthShare) {}
  QString title;
  ListColumnKind kind = ListColumnKind::text;
  // The column's share of the table's width.
  double share = 1.0;
  // Number columns: the decimals shown and written.
  int decimals = 0;
  // Money columns: a "+" before an amount above zero (differences, variances).
  bool signedAmount = false;
};

// A cell: nothing, a text (shown as it stands in any column), a number or an
// amount, or a date.
using ListValue = std::variant<std::monostate, QString, double, QDate>;

struct ListSection {
  ListSection() {}
  QString heading;  // empty: none
  QList<ListColumn> columns;
  QList<QList<ListValue>> rows;
  QList<ListValue> totals;  // empty: no totals row
};

struct ListReport {
  ListReport() {}
  QString title;
  QString businessName;
  QString branchName;
  QString currencySymbol = QStringLiteral("Rs.");
  // The filter summary under the title, one "label: value" line each.
  QList<std::pair<QString, QString>> filters;
  QList<ListSection> sections;
  // A closing paragraph under "Notes"; empty: none.
  QString notes;

  // A cell as the PDF shows it: "Rs. 1,234.50", "+Rs. 25.00", "1,250", "07 May 2025".
  [[nodiscard]] QString shownText(const ListColumn& column, const ListValue& value) const;
  // A cell as the CSV holds it: "1234.50", "1250", "2025-05-07".
  [[nodiscard]] static QString fileText(const ListColumn& column, const ListValue& value);
  // The columns of some table need more than the width of an upright page.
  [[nodiscard]] bool needsLandscape() const;
  // The CSV file: per table, its heading (when it has one), its column titles,
  // rows and totals; a blank line between tables.
  [[nodiscard]] QByteArray csvBytes() const;
  // The texts it prints, for their scripts.
  void scan(ScriptScan& scripts) const;
};
