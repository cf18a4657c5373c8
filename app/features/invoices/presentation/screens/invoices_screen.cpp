/*
 * Fits the shared document list to invoices by supplying the provider, the fetch calls, the row
 * model and the texts. The base class drives it: syncRows() copies the provider's state into the
 * row model, and taps and ids are then answered from that model, so they match the rows on screen.
 */
#include "features/invoices/presentation/screens/invoices_screen.h"

#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/routes/app_router.h"

namespace {

DocumentListTexts invoiceListTexts() {
  DocumentListTexts t = DocumentKindListScreen::textsOf(documentKindSpec(DocumentKind::invoice));
  // A filter such as "paid,partially_paid" from a link selects both chips.
  t.chipsMatchEachStatus = true;
  return t;
}

}  // namespace

InvoicesScreen::InvoicesScreen(ProviderContainer& container, AppRouter& router,
                               std::shared_ptr<const InvoiceTableLook> table, QString dateFrom, QString dateTo,
                               QString statusFilter, QWidget* parent)
    : DocumentKindListScreen(
          container, router, documentKindSpec(DocumentKind::invoice), invoiceListTexts(),
          documentListHolder<InvoiceFilters>(container, invoiceProvider, &InvoiceState::invoices,
                                             &InvoiceNotifier::fetchInvoices, &InvoiceNotifier::fetchNextInvoices),
          invoiceProvider, std::move(dateFrom), std::move(dateTo), std::move(statusFilter), parent) {
  // Created before finishSetUp(), because syncRows() and shownIds() use it without a null check.
  m_rows = new InvoiceListModel(this);
  // A statement of its own, as the next one moves `table` into the delegate and leaves it empty.
  QWidget* header = table->buildHeader(isDarkTheme(), nullptr);
  finishSetUp(m_rows, new InvoiceRowDelegate(std::move(table), this), header,
              container.read(invoiceProvider).state().searchQuery);
}

InvoicesScreen::~InvoicesScreen() = default;

QString InvoicesScreen::statusLabel(const QString& key) const { return InvoiceListText::statusLabel(key); }

QString InvoicesScreen::summaryFor(const QString& symbol) const {
  return InvoiceListText::summary(m_container.read(invoiceProvider).state(), symbol);
}

void InvoicesScreen::syncRows() {
  const InvoiceState& s = m_container.read(invoiceProvider).state();
  m_rows->setInvoices(s.invoices, s.hasMore);
}

void InvoicesScreen::openRow(int row) {
  // Held as a copy, since the reload after coming back replaces the rows; the copy also travels
  // with the route as its extra data.
  const InvoiceModel invoice = m_rows->invoiceAt(row);
  pushThenReload(documentLocation(invoice.id), std::any(invoice));
}

QStringList InvoicesScreen::shownIds() const { return m_rows->ids(); }
