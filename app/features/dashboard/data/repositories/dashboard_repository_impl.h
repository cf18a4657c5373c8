/*
 * Declares the dashboard repository that fetches through a shared ApiClient, with its query
 * builder open to callers.
 */
#pragma once

#include "features/dashboard/domain/dashboard_repository.h"

#include "core/network/api_types.h"

#include <memory>

class ApiClient;

class DashboardRepositoryImpl final : public DashboardRepository {
 public:
  explicit DashboardRepositoryImpl(std::shared_ptr<ApiClient> client);

  // Taken by value, so the argument lives in the coroutine's frame across the wait.
  QCoro::Task<DashboardDataModel> getDashboardData(DashboardQuery query) override;
  QCoro::Task<GlobalSearchResultModel> globalSearch(QString query) override;

  // The query of a load, in the order it is sent.
  [[nodiscard]] static QueryParams queryOf(const DashboardQuery& query);

 private:
  std::shared_ptr<ApiClient> m_client;
};
