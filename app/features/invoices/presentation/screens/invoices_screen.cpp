#include "features/invoices/presentation/screens/invoices_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/widgets/invoice_list_model.h"

#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"

namespace {

DocumentListTexts invoiceTexts() {
  DocumentListTexts t;
  t.prefix = QStringLiteral("invoice");
  t.plural = QStringLiteral("invoices");
  t.title = QStringLiteral("Invoices");
  t.searchHint = QStringLiteral("Search by invoice number, customer, phone...");
  t.loadFailed = QStringLiteral("Failed to load invoices");
  t.emptyTitle = QStringLiteral("No invoices yet");
  t.emptyLine = QStringLiteral("Tap \"New Invoice\" to create your first invoice");
  t.statusChips = {{QStringLiteral("All"), QString()}};
  t.statusChips << StatusLooks::chips<InvoicePaymentStatus>();
  // Two filters beside the payment statuses: returned and deactivated invoices.
  t.statusChips.append({QStringLiteral("Returned"), QStringLiteral("returned")});
  t.statusChips.append({QStringLiteral("Deactivated"), QStringLiteral("deactivated")});
  // A filter such as "paid,partially_paid" from a link selects both chips.
  t.chipsMatchEachStatus = true;
  return t;
}

}  // namespace

InvoicesScreen::InvoicesScreen(ProviderContainer& container, AppRouter& router,
                               std::shared_ptr<const InvoiceTableLook> table, QString dateFrom, QString dateTo,
                               QString statusFilter, QWidget* parent)
    : DocumentListScreen(router, invoiceTexts(), AppTheme::isDark(container.read(themeProvider).state()),
                         std::move(dateFrom), std::move(dateTo), std::move(statusFilter), parent),
      m_container(container) {
  setObjectName(QStringLiteral("invoicesScreen"));
  // Watching the list keeps it alive for as long as the screen shows.
  m_invoices = container.listen(invoiceProvider, [this] { scheduleRender(true); });
  m_business = container.listen(businessProvider, [this] { scheduleRender(true); });
  m_rows = new InvoiceListModel(this);
  QWidget* header = table->buildHeader(isDarkTheme(), nullptr);
  finishSetUp(m_rows, new InvoiceRowDelegate(std::move(table), this), header,
              container.read(invoiceProvider).state().searchQuery);
}

InvoicesScreen::~InvoicesScreen() = default;

const PagedListFields& InvoicesScreen::listFields() const { return m_container.read(invoiceProvider).state(); }

int InvoicesScreen::loadedCount() const { return int(m_container.read(invoiceProvider).state().invoices.size()); }

QCoro::Task<> InvoicesScreen::applyListFilters(PagedListFilters filters) {
  InvoiceFilters f;
  static_cast<PagedListFilters&>(f) = std::move(filters);
  return m_container.read(invoiceProvider).applyFilters(std::move(f));
}

QCoro::Task<> InvoicesScreen::clearListFilters() { return m_container.read(invoiceProvider).clearFilters(); }

QCoro::Task<> InvoicesScreen::fetchFirstPage() { return m_container.read(invoiceProvider).fetchInvoices(); }

QCoro::Task<> InvoicesScreen::fetchNextPage() { return m_container.read(invoiceProvider).fetchNextInvoices(); }

QString InvoicesScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

QString InvoicesScreen::statusLabel(const QString& key) const { return InvoiceListText::statusLabel(key); }

QString InvoicesScreen::summaryFor(const QString& symbol) const {
  return InvoiceListText::summary(m_container.read(invoiceProvider).state(), symbol);
}

void InvoicesScreen::syncRows() {
  const InvoiceState& s = m_container.read(invoiceProvider).state();
  m_rows->setInvoices(s.invoices, s.hasMore);
}

void InvoicesScreen::openRow(int row) {
  const InvoiceModel invoice = m_rows->invoiceAt(row);
  // The id is one encoded segment: an id never opens another route.
  pushThenReload(QStringLiteral("/invoices/") + ApiConfig::segment(invoice.id), std::any(invoice));
}

QStringList InvoicesScreen::shownIds() const {
  QStringList ids;
  for (int i = 0; i < m_rows->invoiceCount(); ++i) ids << m_rows->invoiceAt(i).id;
  return ids;
}
