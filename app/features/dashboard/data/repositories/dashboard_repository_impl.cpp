/*
 * Loads the dashboard and runs the global search over HTTP through a shared ApiClient. Both calls
 * follow one path: build the query, await the GET, unwrap "data" with ApiReply and let the model's
 * fromJson parse it. The provider at the end builds the repository from the client's provider.
 */
#include "features/dashboard/data/repositories/dashboard_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"

namespace {

const QString kDashboardPath = QStringLiteral("/api/v1/dashboard");

// An unset filter and an empty one are treated alike: the key is left out of the query altogether.
void addWhenGiven(QueryParams& params, const char* key, const std::optional<QString>& value) {
  if (value && !value->isEmpty()) params.append({QString::fromLatin1(key), *value});
}

}  // namespace

DashboardRepositoryImpl::DashboardRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QueryParams DashboardRepositoryImpl::queryOf(const DashboardQuery& query) {
  QueryParams params;
  addWhenGiven(params, "customerId", query.customerId);
  addWhenGiven(params, "dateFrom", query.dateFrom);
  addWhenGiven(params, "dateTo", query.dateTo);
  addWhenGiven(params, "employeeId", query.employeeId);
  const bool hasLocation = query.locationId && !query.locationId->isEmpty();
  // Unlike the other filters, the location is sent on every load: "all" stands in when none is
  // chosen.
  params.append({QStringLiteral("locationId"), hasLocation ? *query.locationId : QStringLiteral("all")});
  return params;
}

QCoro::Task<DashboardDataModel> DashboardRepositoryImpl::getDashboardData(DashboardQuery query) {
  const QueryParams params = queryOf(query);
  const ApiResponse response = co_await m_client->get(kDashboardPath, params);
  const QJsonValue data = ApiReply(response).data();
  // No "data", or "data" null, is a day without figures; any other kind that is
  // no object is a reply of the wrong shape.
  if (data.isUndefined() || data.isNull()) co_return DashboardDataModel::fromJson(QJsonObject{});
  // This guard relies on shapeError not returning: toObject() on another kind gives an empty
  // object, which would pass for a dashboard of zeros.
  if (!data.isObject()) ApiReply::shapeError("\"data\" is not an object");
  co_return DashboardDataModel::fromJson(data.toObject());
}

QCoro::Task<GlobalSearchResultModel> DashboardRepositoryImpl::globalSearch(QString query) {
  // The text goes as typed: the back end decides what blanks mean.
  QueryParams params;
  params.append({QStringLiteral("q"), query});
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/dashboard/search"), params);
  const QJsonValue data = ApiReply(response).data();
  // No "data" gives a result with eight empty groups, for which isEmpty() is true.
  if (data.isUndefined() || data.isNull()) co_return GlobalSearchResultModel::fromJson(QJsonObject{});
  if (!data.isObject()) ApiReply::shapeError("\"data\" is not an object");
  co_return GlobalSearchResultModel::fromJson(data.toObject());
}

const Provider<DashboardRepository> dashboardRepositoryProvider("dashboardRepositoryProvider",
                                                                [](Ref& ref) -> std::shared_ptr<DashboardRepository> {
                                                                  // The result of watch is dropped; the pointer the
                                                                  // repository keeps comes from readShared on the same
                                                                  // provider.
                                                                  ref.watch(apiClientProvider);
                                                                  return std::make_shared<DashboardRepositoryImpl>(
                                                                      ref.readShared(apiClientProvider));
                                                                });
