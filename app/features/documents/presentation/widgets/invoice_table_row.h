#pragma once

// The wide (table) form of the invoice list: the header band with the number
// column and "Invoice #", "Customer", "Issue Date", "Due Date", "Status",
// "Amount", and each invoice as one card of the card table. Rows are painted
// (the list is model/view), lined up with the header by the same flexes.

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
  static constexpr int kHeight = 64;  // the card
  static constexpr int kGap = 8;      // below each card

  // The texts of one row, in column order.
  struct Cells {
    QString number;     // "DRAFT" without one
    QString customer;   // "Unnamed Client" without any contact
    QString issueDate;  // "dd MMM yyyy" or "-"
    QString dueDate;
    QString badge;  // "PAID", "PARTIAL", "UNPAID" or "VOID"
    QColor badgeColor;
    QString amount;       // compact from a million up
    QString balanceLine;  // "Bal: ..." for a partially paid invoice, else empty
  };
  [[nodiscard]] static Cells cellsOf(const InvoiceModel& invoice, bool isDark, const QString& symbol);
  [[nodiscard]] static QColor badgeColor(const InvoiceModel& invoice, bool isDark);

  // Paints the row card into rect (the gap below it left empty).
  static void paint(QPainter& painter, const QRect& rect, const InvoiceModel& invoice, const InvoiceRowPaint& how);
};

// The look the invoice list screen draws its wide form with.
[[nodiscard]] std::shared_ptr<const InvoiceTableLook> invoiceTableLook();
