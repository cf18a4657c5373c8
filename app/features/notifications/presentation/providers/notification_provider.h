#pragma once

// The user's notifications as the app bar's bell and the inbox see them. The
// holder starts empty and fills only when asked to fetch; it is dropped when
// nothing watches it any more.

#include "features/notifications/data/models/notification_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class NotificationRepository;

enum class NotificationStatus { initial, loading, loaded, error };

struct NotificationState {
  QList<NotificationModel> notifications{};
  NotificationStatus status = NotificationStatus::initial;
  std::optional<QString> errorMessage{};

  // Omitted (none) arguments keep the current value.
  [[nodiscard]] NotificationState copyWith(std::optional<QList<NotificationModel>> notifications = std::nullopt,
                                           std::optional<NotificationStatus> status = std::nullopt,
                                           std::optional<QString> errorMessage = std::nullopt) const;
  // The entries whose isRead is false.
  [[nodiscard]] int unreadCount() const;
};

class NotificationNotifier : public StateNotifier<NotificationState> {
 public:
  explicit NotificationNotifier(std::shared_ptr<NotificationRepository> repository);

  // Reloads the whole list; a failure keeps the list and sets the error state
  // with the failure's text ("ApiException:" removed). Never throws. When fetches
  // overlap, the reply of the latest one is kept and older replies are dropped.
  QCoro::Task<> fetchNotifications();
  // Marks the notification read on the back end, then (once it confirmed) in the
  // held list. A failure changes nothing and is not shown. Never throws.
  QCoro::Task<> markRead(QString id);
  // Back to the start state; replies still out are dropped (sign-out).
  void reset();

 private:
  static QCoro::Task<> markOne(OperationGuard guard, NotificationNotifier* self,
                               std::shared_ptr<NotificationRepository> repository, QString id);
  static QCoro::Task<> fetch(OperationGuard guard, NotificationNotifier* self,
                             std::shared_ptr<NotificationRepository> repository);

  std::shared_ptr<NotificationRepository> m_repository;
  LatestRequest m_fetches;
  // Ids the back end confirmed read in this session: a fetch answered with an
  // older view of the inbox does not show them unread again.
  QSet<QString> m_confirmedRead;
};

extern const Provider<NotificationNotifier> notificationProvider;

// The root scope's override that gives the app bar's bell the unread count of
// notificationProvider (see core/widgets/unread_notifications_source.h).
[[nodiscard]] Override notificationBadgeOverride();
