#include "features/quotations/presentation/screens/quotations_screen.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/quotations/presentation/providers/quotation_provider.h"
#include "features/quotations/presentation/utils/quotation_list_text.h"
#include "features/quotations/presentation/widgets/quotation_list_model.h"

#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"

namespace {

DocumentListTexts quotationTexts() {
  DocumentListTexts t;
  t.prefix = QStringLiteral("quotation");
  t.plural = QStringLiteral("quotations");
  t.title = QStringLiteral("Quotations");
  t.searchHint = QStringLiteral("Search by quotation number, customer, phone...");
  t.loadFailed = QStringLiteral("Failed to load quotations");
  t.emptyTitle = QStringLiteral("No quotations drafted yet");
  t.emptyLine = QStringLiteral("Tap \"New Quotation\" to draft your first client quotation");
  t.statusChips = {{QStringLiteral("All"), QString()}};
  t.statusChips << StatusLooks::chips<QuotationDocumentStatus>();
  // A filter beside the statuses: deactivated quotations.
  t.statusChips.append({QStringLiteral("Deactivated"), QStringLiteral("deactivated")});
  return t;
}

}  // namespace

QuotationsScreen::QuotationsScreen(ProviderContainer& container, AppRouter& router,
                                   std::shared_ptr<const QuotationTableLook> table, QString dateFrom, QString dateTo,
                                   QString statusFilter, QWidget* parent)
    : DocumentListScreen(router, quotationTexts(), AppTheme::isDark(container.read(themeProvider).state()),
                         std::move(dateFrom), std::move(dateTo), std::move(statusFilter), parent),
      m_container(container) {
  setObjectName(QStringLiteral("quotationsScreen"));
  // Watching the list keeps it alive for as long as the screen shows.
  m_quotations = container.listen(quotationProvider, [this] { scheduleRender(true); });
  m_business = container.listen(businessProvider, [this] { scheduleRender(true); });
  m_rows = new QuotationListModel(this);
  QWidget* header = table->buildHeader(isDarkTheme(), nullptr);
  finishSetUp(m_rows, new QuotationRowDelegate(std::move(table), this), header,
              container.read(quotationProvider).state().searchQuery);
}

QuotationsScreen::~QuotationsScreen() = default;

const PagedListFields& QuotationsScreen::listFields() const { return m_container.read(quotationProvider).state(); }

int QuotationsScreen::loadedCount() const { return int(m_container.read(quotationProvider).state().quotations.size()); }

QCoro::Task<> QuotationsScreen::applyListFilters(PagedListFilters filters) {
  QuotationFilters f;
  static_cast<PagedListFilters&>(f) = std::move(filters);
  return m_container.read(quotationProvider).applyFilters(std::move(f));
}

QCoro::Task<> QuotationsScreen::clearListFilters() { return m_container.read(quotationProvider).clearFilters(); }

QCoro::Task<> QuotationsScreen::fetchFirstPage() { return m_container.read(quotationProvider).fetchQuotations(); }

QCoro::Task<> QuotationsScreen::fetchNextPage() { return m_container.read(quotationProvider).fetchNextQuotations(); }

QString QuotationsScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

QString QuotationsScreen::statusLabel(const QString& key) const { return QuotationListText::statusLabel(key); }

void QuotationsScreen::syncRows() {
  const QuotationState& s = m_container.read(quotationProvider).state();
  m_rows->setRecords(s.quotations, s.hasMore);
}

void QuotationsScreen::openRow(int row) {
  const QuotationModel quotation = m_rows->recordAt(row);
  // The id is one encoded segment: an id never opens another route.
  const QString location = QStringLiteral("/quotations/") + ApiConfig::segment(quotation.id);
  if (isWide()) {
    // A table row opens the quotation on top of the list.
    pushThenReload(location, std::any(quotation));
  } else {
    // A card goes to the quotation in place of the list; nothing is reloaded.
    router().go(location, std::any(quotation));
  }
}

QStringList QuotationsScreen::shownIds() const {
  QStringList ids;
  for (int i = 0; i < m_rows->recordCount(); ++i) ids << m_rows->recordAt(i).id;
  return ids;
}
