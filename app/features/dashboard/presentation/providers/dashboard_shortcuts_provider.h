#pragma once

// The keys of the dashboard's feature tiles, in order, kept in the secure store
// under "dashboard_shortcuts" for the whole run (not reset at sign-out: the
// sign-out wipe removes the stored copy). Until a stored list has been read, and
// whenever none is stored, the default nine keys.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>

class SecureStorageService;

class DashboardShortcutsNotifier : public StateNotifier<QStringList> {
 public:
  static const QStringList& defaultShortcuts();

  explicit DashboardShortcutsNotifier(std::shared_ptr<SecureStorageService> storage);

  // Reads the stored list; it becomes the state when there is one. Failures
  // leave the state as it is.
  QCoro::Task<> loadShortcuts();
  // Appends a key that is not in the list, removes one that is, except the last
  // key, which stays. Stores the list; a failed store keeps the change in memory.
  QCoro::Task<> toggleShortcut(QString key);

 private:
  std::shared_ptr<SecureStorageService> m_storage;
};

// Made once with the secure store; starts loadShortcuts without waiting.
extern const Provider<DashboardShortcutsNotifier> dashboardShortcutsProvider;
