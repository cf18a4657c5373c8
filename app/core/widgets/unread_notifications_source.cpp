#include "core/widgets/unread_notifications_source.h"

const Provider<UnreadNotificationsSource> unreadNotificationsProvider(
    "unreadNotificationsProvider",
    [](Ref&) -> std::shared_ptr<UnreadNotificationsSource> { return std::make_shared<FixedUnreadNotifications>(0); },
    ProviderOptions{true});
