#pragma once

// The revenue report of one location, held while something watches it (the
// location page's analytics tab, the branch analytics screen). Creation loads
// the whole period; a period switch loads again, and of overlapping loads only
// the one asked for last sets the figures.

#include "features/analytics/data/models/location_revenue_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class MultiBranchAnalyticsApi;

struct LocationRevenueState {
  std::optional<LocationRevenueModel> data{};
  bool isLoading = false;
  std::optional<QString> errorMessage{};
};

class LocationRevenueNotifier : public StateNotifier<LocationRevenueState> {
 public:
  LocationRevenueNotifier(std::shared_ptr<MultiBranchAnalyticsApi> api, QString locationId);
  ~LocationRevenueNotifier() override;

  [[nodiscard]] const QString& locationId() const { return m_locationId; }

  // Loading (the previous figures kept), then the report or the failure's text
  // without "ApiException:". Never fails.
  QCoro::Task<> fetchRevenue(std::optional<QString> dateFrom = std::nullopt,
                             std::optional<QString> dateTo = std::nullopt);

 private:
  std::shared_ptr<MultiBranchAnalyticsApi> m_api;
  QString m_locationId;
  LatestRequest m_fetches;
};

extern const ProviderFamily<LocationRevenueNotifier, QString> locationRevenueProvider;
