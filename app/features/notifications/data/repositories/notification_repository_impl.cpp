/*
 * Reads the notification list and sends the read mark through the shared API client. Every reply
 * entry goes through NotificationModel::fromJson, so one malformed entry fails the whole list
 * instead of being skipped.
 */
#include "features/notifications/data/repositories/notification_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

NotificationRepositoryImpl::NotificationRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<QList<NotificationModel>> NotificationRepositoryImpl::getNotifications() {
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/notification"));
  QList<NotificationModel> out;
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a notification")) {
    out.append(NotificationModel::fromJson(item));
  }
  co_return out;
}

// The reply body is ignored: completing without an exception is the confirmation that
// NotificationNotifier::markOne waits for before it changes its list.
QCoro::Task<> NotificationRepositoryImpl::markAsRead(QString id) {
  (void)co_await m_client->patch(ApiConfig::readNotification(id));
}

const Provider<NotificationRepository> notificationRepositoryProvider(
    "notificationRepositoryProvider", [](Ref& ref) -> std::shared_ptr<NotificationRepository> {
      return std::make_shared<NotificationRepositoryImpl>(ref.readShared(apiClientProvider));
    });
