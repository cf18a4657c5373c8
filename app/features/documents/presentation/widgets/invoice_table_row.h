#pragma once

// The wide (table) form of the invoice list: the header band with the number
// column and "Invoice #", "Customer", "Issue Date", "Due Date", "Status",
// "Amount", and each invoice as one card of the card table. Rows are painted
// (the list is model/view), lined up with the header by the same flexes.

#include "features/documents/presentation/widgets/document_table_row.h"
#include "features/invoices/data/models/invoice_model.h"
#include "features/invoices/presentation/utils/invoice_table_look.h"

#include "core/widgets/app_card_table.h"

#include <QColor>
#include <QString>

#include <memory>

class InvoiceTableHeader : public AppCardTableHeader {
  Q_OBJECT

 public:
  explicit InvoiceTableHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static QList<AppCardTableColumn> invoiceColumns();
};

class InvoiceTableRow {
 public:
  static constexpr int kHeight = DocumentTableRow::kHeight;  // the card
  static constexpr int kGap = DocumentTableRow::kGap;        // below each card

  // The texts of one row, in column order: the due date second, "PAID",
  // "PARTIAL", "UNPAID" or "VOID", and "Bal: ..." under a partly paid total.
  using Cells = DocumentTableRow::Cells;
  [[nodiscard]] static Cells cellsOf(const InvoiceModel& invoice, bool isDark, const QString& symbol);

  // Paints the row card into rect (the gap below it left empty).
  static void paint(QPainter& painter, const QRect& rect, const InvoiceModel& invoice, const InvoiceRowPaint& how);
};

// The look the invoice list screen draws its wide form with.
[[nodiscard]] std::shared_ptr<const InvoiceTableLook> invoiceTableLook();
