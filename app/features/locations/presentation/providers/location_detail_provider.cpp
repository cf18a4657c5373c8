/*
 * Loads one location's page with three independent requests and merges each result into a single
 * state. Each load takes a guard on its own counter and, after waiting, writes only if that guard
 * is not lost, so the replies may arrive in any order. The setters store the filter or search
 * first and load afterwards, because loadStockItems takes both from the state. Failures stay
 * inside the loads: a location failure becomes the error text, a stock failure is only logged.
 */
#include "features/locations/presentation/providers/location_detail_provider.h"

#include "features/locations/domain/location_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/detached_task.h"
#include "core/utils/clock.h"
#include "core/utils/json_reader.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcLocationDetail, "kavori.locations.detail")

LocationDetailState LocationDetailState::copyWith(const Changes& c) const {
  LocationDetailState next = *this;
  // The value is an optional inside an optional: an unset outer one keeps the location, a set
  // outer one with nothing inside clears it.
  if (c.location) next.location = *c.location;
  if (c.isLoadingLocation) next.isLoadingLocation = *c.isLoadingLocation;
  if (c.isLoadingStock) next.isLoadingStock = *c.isLoadingStock;
  // Copied without a test, so a caller that wants to keep the error must pass the current one
  // along.
  next.errorMessage = c.errorMessage;
  if (c.stockItems) next.stockItems = *c.stockItems;
  if (c.totalStockCount) next.totalStockCount = *c.totalStockCount;
  if (c.searchQuery) next.searchQuery = *c.searchQuery;
  if (c.stockFilter) next.stockFilter = *c.stockFilter;
  if (c.lowStockCount) next.lowStockCount = *c.lowStockCount;
  return next;
}

namespace {

struct StockPage {
  QList<LocationStockItemModel> items;
  // Empty when the reply gives no total, which differs from a total of 0.
  std::optional<qint64> total;
};

// The page is built completely before the state is touched, so one malformed line throws and the
// callers keep the lines they had.
StockPage stockPageOf(const QJsonObject& data) {
  const JsonReader json = JsonReader::strict(data);
  StockPage page;
  for (const QJsonObject& line : json.objectList(QStringLiteral("stocks"))) {
    page.items.append(LocationStockItemModel::fromJson(line));
  }
  if (const std::optional<QJsonObject> pagination = json.optObject(QStringLiteral("pagination"))) {
    page.total = JsonReader::strict(*pagination).optInteger(QStringLiteral("total"));
  }
  return page;
}

}  // namespace

LocationDetailNotifier::LocationDetailNotifier(std::shared_ptr<LocationRepository> repository, QString locationId,
                                               std::shared_ptr<Clock> clock)
    : m_repository(std::move(repository)),
      m_locationId(std::move(locationId)),
      m_clock(clock ? std::move(clock) : Clock::steady()),
      m_searchTimer(m_clock->timer([this] { runDetached(loadStockItems(), "LocationDetailNotifier.search"); })) {}

// The timer's callback holds a bare pointer to this object and must not fire once it is gone.
LocationDetailNotifier::~LocationDetailNotifier() { m_searchTimer->stop(); }

// A QCoro task starts running when it is called, so all three requests are under way before the
// first co_await. Awaiting each call directly would run them one after another.
QCoro::Task<> LocationDetailNotifier::loadAll() {
  QCoro::Task<> location = loadLocation();
  QCoro::Task<> stock = loadStockItems();
  QCoro::Task<> lowStock = loadLowStockCount();
  co_await std::move(location);
  co_await std::move(stock);
  co_await std::move(lowStock);
}

QCoro::Task<> LocationDetailNotifier::loadLocation() {
  const OperationGuard latest = guard(m_locationLoads);
  // The local copy keeps the repository alive while the request is waiting, even if this notifier
  // is dropped meanwhile.
  const auto repository = m_repository;
  // No error text is passed, so starting a location load clears the previous one.
  setState(state().copyWith({.isLoadingLocation = true}));
  try {
    QCoro::Task<LocationModel> request = repository->getLocationById(m_locationId);
    LocationModel location = co_await std::move(request);
    // This check comes before any use of the state, which a lost load must leave alone.
    if (latest.lost()) co_return;
    setState(
        state().copyWith({.location = std::optional<LocationModel>(std::move(location)), .isLoadingLocation = false}));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    setState(state().copyWith(
        {.isLoadingLocation = false, .errorMessage = ErrorText::withoutTypePrefixes(ErrorText::of(e))}));
  }
}

QCoro::Task<> LocationDetailNotifier::loadStockItems() {
  const OperationGuard latest = guard(m_stockLoads);
  const auto repository = m_repository;
  // A stock load leaves the location's error text as it is.
  setState(state().copyWith({.isLoadingStock = true, .errorMessage = state().errorMessage}));
  LocationStockQuery query;
  // At most one flag is set; "ALL" matches none of the three and asks for every line.
  query.lowStock = state().stockFilter == QLatin1String("LOW_STOCK");
  query.outOfStock = state().stockFilter == QLatin1String("OUT_OF_STOCK");
  query.inStockOnly = state().stockFilter == QLatin1String("IN_STOCK");
  // Trimmed for the request only; the state keeps the text as typed.
  query.search = state().searchQuery.trimmed();
  try {
    QCoro::Task<QJsonObject> request = repository->getLocationStock(m_locationId, query);
    const QJsonObject data = co_await std::move(request);
    StockPage page = stockPageOf(data);
    if (latest.lost()) co_return;
    // The total counts lines beyond this page: 100 lines with a total of 240 give 240. Without a
    // total the lines received are counted.
    const int count = page.total ? int(*page.total) : int(page.items.size());
    setState(state().copyWith({.isLoadingStock = false,
                               .errorMessage = state().errorMessage,
                               .stockItems = std::move(page.items),
                               .totalStockCount = count}));
  } catch (const std::exception& e) {
    // Logged before the guard is checked, so the failure of an overtaken load is recorded as well.
    qCWarning(lcLocationDetail) << "Stock load failed:" << ErrorText::of(e);
    if (latest.lost()) co_return;
    setState(state().copyWith({.isLoadingStock = false, .errorMessage = state().errorMessage}));
  }
}

QCoro::Task<> LocationDetailNotifier::loadLowStockCount() {
  const OperationGuard latest = guard(m_lowStockLoads);
  const auto repository = m_repository;
  LocationStockQuery query;
  query.page = 1;
  // Only the total matters here, so a single line is asked for: one line with a total of 7 gives a
  // count of 7.
  query.limit = 1;
  query.lowStock = true;
  try {
    QCoro::Task<QJsonObject> request = repository->getLocationStock(m_locationId, query);
    const QJsonObject data = co_await std::move(request);
    const StockPage page = stockPageOf(data);
    if (latest.lost()) co_return;
    const int count = page.total ? int(*page.total) : int(page.items.size());
    // This load has no loading flag, and it passes the error text on so that a location failure
    // stays visible.
    setState(state().copyWith({.errorMessage = state().errorMessage, .lowStockCount = count}));
  } catch (const std::exception& e) {
    // The previous count stays in the state.
    qCWarning(lcLocationDetail) << "Low-stock count failed:" << ErrorText::of(e);
  }
}

void LocationDetailNotifier::setStockFilter(const QString& filter) {
  if (filter == state().stockFilter) return;
  setState(state().copyWith({.errorMessage = state().errorMessage, .stockFilter = filter}));
  // Must follow setState, since the load reads the filter from the state before it first waits.
  runDetached(loadStockItems(), "LocationDetailNotifier.setStockFilter");
}

void LocationDetailNotifier::setSearchQuery(const QString& query) {
  setState(state().copyWith({.errorMessage = state().errorMessage, .searchQuery = query}));
  // Each change starts the pause again: keys typed at 0 ms and 200 ms lead to one load at 550 ms.
  // The text is not compared with the old one, so setting the same search also reloads.
  m_searchTimer->start(std::chrono::milliseconds(kSearchDelayMs));
}

const ProviderFamily<LocationDetailNotifier, QString> locationDetailProvider(
    "locationDetailProvider",
    [](Ref& ref, const QString& id) -> std::shared_ptr<LocationDetailNotifier> {
      ref.watch(locationRepositoryProvider);
      auto notifier = std::make_shared<LocationDetailNotifier>(ref.readShared(locationRepositoryProvider), id,
                                                               ref.readShared(clockProvider));
      // Loading begins as soon as the notifier is made; the screen gets it at once, with both
      // loading flags set.
      runDetached(notifier->loadAll(), "locationDetailProvider.loadAll");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
