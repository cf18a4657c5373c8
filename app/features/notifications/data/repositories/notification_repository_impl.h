/*
 * Back-end implementation of NotificationRepository over a shared ApiClient, with the provider
 * that hands it out under the interface type, so its readers depend on the interface alone.
 */
#pragma once

#include "features/notifications/domain/repositories/notification_repository.h"

#include "core/providers/provider.h"

#include <memory>

class ApiClient;

class NotificationRepositoryImpl : public NotificationRepository {
 public:
  explicit NotificationRepositoryImpl(std::shared_ptr<ApiClient> client);
  // GET "/api/v1/notification"; a missing or null "data" is an empty list.
  QCoro::Task<QList<NotificationModel>> getNotifications() override;
  QCoro::Task<> markAsRead(QString id) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<NotificationRepository> notificationRepositoryProvider;
