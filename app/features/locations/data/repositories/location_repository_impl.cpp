/*
 * Sends the location calls to the back end and turns the replies into models. Each method awaits
 * one request on the shared client; replies that carry locations are parsed by
 * LocationModel::fromJson, while the stock reply is handed on as raw JSON for the caller to parse.
 * Nothing is caught here, so a failed request or a malformed location reaches the awaiting caller
 * as an exception.
 */
#include "features/locations/data/repositories/location_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

const QString kLocationsPath = QStringLiteral("/api/v1/locations");

// Sent with the list request alone; the calls for a single location do not ask for the valuation.
QueryParams valuationQuery() { return {{QStringLiteral("includeValuation"), QStringLiteral("true")}}; }

// For the calls that change something this runs after the back end has answered, so a malformed
// reply fails the call even though the change may have been made.
LocationModel locationOf(const ApiResponse& response) {
  return LocationModel::fromJson(ApiReply(response).dataObject());
}

}  // namespace

LocationRepositoryImpl::LocationRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<LocationModel>> LocationRepositoryImpl::getLocations() {
  const ApiResponse response = co_await m_client->get(kLocationsPath, valuationQuery());
  // The list comes bare or wrapped as {"locations": [...]}; any other shape holds none.
  QList<LocationModel> out;
  // One malformed location throws out of the loop and fails the whole list; no partial list is
  // returned.
  for (const QJsonObject& item : ApiReply(response).dataListOrNone(QStringLiteral("locations"), "a location")) {
    out.append(LocationModel::fromJson(item));
  }
  co_return out;
}

// The id is taken by value because the coroutine may outlive the caller's string while it waits
// for the reply.
QCoro::Task<LocationModel> LocationRepositoryImpl::getLocationById(QString id) {
  const ApiResponse response = co_await m_client->get(ApiConfig::locationDetail(id));
  co_return locationOf(response);
}

QCoro::Task<LocationModel> LocationRepositoryImpl::createLocation(OrderedJson body) {
  const ApiResponse response = co_await m_client->post(kLocationsPath, std::move(body));
  co_return locationOf(response);
}

QCoro::Task<LocationModel> LocationRepositoryImpl::updateLocation(QString id, OrderedJson body) {
  const ApiResponse response = co_await m_client->put(ApiConfig::locationDetail(id), std::move(body));
  co_return locationOf(response);
}

QCoro::Task<LocationModel> LocationRepositoryImpl::setDefaultLocation(QString id) {
  const ApiResponse response = co_await m_client->patch(ApiConfig::locationDefault(id));
  co_return locationOf(response);
}

// The reply is not looked at: finishing without an exception is the whole answer.
QCoro::Task<> LocationRepositoryImpl::deleteLocation(QString id) {
  co_await m_client->delete_(ApiConfig::locationDetail(id));
}

QCoro::Task<QJsonObject> LocationRepositoryImpl::getLocationStock(QString id, LocationStockQuery query) {
  const QString yes = QStringLiteral("true");
  // Page and limit are sent each time, the flags only when set: the defaults with lowStock give
  // page=1, limit=100, lowStock=true.
  QueryParams params{{QStringLiteral("page"), QString::number(query.page)},
                     {QStringLiteral("limit"), QString::number(query.limit)}};
  if (query.lowStock) params.append({QStringLiteral("lowStock"), yes});
  if (query.inStockOnly) params.append({QStringLiteral("inStockOnly"), yes});
  if (query.outOfStock) params.append({QStringLiteral("outOfStock"), yes});
  // A search of blanks only counts as no search and sends no parameter.
  const QString search = query.search.trimmed();
  if (!search.isEmpty()) params.append({QStringLiteral("search"), search});
  const ApiResponse response = co_await m_client->get(ApiConfig::locationStock(id), params);
  const QJsonValue data = ApiReply(response).data();
  // Data of another kind, such as null or a list, becomes an empty object instead of an error.
  co_return data.isObject() ? data.toObject() : QJsonObject{};
}

const Provider<LocationRepository> locationRepositoryProvider("locationRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<LocationRepository> {
                                                                // Watching the client's provider ties this
                                                                // repository to it, so a replaced client leads to a
                                                                // new repository.
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<LocationRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
