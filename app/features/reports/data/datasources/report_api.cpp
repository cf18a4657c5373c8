/*
 * Builds the request bodies of the reports calls, sends them through the shared ApiClient and
 * turns the replies into models. The catalogue and the preview go through ApiReply, which picks
 * out "data", while the export hands back the raw bytes without that step. The calls are
 * coroutines, so a result is there only once the task has been awaited.
 */
#include "features/reports/data/datasources/report_api.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>

namespace {

QString reportApiPath(const char* last) { return ApiConfig::path({"api", "v1", "reports", QString::fromLatin1(last)}); }

// An empty object where no filter is set.
OrderedJson reportApiFilters(const OrderedJson& filters) {
  // Anything but an object, null included, becomes {}, so both bodies carry an object under
  // "filters".
  return filters.isObject() ? filters : OrderedJson::object();
}

}  // namespace

ReportApi::ReportApi(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

OrderedJson ReportApi::previewBody(const QString& reportKey, const OrderedJson& filters, int page) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("reportKey"), reportKey);
  body.insert(QStringLiteral("filters"), reportApiFilters(filters));
  body.insert(QStringLiteral("page"), page);
  body.insert(QStringLiteral("limit"), kPageSize);
  return body;
}

OrderedJson ReportApi::exportBody(const QString& reportKey, const QString& format, const OrderedJson& filters) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("reportKey"), reportKey);
  body.insert(QStringLiteral("format"), format);
  body.insert(QStringLiteral("filters"), reportApiFilters(filters));
  return body;
}

QCoro::Task<QList<ReportDefinitionModel>> ReportApi::getCatalog() {
  const ApiResponse response = co_await m_client->get(reportApiPath("catalog"));
  const QJsonValue data = ApiReply(response).data();
  QList<ReportDefinitionModel> catalog;
  // No "data" means an empty catalogue, but "data" of another type is reported as a malformed
  // reply.
  if (data.isUndefined() || data.isNull()) co_return catalog;
  if (!data.isArray()) ApiReply::shapeError("\"data\" is not a list");
  for (const QJsonValue& entry : data.toArray()) {
    if (entry.isObject()) catalog.append(ReportDefinitionModel::fromJson(entry.toObject()));
  }
  co_return catalog;
}

QCoro::Task<ReportPreviewModel> ReportApi::preview(QString reportKey, OrderedJson filters, int page) {
  // The parameters are taken by value and so live in the coroutine's frame; references could
  // dangle while the reply is awaited.
  QCoro::Task<ApiResponse> request = m_client->post(reportApiPath("preview"), previewBody(reportKey, filters, page));
  const ApiResponse response = co_await std::move(request);
  const QJsonObject data = ApiReply(response).dataObject();
  // The summary's figures keep the order the reply gave them.
  QStringList summaryOrder;
  // QJsonObject sorts its keys, so the raw body is parsed a second time just for their order:
  // {"total": 3, "average": 2} would otherwise list the average first. If this parse fails, the
  // order stays empty and fromJson falls back to the sorted keys.
  if (const std::optional<OrderedJson> ordered = OrderedJson::parse(response.rawBody)) {
    const OrderedJson summary = ordered->value(QStringLiteral("data")).value(QStringLiteral("summary"));
    if (summary.isObject()) summaryOrder = summary.keys();
  }
  co_return ReportPreviewModel::fromJson(data, summaryOrder);
}

QCoro::Task<QByteArray> ReportApi::exportReport(QString reportKey, QString format, OrderedJson filters) {
  ApiRequestOptions options;
  // The file need not be JSON, so the body is asked for as bytes and returned unparsed.
  options.responseAsBytes = true;
  QCoro::Task<ApiResponse> request =
      m_client->post(reportApiPath("export"), exportBody(reportKey, format, filters), QueryParams(), options);
  const ApiResponse response = co_await std::move(request);
  co_return response.rawBody;
}

const Provider<ReportApi> reportApiProvider("reportApiProvider", [](Ref& ref) -> std::shared_ptr<ReportApi> {
  ref.watch(apiClientProvider);
  return std::make_shared<ReportApi>(ref.readShared(apiClientProvider));
});
