#pragma once

#include "features/notifications/data/models/notification_model.h"

#include <QCoroTask>
#include <QList>

// The user's notifications on the back end. Failures of the back-end client pass
// unchanged.
class NotificationRepository {
 public:
  virtual ~NotificationRepository() = default;
  // All notifications, in reply order.
  virtual QCoro::Task<QList<NotificationModel>> getNotifications() = 0;
  // PATCH "/api/v1/notification/<id>/read" (the id one encoded segment), no body.
  virtual QCoro::Task<> markAsRead(QString id) = 0;
};
