#pragma once

// Back-end access of the home screen's figures. Failures of the back-end client
// pass through unchanged; a reply whose "data" is no object, or a figure of the
// wrong kind, fails with std::runtime_error.

#include "features/dashboard/data/models/dashboard_data_model.h"
#include "features/dashboard/data/models/global_search_result_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The filters of one load; empty texts count as not given.
struct DashboardQuery {
  DashboardQuery() {}
  std::optional<QString> customerId;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> employeeId;
  std::optional<QString> locationId;
};

class DashboardRepository {
 public:
  virtual ~DashboardRepository() = default;

  // GET "/api/v1/dashboard": the four filters only when given and not empty,
  // "locationId" always (the given id, else "all"). A reply without "data", or
  // with "data" null, gives a record of zeros.
  virtual QCoro::Task<DashboardDataModel> getDashboardData(DashboardQuery query) = 0;
  // GET "/api/v1/dashboard/search" with "q" the text as given (not trimmed). A
  // reply without "data", or with "data" null, gives eight empty groups.
  virtual QCoro::Task<GlobalSearchResultModel> globalSearch(QString query) = 0;
};

// One DashboardRepositoryImpl over the API client of apiClientProvider, for the
// whole run.
extern const Provider<DashboardRepository> dashboardRepositoryProvider;
