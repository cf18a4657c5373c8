/*
 * Fits invoices to the shared document table. The list works through the look object, which
 * creates the header, gives the row height and passes painting on. For each painted row the
 * invoice is first turned into plain texts and a badge colour, and the shared painter draws those.
 * No result is cached, so a changed invoice shows at its next paint.
 */
#include "features/documents/presentation/widgets/invoice_table_row.h"

#include "core/theme/document_colors.h"
#include "core/utils/currency_utils.h"

namespace {

class DocumentsInvoiceTable final : public InvoiceTableLook {
 public:
  QWidget* buildHeader(bool isDark, QWidget* parent) const override { return new InvoiceTableHeader(isDark, parent); }
  // The gap counts as part of the row, 64 + 8 = 72, since the painter leaves it empty inside the
  // rect it is given.
  int rowHeight() const override { return InvoiceTableRow::kHeight + InvoiceTableRow::kGap; }
  void paintRow(QPainter& p, const QRect& rect, const InvoiceModel& invoice,
                const InvoiceRowPaint& how) const override {
    InvoiceTableRow::paint(p, rect, invoice, how);
  }
  QString amountTip(const InvoiceModel& invoice, const QString& symbol) const override {
    return DocumentTableRow::amountTip(invoice.grandTotal, symbol);
  }
};

}  // namespace

// The columns come from a static method, so they can be built before the base class is
// constructed.
InvoiceTableHeader::InvoiceTableHeader(bool isDark, QWidget* parent)
    : AppCardTableHeader(invoiceColumns(), isDark, 0, parent) {
  setObjectName(QStringLiteral("invoiceTableHeader"));
}

QList<AppCardTableColumn> InvoiceTableHeader::invoiceColumns() {
  return DocumentTableRow::columns(QStringLiteral("Invoice #"), QStringLiteral("Due Date"));
}

// The amount is shortened here, so the tip has to start from the invoice's own total and not from
// these texts. The under line stays empty unless the invoice is part-paid, and that emptiness is
// what makes the painter centre the amount alone.
InvoiceTableRow::Cells InvoiceTableRow::cellsOf(const InvoiceModel& inv, bool isDark, const QString& symbol) {
  Cells c;
  c.number = inv.invoiceNumber.isEmpty() ? QStringLiteral("DRAFT") : inv.invoiceNumber;
  c.customer = inv.customerDisplayName();
  c.firstDate = DocumentTableRow::day(inv.issueDate);
  c.secondDate = DocumentTableRow::day(inv.dueDate);
  c.badge = inv.statusBadge();
  c.badgeColor = StatusLooks::color(inv.shownStatus().role, isDark);
  c.amount = CurrencyNumExt::toCompactCurrencyDisplay(inv.grandTotal, symbol);
  // Exactly the stored word: the balance line belongs to a part-paid invoice.
  if (inv.paymentStatus == QLatin1String("partially_paid")) {
    c.underLine = QStringLiteral("Bal: ") + CurrencyNumExt::toCurrencyDisplay(inv.balanceAmount, symbol);
  }
  return c;
}

void InvoiceTableRow::paint(QPainter& p, const QRect& rect, const InvoiceModel& inv, const InvoiceRowPaint& how) {
  DocumentTableRow::paint(p, rect, cellsOf(inv, how.isDark, how.symbol), how);
}

std::shared_ptr<const InvoiceTableLook> invoiceTableLook() {
  static const auto look = std::make_shared<const DocumentsInvoiceTable>();
  return look;
}
