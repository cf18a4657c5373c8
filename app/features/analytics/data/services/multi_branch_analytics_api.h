#pragma once

// Per-location analytics of the back end ("/api/v1/analytics/locations/<id>/...").
// Every failure of the back-end client passes to the caller.

#include "features/analytics/data/models/location_revenue_model.h"
#include "features/analytics/data/models/location_valuation_model.h"

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

class MultiBranchAnalyticsApi {
 public:
  explicit MultiBranchAnalyticsApi(std::shared_ptr<ApiClient> client);
  virtual ~MultiBranchAnalyticsApi() = default;

  // GET .../revenue?groupBy=day, with "dateFrom" and "dateTo" ("yyyy-MM-dd") each
  // only when given and not empty. A reply without a "data" object fails.
  virtual QCoro::Task<LocationRevenueModel> getLocationRevenue(QString locationId, std::optional<QString> dateFrom,
                                                               std::optional<QString> dateTo);
  // GET .../valuation. A reply without a "data" object fails.
  virtual QCoro::Task<LocationValuationModel> getLocationValuation(QString locationId);
  // GET .../stock/export?format=csv, the reply taken as bytes and returned
  // unchanged. A reply that holds no file fails with "Invalid CSV export data
  // received from server".
  virtual QCoro::Task<QByteArray> exportLocationStockCsv(QString locationId);

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<MultiBranchAnalyticsApi> multiBranchAnalyticsApiProvider;
