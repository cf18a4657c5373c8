#pragma once

// How the app bar's bell learns the number of unread notifications without the
// core knowing the notifications feature: the feature supplies the source by
// overriding unreadNotificationsProvider at the root scope (its
// notificationBadgeOverride()); without that the count is 0.
//
// The provider is discarded when no bell watches it, and the real source then
// lets the notifications holder go too.

#include "core/providers/provider.h"

// Tells its listeners (the bells) when the count may have changed.
class UnreadNotificationsSource : public Listenable {
 public:
  [[nodiscard]] virtual int unreadCount() const = 0;
  // Asks the feature behind the count to load it again (the dashboard does on
  // each of its loads); a fixed source has nothing to load.
  virtual void refresh() {}
  void notifyChanged() { notifyListeners(); }
};

// A source with a fixed count (the default has 0).
class FixedUnreadNotifications : public UnreadNotificationsSource {
 public:
  explicit FixedUnreadNotifications(int count = 0) : m_count(count) {}
  [[nodiscard]] int unreadCount() const override { return m_count; }

 private:
  int m_count;
};

extern const Provider<UnreadNotificationsSource> unreadNotificationsProvider;
