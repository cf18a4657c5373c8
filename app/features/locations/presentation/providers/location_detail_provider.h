#pragma once

// One location's page data: the location record, the first page (up to 100
// lines) of its stock under a level filter and a search, and the number of its
// low-stock lines. One holder per location id, dropped when no screen watches it.

#include "features/locations/data/models/location_model.h"
#include "features/locations/data/models/location_stock_item_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class LocationRepository;

struct LocationDetailState {
  std::optional<LocationModel> location{};
  bool isLoadingLocation = true;
  bool isLoadingStock = true;
  std::optional<QString> errorMessage{};
  QList<LocationStockItemModel> stockItems{};
  int totalStockCount = 0;
  QString searchQuery{};
  QString stockFilter = QStringLiteral("ALL");  // "ALL", "LOW_STOCK", "OUT_OF_STOCK", "IN_STOCK"
  // All low-stock lines of the location, whatever the filter and search.
  int lowStockCount = 0;

  // Unset fields keep their value, except errorMessage, which is always replaced
  // (none when not given).
  struct Changes {
    std::optional<std::optional<LocationModel>> location{};
    std::optional<bool> isLoadingLocation{};
    std::optional<bool> isLoadingStock{};
    std::optional<QString> errorMessage{};
    std::optional<QList<LocationStockItemModel>> stockItems{};
    std::optional<int> totalStockCount{};
    std::optional<QString> searchQuery{};
    std::optional<QString> stockFilter{};
    std::optional<int> lowStockCount{};
  };
  [[nodiscard]] LocationDetailState copyWith(const Changes& changes) const;
};

class LocationDetailNotifier : public StateNotifier<LocationDetailState> {
 public:
  static constexpr int kSearchDelayMs = 350;

  // The search's pause is timed on `clock` (none: the steady clock).
  LocationDetailNotifier(std::shared_ptr<LocationRepository> repository, QString locationId,
                         std::shared_ptr<Clock> clock = nullptr);
  ~LocationDetailNotifier() override;

  [[nodiscard]] const QString& locationId() const { return m_locationId; }

  // The location, the stock page and the low-stock count side by side. Never fails.
  QCoro::Task<> loadAll();
  QCoro::Task<> loadLocation();
  // The stock page for the current filter and search; a failure keeps the lines.
  QCoro::Task<> loadStockItems();
  QCoro::Task<> loadLowStockCount();
  // A different filter reloads the stock page; the same one does nothing.
  void setStockFilter(const QString& filter);
  // The text is kept at once; the page reloads 350 ms after the last change.
  void setSearchQuery(const QString& query);

 private:
  std::shared_ptr<LocationRepository> m_repository;
  QString m_locationId;
  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_searchTimer;
  LatestRequest m_locationLoads;
  LatestRequest m_stockLoads;
  LatestRequest m_lowStockLoads;
};

extern const ProviderFamily<LocationDetailNotifier, QString> locationDetailProvider;
