/*
 * Fetches one location's revenue, stock valuation and stock export. The three calls build their
 * path with the same helper and wait for the shared client; the first two turn the reply's "data"
 * object into a model, while the export skips JSON and returns the raw bytes once bytesOf accepts
 * them.
 */
#include "features/analytics/data/services/multi_branch_analytics_api.h"

#include "features/analytics/data/services/file_reply.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <stdexcept>

namespace {

// The location id goes in as one list element between the fixed segments and `rest`; {"stock",
// "export"} ends the path in <id>/stock/export.
QString locationAnalyticsPath(const QString& locationId, const QStringList& rest) {
  return ApiConfig::path(QStringList{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("analytics"),
                                     QStringLiteral("locations"), locationId} +
                         rest);
}

}  // namespace

MultiBranchAnalyticsApi::MultiBranchAnalyticsApi(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// The arguments are taken by value because the coroutine can outlive the caller's own strings.
QCoro::Task<LocationRevenueModel> MultiBranchAnalyticsApi::getLocationRevenue(QString locationId,
                                                                              std::optional<QString> dateFrom,
                                                                              std::optional<QString> dateTo) {
  QueryParams query{{QStringLiteral("groupBy"), QStringLiteral("day")}};
  if (dateFrom && !dateFrom->isEmpty()) query.append({QStringLiteral("dateFrom"), *dateFrom});
  if (dateTo && !dateTo->isEmpty()) query.append({QStringLiteral("dateTo"), *dateTo});
  const QString path = locationAnalyticsPath(locationId, {QStringLiteral("revenue")});
  const ApiResponse response = co_await m_client->get(path, query);
  const QJsonValue data = ApiReply(response).data();
  // Without this check, toObject() on a missing "data" would give an empty object, and the strict
  // reader would turn that into a report of defaults that looks like real zeros.
  if (!data.isObject()) ApiReply::shapeError("no revenue report");
  co_return LocationRevenueModel::fromJson(data.toObject());
}

QCoro::Task<LocationValuationModel> MultiBranchAnalyticsApi::getLocationValuation(QString locationId) {
  const QString path = locationAnalyticsPath(locationId, {QStringLiteral("valuation")});
  const ApiResponse response = co_await m_client->get(path);
  const QJsonValue data = ApiReply(response).data();
  // Same guard as for revenue: an empty object would read as a location with no stock.
  if (!data.isObject()) ApiReply::shapeError("no stock valuation");
  co_return LocationValuationModel::fromJson(data.toObject());
}

QCoro::Task<QByteArray> MultiBranchAnalyticsApi::exportLocationStockCsv(QString locationId) {
  const QString path = locationAnalyticsPath(locationId, {QStringLiteral("stock"), QStringLiteral("export")});
  const QueryParams query{{QStringLiteral("format"), QStringLiteral("csv")}};
  ApiRequestOptions options;
  options.responseAsBytes = true;
  const ApiResponse response = co_await m_client->get(path, query, options);
  // Naming "text/csv" is what lets the file through, since other "text/" types are refused. An
  // empty body of that type comes back as an empty array, so callers must expect zero bytes.
  co_return AnalyticsFileReply::bytesOf(response, "Invalid CSV export data received from server", "text/csv");
}

const Provider<MultiBranchAnalyticsApi> multiBranchAnalyticsApiProvider(
    "multiBranchAnalyticsApiProvider", [](Ref& ref) -> std::shared_ptr<MultiBranchAnalyticsApi> {
      ref.watch(apiClientProvider);
      return std::make_shared<MultiBranchAnalyticsApi>(ref.readShared(apiClientProvider));
    });
