/*
 * Carries out the text-message calls over the shared ApiClient. Each method builds a path under
 * "/api/v1/sms", awaits the client and, where a result is due, unwraps the reply's data and hands
 * it to a model's strict reader. The methods catch nothing, so a failure in the client or in a
 * read ends the coroutine and reaches whoever awaits it. The class keeps no state besides the
 * client and caches no replies.
 */
#include "features/sms/data/repositories/sms_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

namespace {

// This covers paths with a single last part; updateTemplate needs one part more and builds its
// own.
QString smsPath(const QString& last) { return ApiConfig::path({"api", "v1", "sms", last}); }

}  // namespace

SmsRepositoryImpl::SmsRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<SmsQuotaModel> SmsRepositoryImpl::getQuota() {
  const ApiResponse response = co_await m_client->get(smsPath(QStringLiteral("quota")));
  co_return SmsQuotaModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<> SmsRepositoryImpl::toggleSmsFeature(bool enabled) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("enabled"), enabled);
  QCoro::Task<ApiResponse> request = m_client->patch(smsPath(QStringLiteral("toggle")), std::move(body));
  // The reply's content is not looked at, so the caller learns only that the request finished
  // without an error.
  co_await std::move(request);
}

QCoro::Task<> SmsRepositoryImpl::updateEventPreferences(QList<QPair<QString, bool>> preferences) {
  OrderedJson body = OrderedJson::object();
  // The pairs become the top level of the body, with no wrapping key: a pair of "a" and true is
  // sent as {"a": true}.
  for (const auto& [key, on] : preferences) body.insert(key, on);
  QCoro::Task<ApiResponse> request = m_client->patch(smsPath(QStringLiteral("event-preferences")), std::move(body));
  co_await std::move(request);
}

QCoro::Task<QMap<QString, QString>> SmsRepositoryImpl::getAllTemplates() {
  const ApiResponse response = co_await m_client->get(smsPath(QStringLiteral("templates")));
  const QJsonValue data = ApiReply(response).data();
  QMap<QString, QString> bodies;
  // Missing or null data means no templates and gives an empty map, while data of another kind,
  // such as a list, is reported as a shape error.
  if (data.isUndefined() || data.isNull()) co_return bodies;
  if (!data.isObject()) ApiReply::shapeError("\"data\" is not an object");
  const QJsonObject templates = data.toObject();
  const JsonReader read = JsonReader::strict(templates);
  // The event keys are not checked against a known set; whatever keys come are passed on.
  for (auto it = templates.begin(); it != templates.end(); ++it) bodies.insert(it.key(), read.text(it.key()));
  co_return bodies;
}

// Both texts are taken by value, so the coroutine owns its copies and they outlive the caller's
// while the request is awaited.
QCoro::Task<SmsTemplateModel> SmsRepositoryImpl::updateTemplate(QString eventType, QString body) {
  OrderedJson sent = OrderedJson::object();
  sent.insert(QStringLiteral("body"), body);
  // The event type is a path part of its own and the body holds only the text. The returned model
  // is read from the reply, not built from what was sent.
  QCoro::Task<ApiResponse> request =
      m_client->put(ApiConfig::path({"api", "v1", "sms", "templates", eventType}), std::move(sent));
  const ApiResponse response = co_await std::move(request);
  co_return SmsTemplateModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<QList<SmsLogModel>> SmsRepositoryImpl::getLogs(int page, QString search) {
  QueryParams query{{QStringLiteral("page"), QString::number(page)},
                    {QStringLiteral("limit"), QString::number(kLogPageSize)}};
  // An empty search is left out of the query rather than sent as an empty value.
  if (!search.isEmpty()) query.append({QStringLiteral("search"), search});
  QCoro::Task<ApiResponse> request = m_client->get(smsPath(QStringLiteral("logs")), std::move(query));
  const ApiResponse response = co_await std::move(request);
  const ApiReply reply(response);
  const QJsonObject data = reply.dataObject();
  QList<SmsLogModel> logs;
  // The entries keep the order of "docs". They are read strictly, so one bad entry fails the whole
  // page instead of being skipped.
  for (const QJsonObject& item : ApiReply::listOf(data.value(QStringLiteral("docs")), "a log entry")) {
    logs.append(SmsLogModel::fromJson(item));
  }
  co_return logs;
}

const Provider<SmsRepository> smsRepositoryProvider("smsRepositoryProvider",
                                                    [](Ref& ref) -> std::shared_ptr<SmsRepository> {
                                                      ref.watch(apiClientProvider);
                                                      // The repository shares ownership of the client,
                                                      // which therefore lives at least as long as the
                                                      // repository does.
                                                      return std::make_shared<SmsRepositoryImpl>(
                                                          ref.readShared(apiClientProvider));
                                                    });
