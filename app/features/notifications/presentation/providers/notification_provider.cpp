/*
 * Holds the inbox state and keeps it consistent when replies arrive late or out of order. Fetches
 * and read marks run as static coroutines that carry a guard and their own share of the
 * repository; after the wait they ask the guard before touching the notifier, so a result that
 * outlives a reset is dropped. The two share the set of confirmed read ids. The bell's source at
 * the end derives its count from the same state.
 */
#include "features/notifications/presentation/providers/notification_provider.h"

#include "features/notifications/data/repositories/notification_repository_impl.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/widgets/unread_notifications_source.h"

#include <QDebug>

#include <exception>

// As none means "keep", an error text cannot be cleared through here; a successful fetch starts
// from a new NotificationState instead, which drops it.
NotificationState NotificationState::copyWith(std::optional<QList<NotificationModel>> list,
                                              std::optional<NotificationStatus> nextStatus,
                                              std::optional<QString> nextError) const {
  NotificationState s = *this;
  if (list) s.notifications = std::move(*list);
  if (nextStatus) s.status = *nextStatus;
  if (nextError) s.errorMessage = std::move(nextError);
  return s;
}

int NotificationState::unreadCount() const {
  int n = 0;
  for (const auto& item : notifications) n += item.isRead ? 0 : 1;
  return n;
}

NotificationNotifier::NotificationNotifier(std::shared_ptr<NotificationRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<> NotificationNotifier::fetchNotifications() { return fetch(guard(m_fetches), this, m_repository); }

QCoro::Task<> NotificationNotifier::fetch(OperationGuard guard, NotificationNotifier* self,
                                          std::shared_ptr<NotificationRepository> repository) {
  // The held list stays in the state while loading, so cards already shown remain during a reload.
  self->setState(self->state().copyWith(std::nullopt, NotificationStatus::loading));
  std::exception_ptr failure;
  try {
    QList<NotificationModel> list = co_await repository->getNotifications();
    if (guard.lost()) co_return;
    // A reply read before a mark-read was confirmed still lists it unread.
    for (NotificationModel& item : list) {
      if (self->m_confirmedRead.contains(item.id)) item.isRead = true;
    }
    NotificationState next;
    next.notifications = std::move(list);
    next.status = NotificationStatus::loaded;
    self->setState(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (guard.lost()) co_return;
  self->setState(self->state().copyWith(std::nullopt, NotificationStatus::error,
                                        ErrorText::withoutApiPrefix(ErrorText::of(failure))));
}

// This guard is not tied to m_fetches, so a later fetch does not supersede a read mark, and
// several marks may be under way at once.
QCoro::Task<> NotificationNotifier::markRead(QString id) { return markOne(guard(), this, m_repository, std::move(id)); }

QCoro::Task<> NotificationNotifier::markOne(OperationGuard guard, NotificationNotifier* self,
                                            std::shared_ptr<NotificationRepository> repository, QString id) {
  try {
    QCoro::Task<> sent = repository->markAsRead(id);
    co_await std::move(sent);
  } catch (const std::exception& e) {
    qInfo() << "[NotificationNotifier] mark read failed:" << ErrorText::bounded(QString::fromUtf8(e.what()));
    co_return;
  } catch (...) {
    co_return;
  }
  if (guard.lost()) co_return;
  // Recorded even when the held list lacks the id, because a fetch still under way checks its
  // reply against this set. Example: a fetch starts, "7" is confirmed read, then the reply arrives
  // listing "7" as unread; it is stored as read. The list is taken from the state only now, after
  // the wait, since a fetch may have replaced it meanwhile.
  self->m_confirmedRead.insert(id);
  QList<NotificationModel> list = self->state().notifications;
  for (NotificationModel& item : list) {
    if (item.id == id) item.isRead = true;
  }
  self->setState(self->state().copyWith(std::move(list)));
}

// Running operations are cut off along with the data, so a late reply cannot refill the emptied
// state. The confirmed ids go too, as they belong to the user who signed out.
void NotificationNotifier::reset() {
  dropOperations();
  m_fetches.supersede();
  m_confirmedRead.clear();
  setState(NotificationState{});
}

const Provider<NotificationNotifier> notificationProvider(
    "notificationProvider",
    [](Ref& ref) {
      auto held = std::make_shared<NotificationNotifier>(ref.readShared(notificationRepositoryProvider));
      // Nothing of the previous user's inbox stays after a sign-out.
      NotificationNotifier* raw = held.get();
      ref.listen(signOutNoticeProvider, [raw] { raw->reset(); });
      return held;
    },
    ProviderOptions{true});

namespace {

// The bell's view of the holder: listening keeps the holder alive for as long
// as a bell watches this source.
class NotificationBadgeSource : public UnreadNotificationsSource {
 public:
  explicit NotificationBadgeSource(Ref ref) : m_ref(std::move(ref)) {}
  // Counted anew from the current state on each call; the source holds no number that could go
  // stale.
  [[nodiscard]] int unreadCount() const override { return m_ref.read(notificationProvider).state().unreadCount(); }
  void refresh() override {
    runDetached(m_ref.read(notificationProvider).fetchNotifications(), "[NotificationBadge] fetch");
  }

 private:
  Ref m_ref;
};

}  // namespace

Override notificationBadgeOverride() {
  return unreadNotificationsProvider.overrideWith([](Ref& ref) -> std::shared_ptr<UnreadNotificationsSource> {
    auto source = std::make_shared<NotificationBadgeSource>(ref);
    NotificationBadgeSource* raw = source.get();
    // The listening ends with this source's instance.
    ref.listen(notificationProvider, [raw] { raw->notifyChanged(); });
    return source;
  });
}
