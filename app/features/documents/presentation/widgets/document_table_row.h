#pragma once

// One row of the documents' wide tables (invoices, quotations): a card of the
// card table with the row number, the number, the customer, two dates, the
// status pill and the amount (with an optional line under it), in the columns
// of the header above it (the same flexes: 2, 3, 2, 2, 2, 2).

#include "core/widgets/app_card_table.h"
#include "shared/widgets/document_table_look.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace DocumentTableRow {

constexpr int kHeight = 64;  // the card
constexpr int kGap = 8;      // below each card
constexpr double kMillion = 1000000.0;

// The texts of one row, in column order.
struct Cells {
  QString number;     // "DRAFT" without one
  QString customer;   // "Unnamed Client" without any contact
  QString firstDate;  // "dd MMM yyyy" or "-"
  QString secondDate;
  QString badge;
  QColor badgeColor;
  QString amount;     // compact from a million up
  QString underLine;  // a second line under the amount, or empty
};

// The header's columns: the number, "Customer", the two dates, "Status" and
// "Amount" (right-aligned).
[[nodiscard]] QList<AppCardTableColumn> columns(const QString& numberTitle, const QString& secondDateTitle);
// A date as "dd MMM yyyy" in the device's time, "-" without one.
[[nodiscard]] QString day(const std::optional<QDateTime>& time);
// The full amount of a total shortened to millions, else empty.
[[nodiscard]] QString amountTip(double amount, const QString& symbol);
// Paints the row card into rect (the gap below it left empty).
void paint(QPainter& painter, const QRect& rect, const Cells& cells, const DocumentRowPaint& how);

}  // namespace DocumentTableRow
