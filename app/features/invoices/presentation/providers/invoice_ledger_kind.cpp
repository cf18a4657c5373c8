#include "features/invoices/presentation/providers/invoice_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/theme/accent_colors.h"
#include "core/theme/theme_tokens.h"

namespace {

const QColor& kPaid = Tokens::light().success;
const QColor& kUnpaid = Tokens::light().danger;
const QColor& kOther = AccentColors::kBrandLight;

LedgerKindSpec invoiceLedgerSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("invoices");
  s.permission = QStringLiteral("invoices");
  s.page = LedgerPageKind::document;
  s.tabName = QStringLiteral("Invoices");
  s.tabIcon = LineIcon::document;
  s.detailRoute = QStringLiteral("/invoices/");
  s.emptyIcon = LineIcon::document;
  s.searchHint = QStringLiteral("Search Invoices by ID, notes, products...");
  s.statusChips = {{QStringLiteral("All"), QString()},
                   {QStringLiteral("Paid"), QStringLiteral("paid")},
                   {QStringLiteral("Unpaid"), QStringLiteral("unpaid")}};
  s.emptyFiltered = QStringLiteral("No matching invoices found");
  s.emptyAll = QStringLiteral("No Invoices issued yet");
  return s;
}

LedgerEntry entryOf(const InvoiceModel& inv) {
  LedgerEntry e;
  e.id = inv.id;
  e.customerId = inv.customerId.value_or(QString());
  e.title = inv.invoiceNumber.isEmpty() ? QStringLiteral("Draft Invoice") : inv.invoiceNumber;
  if (inv.dueDate) e.subtitle = QStringLiteral("Due Date: ") + LedgerDates::day(*inv.dueDate);
  e.pillText = inv.paymentStatus.toUpper();
  e.pillColor = inv.paymentStatus == QLatin1String("paid")     ? kPaid
                : inv.paymentStatus == QLatin1String("unpaid") ? kUnpaid
                                                               : kOther;
  e.amount = inv.grandTotal;
  e.paidAmount = inv.paidAmount;
  e.balanceAmount = inv.balanceAmount;
  e.status = inv.paymentStatus;
  e.filterDate = inv.createdAt;
  e.searchTexts << inv.invoiceNumber << inv.notes.value_or(QString());
  for (const DocumentItemModel& line : inv.items) e.searchTexts << line.title;
  e.record = inv;
  return e;
}

QList<LedgerEntry> entriesOf(const InvoiceState& state) {
  QList<LedgerEntry> out;
  for (const InvoiceModel& inv : state.invoices) out.append(entryOf(inv));
  return out;
}

}  // namespace

void registerInvoiceLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("invoices"), [](ProviderContainer& container) {
    static const LedgerKindSpec spec = invoiceLedgerSpec();
    return std::make_shared<PagedListLedgerKind<InvoiceNotifier, InvoiceFilters>>(
        container, invoiceProvider, spec, &entriesOf, &InvoiceNotifier::fetchInvoices);
  });
}
