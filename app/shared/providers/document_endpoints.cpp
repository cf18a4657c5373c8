/*
 * Builds the route of each document call, awaits the client and unwraps the reply through
 * ApiReply. Reads come back as plain JSON objects, while create, replace and change hand back the
 * whole ApiResponse for the caller to pass to recordOf. No call changes a member, so overlapping
 * calls share no changing state here.
 */
#include "shared/providers/document_endpoints.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

// Only the pointer `element` is kept, so its text must outlive the object, as a string literal
// does.
DocumentEndpoints::DocumentEndpoints(std::shared_ptr<ApiClient> client, QString root, const char* element)
    : m_client(std::move(client)), m_root(std::move(root)), m_element(element) {}

// The id is encoded but `below` is appended as given, so its slashes stay separators. Id "42" and
// below "status" under "/api/v1/invoices" give "/api/v1/invoices/42/status".
QString DocumentEndpoints::path(const QString& id, const QString& below) const {
  QString out = m_root + QLatin1Char('/') + ApiConfig::segment(id);
  if (!below.isEmpty()) out += QLatin1Char('/') + below;
  return out;
}

QJsonObject DocumentEndpoints::recordOf(const ApiResponse& response) { return ApiReply(response).dataObject(); }

QCoro::Task<QList<QJsonObject>> DocumentEndpoints::list(QueryParams query) const {
  const ApiResponse response = co_await m_client->get(m_root, std::move(query));
  // m_element is read after the await, so this object must still be alive when the reply arrives.
  co_return ApiReply(response).dataListOrNone(QStringLiteral("docs"), m_element);
}

QCoro::Task<QJsonObject> DocumentEndpoints::record(QString id) const {
  const ApiResponse response = co_await m_client->get(path(id));
  co_return recordOf(response);
}

QCoro::Task<QList<QJsonObject>> DocumentEndpoints::history(QString id) const {
  const ApiResponse response = co_await m_client->get(path(id, QStringLiteral("history")));
  co_return ApiReply::listOf(ApiReply(response).data(), "a history entry");
}

QCoro::Task<ApiResponse> DocumentEndpoints::create(OrderedJson body) const {
  co_return co_await m_client->post(m_root, std::move(body));
}

QCoro::Task<ApiResponse> DocumentEndpoints::replace(QString id, OrderedJson body) const {
  co_return co_await m_client->put(path(id), std::move(body));
}

QCoro::Task<ApiResponse> DocumentEndpoints::change(QString id, QString below, OrderedJson body) const {
  co_return co_await m_client->patch(path(id, below), std::move(body));
}

QCoro::Task<> DocumentEndpoints::act(QString id, QString below) const { co_await m_client->post(path(id, below)); }

QCoro::Task<> DocumentEndpoints::remove(QString id) const { co_await m_client->delete_(path(id)); }

QCoro::Task<QString> DocumentEndpoints::shareLink(QString id) const {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("expiresInDays"), 30);
  const ApiResponse response = co_await m_client->post(path(id, QStringLiteral("share")), std::move(body));
  const QJsonValue url = ApiReply(response).dataObject().value(QStringLiteral("shareUrl"));
  // QJsonValue::toString gives an empty text for a missing or non-text value, which would
  // otherwise pass as a link.
  if (!url.isString()) ApiReply::shapeError("\"shareUrl\" is not a text");
  co_return url.toString();
}

std::shared_ptr<ApiClient> DocumentEndpoints::clientOf(Ref& ref) {
  ref.watch(apiClientProvider);
  return ref.readShared(apiClientProvider);
}
