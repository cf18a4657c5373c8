/*
 * Plugs invoices into the customer ledger: it describes the tab, converts each invoice to a ledger
 * entry and registers a factory under "invoices". The factory ties the shared invoice provider,
 * its filters and its first-page fetch to that description, so the tab runs on the same notifier
 * type as the invoice list.
 */
#include "features/invoices/presentation/providers/invoice_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/document_kit/presentation/utils/document_ledger.h"
#include "features/invoices/presentation/providers/invoice_provider.h"

#include "core/theme/status_look.h"

namespace {

LedgerKindSpec invoiceLedgerSpec() {
  QList<LedgerChip> chips = {{QStringLiteral("All"), QString()}};
  // Only paid and unpaid get a chip of their own; a part-paid invoice has none.
  for (const auto& [label, value] : StatusLooks::chipsOf({InvoicePaymentStatus::paid, InvoicePaymentStatus::unpaid})) {
    chips.append({label, value});
  }
  return DocumentLedger::spec(documentKindSpec(DocumentKind::invoice), LineIcon::document, std::move(chips),
                              QStringLiteral("No Invoices issued yet"));
}

// A deactivated invoice reads "VOID", as in the invoice list, and is under no
// payment chip.
LedgerEntry invoiceLedgerEntry(const InvoiceModel& inv) {
  // The values are positional, so their order must match the entry's fields. The wire status and
  // the shown look are chosen together: an active unpaid invoice passes its payment status, an
  // inactive one the wire text of its shown status.
  LedgerEntry e =
      DocumentLedger::entry(documentKindSpec(DocumentKind::invoice),
                            {inv.id, inv.customerId, inv.invoiceNumber,
                             inv.dueDate ? QStringLiteral("Due Date: ") + LedgerDates::day(*inv.dueDate) : QString(),
                             QString(), inv.isActive ? inv.paymentStatus.wire() : inv.shownStatus().wire,
                             inv.shownStatus(), inv.grandTotal, inv.createdAt, inv.notes, inv.items, inv});
  e.paidAmount = inv.paidAmount;
  e.balanceAmount = inv.balanceAmount;
  return e;
}

}  // namespace

void registerInvoiceLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("invoices"), [](ProviderContainer& container) {
    // Built on the factory's first call and reused for later containers, so it must hold nothing
    // that belongs to one container.
    static const LedgerKindSpec spec = invoiceLedgerSpec();
    return std::make_shared<PagedListLedgerKind<InvoiceNotifier, InvoiceFilters>>(
        container, invoiceProvider, spec,
        &DocumentLedger::entriesOf<InvoiceState, &InvoiceState::invoices, &invoiceLedgerEntry>,
        &InvoiceNotifier::fetchInvoices);
  });
}
