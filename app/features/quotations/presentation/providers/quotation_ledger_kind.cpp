/*
 * Registers the "quotations" kind with a customer ledger registry. The registered factory ties the
 * shared quotation list to a ledger kind: quotationLedgerSpec() gives the chips and texts,
 * quotationLedgerEntry() turns each quotation into an entry, and fetchQuotations is the load it
 * calls.
 */
#include "features/quotations/presentation/providers/quotation_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/document_kit/presentation/utils/document_ledger.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/theme/status_look.h"

namespace {

LedgerKindSpec quotationLedgerSpec() {
  // The page names its drafts chip in the plural.
  QList<LedgerChip> chips = {
      {QStringLiteral("All"), QString()},
      {QStringLiteral("Drafts"), WireStatus<QuotationDocumentStatus>::spelling(QuotationDocumentStatus::draft)}};
  // The label and value come from the status looks, so these chips follow the wording used there;
  // "All" carries an empty value instead of a status.
  for (const auto& [label, value] :
       StatusLooks::chipsOf({QuotationDocumentStatus::sent, QuotationDocumentStatus::accepted})) {
    chips.append({label, value});
  }
  LedgerKindSpec s = DocumentLedger::spec(documentKindSpec(DocumentKind::quotation), LineIcon::listBullet,
                                          std::move(chips), QStringLiteral("No Quotations created yet"));
  s.revealStep = 5;
  return s;
}

// The initializer is positional, so its order must match the type DocumentLedger::entry takes.
// Notes go in twice: as plain text, empty when absent, and as the optional itself.
LedgerEntry quotationLedgerEntry(const QuotationModel& q) {
  return DocumentLedger::entry(
      documentKindSpec(DocumentKind::quotation),
      {q.id, q.customerId, q.quotationNumber, QStringLiteral("Expiry Date: ") + LedgerDates::day(q.expiryDate),
       q.notes.value_or(QString()), q.status.wire(), StatusLooks::of(q.status), q.grandTotal, q.issueDate, q.notes,
       q.items, q});
}

}  // namespace

void registerQuotationLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("quotations"), [](ProviderContainer& container) {
    // Built on the first call and kept for the whole run, so kinds made for different containers
    // share one spec.
    static const LedgerKindSpec spec = quotationLedgerSpec();
    return std::make_shared<PagedListLedgerKind<QuotationNotifier, QuotationFilters>>(
        container, quotationProvider, spec,
        &DocumentLedger::entriesOf<QuotationState, &QuotationState::quotations, &quotationLedgerEntry>,
        &QuotationNotifier::fetchQuotations);
  });
}
