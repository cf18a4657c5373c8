/*
 * Lists quotations by joining the shared document list screen to the quotation provider. The base
 * class gets the provider's list and its first-page and next-page fetches; this class supplies the
 * row model, the delegate and what opening a row does. syncRows copies the provider's state into
 * m_rows, from which openRow and shownIds then read.
 */
#include "features/quotations/presentation/screens/quotations_screen.h"

#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/utils/quotation_list_text.h"
#include "features/quotations/presentation/widgets/quotation_list_model.h"

#include "core/routes/app_router.h"

QuotationsScreen::QuotationsScreen(ProviderContainer& container, AppRouter& router,
                                   std::shared_ptr<const QuotationTableLook> table, QString dateFrom, QString dateTo,
                                   QString statusFilter, QWidget* parent)
    : DocumentKindListScreen(container, router, documentKindSpec(DocumentKind::quotation),
                             DocumentKindListScreen::textsOf(documentKindSpec(DocumentKind::quotation)),
                             documentListHolder<QuotationFilters>(
                                 container, quotationProvider, &QuotationState::quotations,
                                 &QuotationNotifier::fetchQuotations, &QuotationNotifier::fetchNextQuotations),
                             quotationProvider, std::move(dateFrom), std::move(dateTo), std::move(statusFilter),
                             parent) {
  m_rows = new QuotationListModel(this);
  // The header must be built first, because the next statement moves the table look into the
  // delegate.
  QWidget* header = table->buildHeader(isDarkTheme(), nullptr);
  // The search text still held by the provider is handed over, so the page starts with the search
  // already in force.
  finishSetUp(m_rows, new QuotationRowDelegate(std::move(table), this), header,
              container.read(quotationProvider).state().searchQuery);
}

QuotationsScreen::~QuotationsScreen() = default;

QString QuotationsScreen::statusLabel(const QString& key) const { return QuotationListText::statusLabel(key); }

void QuotationsScreen::syncRows() {
  const QuotationState& s = m_container.read(quotationProvider).state();
  m_rows->setRecords(s.quotations, s.hasMore);
}

void QuotationsScreen::openRow(int row) {
  // A copy of the row's record, so it does not depend on the row model while the page changes.
  const QuotationModel quotation = m_rows->recordAt(row);
  const QString location = documentLocation(quotation.id);
  if (isWide()) {
    // A table row opens the quotation on top of the list.
    pushThenReload(location, std::any(quotation));
  } else {
    // A card goes to the quotation in place of the list; nothing is reloaded.
    router().go(location, std::any(quotation));
  }
}

QStringList QuotationsScreen::shownIds() const { return m_rows->ids(); }
