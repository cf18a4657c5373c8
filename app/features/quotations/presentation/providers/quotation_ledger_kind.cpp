#include "features/quotations/presentation/providers/quotation_ledger_kind.h"

#include "features/customers/presentation/providers/customer_ledger_provider.h"
#include "features/quotations/presentation/providers/quotation_provider.h"

#include "core/theme/theme_tokens.h"

namespace {

const QColor& kAccepted = Tokens::light().success;
const QColor& kDeclined = Tokens::light().danger;
const QColor& kOther = Tokens::light().warning;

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
  s.statusChips = {{QStringLiteral("All"), QString()},
                   {QStringLiteral("Drafts"), QStringLiteral("draft")},
                   {QStringLiteral("Sent"), QStringLiteral("sent")},
                   {QStringLiteral("Accepted"), QStringLiteral("accepted")}};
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
  e.pillText = q.status.toUpper();
  const QString status = q.status.toLower();
  e.pillColor = status == QLatin1String("accepted")   ? kAccepted
                : status == QLatin1String("declined") ? kDeclined
                                                      : kOther;
  e.amount = q.grandTotal;
  e.status = q.status;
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
