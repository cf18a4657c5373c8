#include "features/notifications/data/repositories/notification_repository_impl.h"

#include "core/network/api_client.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

NotificationRepositoryImpl::NotificationRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<QList<NotificationModel>> NotificationRepositoryImpl::getNotifications() {
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/notification"));
  if (!response.body.isObject()) throw std::runtime_error("Unexpected reply from the server: not an object");
  const QJsonValue data = response.body.toObject().value(QStringLiteral("data"));
  QList<NotificationModel> out;
  if (data.isUndefined() || data.isNull()) co_return out;
  if (!data.isArray()) throw std::runtime_error("Unexpected reply from the server: \"data\" is not a list");
  for (const QJsonValue& item : data.toArray()) {
    if (!item.isObject()) throw std::runtime_error("Unexpected reply from the server: a notification is not an object");
    out.append(NotificationModel::fromJson(item.toObject()));
  }
  co_return out;
}

const Provider<NotificationRepository> notificationRepositoryProvider(
    "notificationRepositoryProvider", [](Ref& ref) -> std::shared_ptr<NotificationRepository> {
      return std::make_shared<NotificationRepositoryImpl>(ref.readShared(apiClientProvider));
    });
