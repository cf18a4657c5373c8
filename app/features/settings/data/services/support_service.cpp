/*
 * Lists and creates support tickets through the shared API client. Both calls unwrap the reply
 * with ApiReply and build tickets with SupportTicketModel::fromJson(), so an unreadable ticket
 * surfaces as an exception from the awaited task.
 */
#include "features/settings/data/services/support_service.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {
const QString kTicketsPath = QStringLiteral("/api/v1/support-tickets");
}  // namespace

SupportService::SupportService(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<SupportTicketModel>> SupportService::getUserTickets() {
  const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                          {QStringLiteral("limit"), QStringLiteral("10")}};
  const ApiResponse response = co_await m_client->get(kTicketsPath, query);
  const QJsonValue data = ApiReply(response).data();
  QJsonValue list;
  // Tests for the key rather than its value: {"docs": null} enters this branch, and the array
  // check below then yields an empty list. An object without "docs" leaves list null and ends the
  // same way.
  if (data.isObject() && data.toObject().contains(QStringLiteral("docs"))) {
    list = data.toObject().value(QStringLiteral("docs"));
  } else if (data.isArray()) {
    list = data;
  }
  QList<SupportTicketModel> out;
  if (!list.isArray()) co_return out;
  for (const QJsonObject& item : ApiReply::listOf(list, "a support ticket")) {
    out.append(SupportTicketModel::fromJson(item));
  }
  co_return out;
}

QCoro::Task<SupportTicketModel> SupportService::createTicket(QString subject, QString message, QString priority) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("subject"), subject);
  body.insert(QStringLiteral("message"), message);
  body.insert(QStringLiteral("priority"), priority);
  const ApiResponse response = co_await m_client->post(kTicketsPath, std::move(body));
  co_return SupportTicketModel::fromJson(ApiReply(response).dataObject());
}

const Provider<SupportService> supportServiceProvider("supportServiceProvider", [](Ref& ref) {
  // readShared() gives the service its own share of the client, which keeps the client alive as
  // long as the service.
  return std::make_shared<SupportService>(ref.readShared(apiClientProvider));
});
