/*
 * Fits quotations to the shared document table. The look object creates the header, sets the row
 * height and hands each row to the painter, which first turns the quotation into texts and a badge
 * colour. The wording of number, client and badge comes from the quotation list's own text
 * helpers.
 */
#include "features/documents/presentation/widgets/quotation_table_row.h"

#include "features/quotations/presentation/utils/quotation_list_text.h"

#include "core/utils/currency_utils.h"

namespace {

class DocumentsQuotationTable final : public QuotationTableLook {
 public:
  QWidget* buildHeader(bool isDark, QWidget* parent) const override { return new QuotationTableHeader(isDark, parent); }
  int rowHeight() const override { return QuotationTableRow::kHeight + QuotationTableRow::kGap; }
  void paintRow(QPainter& p, const QRect& rect, const QuotationModel& quotation,
                const DocumentRowPaint& how) const override {
    QuotationTableRow::paint(p, rect, quotation, how);
  }
  QString amountTip(const QuotationModel& quotation, const QString& symbol) const override {
    return DocumentTableRow::amountTip(quotation.grandTotal, symbol);
  }
};

}  // namespace

QuotationTableHeader::QuotationTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(quotationColumns(), isDark, 0, parent) {
  setObjectName(QStringLiteral("quotationTableHeader"));
}

QList<AppCardTableColumn> QuotationTableHeader::quotationColumns() {
  return DocumentTableRow::columns(QStringLiteral("Quotation #"), QStringLiteral("Expiry Date"));
}

// The under line is left at its empty default, so the painter takes its single-line branch for the
// amount.
DocumentTableRow::Cells QuotationTableRow::cellsOf(const QuotationModel& q, bool isDark, const QString& symbol) {
  DocumentTableRow::Cells c;
  c.number = QuotationListText::number(q);
  c.customer = QuotationListText::client(q);
  c.firstDate = DocumentTableRow::day(q.issueDate);
  c.secondDate = DocumentTableRow::day(q.expiryDate);
  c.badge = QuotationListText::badge(q);
  // The colour depends on the theme, so isDark must be the value the row is painted with; paint
  // passes both on from the same struct.
  c.badgeColor = StatusLooks::color(q.shownStatus().role, isDark);
  c.amount = CurrencyNumExt::toCompactCurrencyDisplay(q.grandTotal, symbol);
  return c;
}

// Runs the whole conversion on every repaint of the row, so work added to cellsOf is paid for
// while scrolling.
void QuotationTableRow::paint(QPainter& p, const QRect& rect, const QuotationModel& q, const DocumentRowPaint& how) {
  DocumentTableRow::paint(p, rect, cellsOf(q, how.isDark, how.symbol), how);
}

// Every caller shares one look, created on first use. That works because it has no fields of its
// own here; per-list state would show up in all lists.
std::shared_ptr<const QuotationTableLook> quotationTableLook() {
  static const auto look = std::make_shared<const DocumentsQuotationTable>();
  return look;
}
