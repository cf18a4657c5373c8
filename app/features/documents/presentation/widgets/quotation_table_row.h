#pragma once

// The wide (table) form of the quotation list: the header band with the number
// column and "Quotation #", "Customer", "Issue Date", "Expiry Date", "Status",
// "Amount", and each quotation as one card of the card table, lined up with the
// header by the same flexes as the invoice table.

#include "features/documents/presentation/widgets/document_table_row.h"
#include "features/quotations/data/models/quotation_model.h"
#include "features/quotations/presentation/utils/quotation_table_look.h"

#include "core/widgets/app_card_table.h"

#include <memory>

class QuotationTableHeader : public AppCardTableHeader {
  Q_OBJECT

 public:
  explicit QuotationTableHeader(bool isDark, QWidget* parent = nullptr);
  [[nodiscard]] static QList<AppCardTableColumn> quotationColumns();
};

class QuotationTableRow {
 public:
  static constexpr int kHeight = DocumentTableRow::kHeight;  // the card
  static constexpr int kGap = DocumentTableRow::kGap;        // below each card

  // The texts of one row, in column order: the expiry date second, the status
  // upper-cased (or "VOID") and no line under the amount.
  [[nodiscard]] static DocumentTableRow::Cells cellsOf(const QuotationModel& quotation, bool isDark,
                                                       const QString& symbol);
  // Paints the row card into rect (the gap below it left empty).
  static void paint(QPainter& painter, const QRect& rect, const QuotationModel& quotation, const DocumentRowPaint& how);
};

// The look the quotation list screen draws its wide form with.
[[nodiscard]] std::shared_ptr<const QuotationTableLook> quotationTableLook();
