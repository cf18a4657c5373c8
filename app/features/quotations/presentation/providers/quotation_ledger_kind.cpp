#include "features/quotations/presentation/providers/quotation_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/theme/status_look.h"

namespace {

LedgerKindSpec quotationLedgerSpec() {
  LedgerKindSpec s;
  s.key = QStringLiteral("quotations");
  s.permission = QStringLiteral("quotations");
  s.page = LedgerPageKind::document;
  s.tabName = QStringLiteral("Quotations");
  s.tabIcon = LineIcon::listBullet;
  s.detailRoute = QStringLiteral("/quotations/");
  s.emptyIcon = LineIcon::listBullet;
  s.searchHint = QStringLiteral("Search Quotations by ID, notes, products...");
  // The page names its drafts chip in the plural.
  s.statusChips = {
      {QStringLiteral("All"), QString()},
      {QStringLiteral("Drafts"), WireStatus<QuotationDocumentStatus>::spelling(QuotationDocumentStatus::draft)}};
  for (const auto& [label, value] :
       StatusLooks::chipsOf({QuotationDocumentStatus::sent, QuotationDocumentStatus::accepted})) {
    s.statusChips.append({label, value});
  }
  s.emptyFiltered = QStringLiteral("No matching quotations found");
  s.emptyAll = QStringLiteral("No Quotations created yet");
  s.revealStep = 5;
  return s;
}

LedgerEntry entryOf(const QuotationModel& q) {
  LedgerEntry e;
  e.id = q.id;
  e.customerId = q.customerId.value_or(QString());
  e.title = q.quotationNumber.isEmpty() ? QStringLiteral("Draft Quotation") : q.quotationNumber;
  e.subtitle = QStringLiteral("Expiry Date: ") + LedgerDates::day(q.expiryDate);
  e.note = q.notes.value_or(QString());
  e.pillText = q.status.wire().toUpper();
  e.pillColor = StatusLooks::color(StatusLooks::of(q.status).role, false);
  e.amount = q.grandTotal;
  e.status = q.status.wire();
  e.filterDate = q.issueDate;
  e.searchTexts << q.quotationNumber << q.notes.value_or(QString());
  for (const DocumentItemModel& line : q.items) e.searchTexts << line.title;
  e.record = q;
  return e;
}

QList<LedgerEntry> entriesOf(const QuotationState& state) {
  QList<LedgerEntry> out;
  for (const QuotationModel& q : state.quotations) out.append(entryOf(q));
  return out;
}

}  // namespace

void registerQuotationLedgerKind(CustomerLedgerRegistry& registry) {
  registry.registerKind(QStringLiteral("quotations"), [](ProviderContainer& container) {
    static const LedgerKindSpec spec = quotationLedgerSpec();
    return std::make_shared<PagedListLedgerKind<QuotationNotifier, QuotationFilters>>(
        container, quotationProvider, spec, &entriesOf, &QuotationNotifier::fetchQuotations);
  });
}
