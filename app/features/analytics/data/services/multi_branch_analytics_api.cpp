#include "features/analytics/data/services/multi_branch_analytics_api.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <stdexcept>

MultiBranchAnalyticsApi::MultiBranchAnalyticsApi(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<LocationRevenueModel> MultiBranchAnalyticsApi::getLocationRevenue(QString locationId,
                                                                              std::optional<QString> dateFrom,
                                                                              std::optional<QString> dateTo) {
  QueryParams query{{QStringLiteral("groupBy"), QStringLiteral("day")}};
  if (dateFrom && !dateFrom->isEmpty()) query.append({QStringLiteral("dateFrom"), *dateFrom});
  if (dateTo && !dateTo->isEmpty()) query.append({QStringLiteral("dateTo"), *dateTo});
  const QString path = ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("analytics"),
                                        QStringLiteral("locations"), locationId, QStringLiteral("revenue")});
  const ApiResponse response = co_await m_client->get(path, query);
  const QJsonValue data = ApiReply(response).data();
  if (!data.isObject()) ApiReply::shapeError("no revenue report");
  co_return LocationRevenueModel::fromJson(data.toObject());
}

const Provider<MultiBranchAnalyticsApi> multiBranchAnalyticsApiProvider(
    "multiBranchAnalyticsApiProvider", [](Ref& ref) -> std::shared_ptr<MultiBranchAnalyticsApi> {
      ref.watch(apiClientProvider);
      return std::make_shared<MultiBranchAnalyticsApi>(ref.readShared(apiClientProvider));
    });
