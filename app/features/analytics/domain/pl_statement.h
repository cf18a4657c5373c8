#pragma once

// The profit-and-loss statement and the status breakdowns as plain rows: what
// each line says, its amount, its colour's meaning and where a tap leads, for
// the report's summary, the user's gates and the tab's dates. The cards only
// draw these rows.

#include "features/analytics/data/models/pl_overview_model.h"

#include <QList>
#include <QString>

namespace PLStatement {

// What a line's colour stands for (the cards give each its shade).
enum class Ink {
  text,         // the text colour
  income,       // the income heading (green)
  invoice,      // invoice and repair revenue, the summary's income dot (blue)
  brand,        // the point-of-sale revenue and the revenue band (the brand blue)
  refund,       // refunds and expenses (red)
  expenses,     // the expense heading and band (deep orange)
  received,     // green
  outstanding,  // amber
  productCost,  // deep orange-brown
  outsourced,   // purple
  partial,      // yellow amber
  voided,       // grey
};

// Which sources the user may see (the permission and module gates).
struct Gates {
  bool invoices = false;
  bool pos = false;
  bool modulePos = false;         // the business's point-of-sale module (the statement)
  bool modulePosGranted = false;  // "module_pos" asked of the permission gate (the breakdowns)
  bool repairs = false;
  bool quotations = false;
  friend bool operator==(const Gates&, const Gates&) = default;
};

struct Row {
  enum class Kind { heading, line, band, divider, pair };
  Kind kind = Kind::line;
  QString label;
  double amount = 0;
  Ink ink = Ink::text;
  QString link;  // empty: not a link
  QString hint;  // empty: no tooltip
  friend bool operator==(const Row&, const Row&) = default;
};

// The expense total: expenses, product cost and outsourced cost as stored.
[[nodiscard]] double expenseTotal(const PLSummaryModel& summary);
// The statement's rows in their order, the cost lines shown negative; the
// revenue lines by their gates or their revenue, refunds when not 0, the
// outsourced cost only above 0. D1 and D2 go into the links unchanged.
[[nodiscard]] QList<Row> statementRows(const PLSummaryModel& summary, const Gates& gates, const QString& dateFrom,
                                       const QString& dateTo);
// Statement and net panel side by side from this width.
inline constexpr int kStatementSideBySide = 700;
// The verdict of the net panel: profit (0 included) or loss.
[[nodiscard]] bool isProfit(double netProfit);
[[nodiscard]] QString verdict(double netProfit);

struct BlockRow {
  QString label;
  QString value;
  Ink ink = Ink::text;
  QString link;
  friend bool operator==(const BlockRow&, const BlockRow&) = default;
};

struct Block {
  QString title;
  QList<BlockRow> rows;  // the first is the total
  friend bool operator==(const Block&, const Block&) = default;
};

// The status blocks the gates allow, in order: point of sale ("pos" or a
// granted "module_pos"), invoices, repairs, the quotation pipeline.
[[nodiscard]] QList<Block> breakdownBlocks(const PLOverviewModel& overview, const Gates& gates,
                                           const QString& currencySymbol, const QString& dateFrom,
                                           const QString& dateTo);
// The blocks stand in one row above this width, else stacked.
inline constexpr int kBreakdownRowFrom = 800;

}  // namespace PLStatement
