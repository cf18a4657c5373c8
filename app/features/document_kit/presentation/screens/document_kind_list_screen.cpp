/*
 * Joins the shared document list to one kind's holder and to the business currency. The
 * constructor subscribes to both providers, and a change in either schedules a render of the base
 * list, which reads its data back through the holder's functions. The texts and chips come from
 * the kind's spec by way of textsOf(), so they can be made before the screen exists.
 */
#include "features/document_kit/presentation/screens/document_kind_list_screen.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/config/api_config.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/shown_watch.h"

// The spec and the container are kept by reference and must outlive the screen; the holder's
// functions are moved in.
DocumentKindListScreen::DocumentKindListScreen(ProviderContainer& container, AppRouter& router,
                                               const DocumentKindSpec& spec, DocumentListTexts texts,
                                               DocumentListHolder holder, const ProviderBase& list, QString dateFrom,
                                               QString dateTo, QString statusFilter, QWidget* parent)
    : DocumentListScreen(router, std::move(texts), AppTheme::isDark(container.read(themeProvider).state()),
                         std::move(dateFrom), std::move(dateTo), std::move(statusFilter), parent),
      m_container(container),
      m_spec(spec),
      m_holder(std::move(holder)) {
  // A plural of "Invoices" gives the name "invoicesScreen".
  setObjectName(QString::fromLatin1(spec.plural).toLower() + QStringLiteral("Screen"));
  // Watching the list keeps it alive for as long as the screen shows.
  m_list = container.listen(list, [this] { scheduleRender(true); });
  // A document changed elsewhere is read when the list is next shown, not while
  // pages lie over it.
  watchShown(this, container, list);
  // The currency symbol comes from the business, so amounts have to be drawn again when it loads
  // or changes.
  m_business = container.listen(businessProvider, [this] { scheduleRender(true); });
}

DocumentKindListScreen::~DocumentKindListScreen() = default;

DocumentListTexts DocumentKindListScreen::textsOf(const DocumentKindSpec& spec) {
  const QString plural = QString::fromLatin1(spec.plural);
  DocumentListTexts t;
  t.prefix = spec.lower();
  t.plural = plural.toLower();
  t.title = plural;
  t.searchHint = QStringLiteral("Search by ") + spec.lower() + QStringLiteral(" number, customer, phone...");
  t.loadFailed = QStringLiteral("Failed to load ") + plural.toLower();
  t.emptyTitle = QString::fromLatin1(spec.listEmptyTitle);
  t.emptyLine = QString::fromLatin1(spec.listEmptyLine);
  // The chips are label and key pairs, and "All" has an empty key. The order matters on screen:
  // "All", the statuses, then the kind's own filters.
  t.statusChips = {{QStringLiteral("All"), QString()}};
  t.statusChips << spec.statusChips();
  for (const DocumentListFilter& f : spec.listFilters) {
    t.statusChips.append({QString::fromLatin1(f.label), QString::fromLatin1(f.key)});
  }
  return t;
}

QString DocumentKindListScreen::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  // Until a business is loaded the symbol is that of LKR; the subscription to the business
  // provider then brings the real one.
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

QString DocumentKindListScreen::documentLocation(const QString& id) const {
  // The id is one encoded segment: an id never opens another route.
  return QString::fromLatin1(m_spec.detailRoute) + ApiConfig::segment(id);
}
