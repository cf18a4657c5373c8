#include "features/invoices/presentation/providers/invoice_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/theme/status_look.h"

namespace {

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
  s.statusChips = {{QStringLiteral("All"), QString()}};
  for (const auto& [label, value] : StatusLooks::chipsOf({InvoicePaymentStatus::paid, InvoicePaymentStatus::unpaid})) {
    s.statusChips.append({label, value});
  }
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
  e.pillText = inv.paymentStatus.wire().toUpper();
  e.pillColor = StatusLooks::color(StatusLooks::of(inv.paymentStatus).role, false);
  e.amount = inv.grandTotal;
  e.paidAmount = inv.paidAmount;
  e.balanceAmount = inv.balanceAmount;
  e.status = inv.paymentStatus.wire();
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
