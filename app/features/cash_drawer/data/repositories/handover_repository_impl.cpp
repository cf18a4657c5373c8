/*
 * Carries the handover of a drawer shift between the app and the back end: asking for a pending
 * one, starting one and acknowledging one. The pending check treats a failure as having nothing
 * pending and only logs it. The two changes let their failures reach the caller, who must handle
 * them.
 */
#include "features/cash_drawer/data/repositories/handover_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcHandover, "kavori.cash_drawer.handover")

QString shiftPath(const QString& id, const char* action) {
  // The parts are given one by one, with the id in the middle and the action last, as in
  // drawer-shifts, id, handover, "initiate".
  return ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("drawer-shifts"), id,
                          QStringLiteral("handover"), QString::fromLatin1(action)});
}

}  // namespace

HandoverRepositoryImpl::HandoverRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<std::optional<PendingHandoverModel>> HandoverRepositoryImpl::getPendingHandover() {
  try {
    // Awaited inside the try, so a request that throws ends in the catch below.
    const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/drawer-shifts/pending-handover"));
    const QJsonValue data = ApiReply(response).data();
    // "data" that is null or not an object means nothing is pending, and is not logged as a
    // failure.
    if (!data.isObject()) co_return std::nullopt;
    // Reading the model inside the try matters too: a reply it cannot read counts as none instead
    // of throwing at the caller.
    co_return PendingHandoverModel::fromJson(data.toObject());
  } catch (const std::exception& e) {
    qCInfo(lcHandover) << "[HandoverRepository] pending check failed, read as none:" << e.what();
  }
  // Reached only after the catch, as both paths through the try return.
  co_return std::nullopt;
}

QCoro::Task<HandoverInitiateResultModel> HandoverRepositoryImpl::initiateHandover(QString shiftId,
                                                                                  HandoverInitiateRequest body) {
  const ApiResponse response = co_await m_client->post(shiftPath(shiftId, "initiate"), body.toJson());
  // toObject() gives an empty object when "data" is of another kind, so the model is read from
  // that.
  co_return HandoverInitiateResultModel::fromJson(ApiReply(response).data().toObject());
}

QCoro::Task<HandoverAcknowledgeResultModel> HandoverRepositoryImpl::acknowledgeHandover(QString handoverId,
                                                                                        QString notes) {
  OrderedJson body = OrderedJson::object();
  // Only outer white space is removed. The key is sent even if nothing is left, so notes of three
  // spaces go out as an empty text.
  body.insert(QStringLiteral("notes"), notes.trimmed());
  const ApiResponse response = co_await m_client->post(shiftPath(handoverId, "acknowledge"), std::move(body));
  co_return HandoverAcknowledgeResultModel::fromJson(ApiReply(response).data().toObject());
}

const Provider<HandoverRepository> handoverRepositoryProvider("handoverRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<HandoverRepository> {
                                                                // Ties the repository to the client's provider
                                                                // before the shared client is fetched for it.
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<HandoverRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
