/*
 * Connects the shared document list screen to the repair jobs held in the provider container. The
 * base class drives it through the overrides: requests for filters and pages go to the repair
 * provider and return no data. Their results come back as state changes, the subscription
 * schedules a render, and syncRows copies the jobs into the row model. Counts, filters and paging
 * flags are read from the provider's state, not stored here a second time.
 */
#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/repair_list_text.h"
#include "features/repairs/presentation/widgets/repairs_screen/repair_list_model.h"

#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/utils/currency_utils.h"

#include <QListView>

namespace {

// A free function because its result is an argument of the base constructor, when no member of the
// list exists yet. Chips and menu choices come from RepairListText, which also supplies the label
// overrides below.
DocumentListTexts repairListTexts() {
  DocumentListTexts t;
  t.prefix = QStringLiteral("repair");
  t.plural = QStringLiteral("repair jobs");
  t.title = QStringLiteral("Repair Jobs");
  t.searchHint = QStringLiteral("Search by client name or repair number...");
  t.loadFailed = QStringLiteral("Something went wrong.");
  t.emptyTitle = QStringLiteral("No Repair Jobs Found");
  t.emptyLine =
      QStringLiteral("Record customer items received for repair and track their repair status in this section.");
  t.filteredTitle = QStringLiteral("No Repair Jobs Found");
  t.filteredLine = QStringLiteral("Try clearing your filters or changing your search term.");
  t.emptyIcon = LineIcon::wrench;
  t.statusChips = RepairListText::statusChips();
  t.chipsMatchEachStatus = true;
  t.paymentChoices = RepairListText::paymentChoices();
  t.sortChoices = RepairListText::sortChoices();
  t.bannerDatesWithTime = true;
  t.errorInDangerColour = true;
  t.appliesFiltersOnOpen = true;
  return t;
}

}  // namespace

// A filter the route lacks becomes an empty string, so a missing value and an empty one reach the
// base class alike. The payment filter goes last, after the parent, unlike in setFilters.
RepairJobList::RepairJobList(ProviderContainer& container, AppRouter& router, bool isDark, const RepairRouteFilters& f,
                             QWidget* parent)
    : DocumentListScreen(router, repairListTexts(), isDark, f.dateFrom.value_or(QString()),
                         f.dateTo.value_or(QString()), f.statusFilter.value_or(QString()), parent,
                         f.paymentStatusFilter.value_or(QString())),
      m_container(container) {
  setObjectName(QStringLiteral("repairJobList"));
  // Watching the list keeps its holder's changes coming for as long as the list shows.
  m_list = container.listen(repairProvider, [this] { scheduleRender(true); });
  // Amounts are written with the business's currency symbol, so a change of business has to render
  // the rows again.
  m_business = container.listen(businessProvider, [this] { scheduleRender(true); });
  m_rows = new RepairListModel(this);
  // Called from this constructor because the base constructor could not yet reach this class's
  // overrides. The model has to exist by now, and the search text starts from the query already in
  // the shared state.
  finishSetUp(m_rows, new RepairRowDelegate(this), repairTableLook()->buildHeader(isDark, nullptr),
              container.read(repairProvider).state().searchQuery);
  // A card's height follows the lines its width wraps.
  listView()->setResizeMode(QListView::Adjust);
}

RepairJobList::~RepairJobList() = default;

// All four values are passed on each call; one missing from the new query goes in as an empty
// string, not as "keep the old one".
void RepairJobList::setRouteFilters(const RepairRouteFilters& f) {
  setFilters(f.dateFrom.value_or(QString()), f.dateTo.value_or(QString()), f.statusFilter.value_or(QString()),
             f.paymentStatusFilter.value_or(QString()));
}

const PagedListFields& RepairJobList::listFields() const { return m_container.read(repairProvider).state(); }

int RepairJobList::loadedCount() const { return int(m_container.read(repairProvider).state().repairs.size()); }

// Moves the general filters into the base part of a RepairFilters; any fields that type adds keep
// their defaults.
QCoro::Task<> RepairJobList::applyListFilters(PagedListFilters filters) {
  RepairFilters f;
  static_cast<PagedListFilters&>(f) = std::move(filters);
  return m_container.read(repairProvider).updateFilters(std::move(f));
}

QCoro::Task<> RepairJobList::clearListFilters() { return m_container.read(repairProvider).clearFilters(); }

QCoro::Task<> RepairJobList::fetchFirstPage() { return m_container.read(repairProvider).fetchRepairs(); }

QCoro::Task<> RepairJobList::fetchNextPage() { return m_container.read(repairProvider).fetchNextRepairs(); }

// Until a business is loaded the symbol is that of LKR.
QString RepairJobList::currencySymbol() const {
  const BusinessState& business = m_container.read(businessProvider).state();
  return CurrencyUtils::getSymbol(business.business ? business.currencyCode() : QStringLiteral("LKR"));
}

QString RepairJobList::statusLabel(const QString& key) const { return RepairListText::statusFilterLabel(key); }

QString RepairJobList::paymentBannerLabel(const QString& key) const { return RepairListText::paymentBannerLabel(key); }

QString RepairJobList::paymentChipLabel(const QString& key) const { return RepairListText::paymentChipLabel(key); }

void RepairJobList::syncRows() {
  const RepairState& s = m_container.read(repairProvider).state();
  m_rows->setRecords(s.repairs, s.isLoadingMore);
}

void RepairJobList::openRow(int row) {
  // A location change, not a page on top: the id as one encoded segment.
  router().go(QStringLiteral("/repairs/") + ApiConfig::segment(m_rows->recordAt(row).id));
}

// Reads the row model, not the provider, so the numbers are those of the last syncRows.
QStringList RepairJobList::shownNumbers() const {
  QStringList out;
  for (int i = 0; i < m_rows->recordCount(); ++i) out << m_rows->recordAt(i).repairNumber;
  return out;
}
