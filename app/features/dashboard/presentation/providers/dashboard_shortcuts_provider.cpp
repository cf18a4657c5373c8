/*
 * Holds the list of shortcut keys, starting from the defaults so there is something to show before
 * storage answers. The provider starts loadShortcuts detached, and a stored list then replaces the
 * defaults; toggleShortcut changes the state first and saves afterwards.
 */
#include "features/dashboard/presentation/providers/dashboard_shortcuts_provider.h"

#include "core/providers/detached_task.h"
#include "core/storage/secure_storage_service.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcShortcuts, "kavori.dashboard.shortcuts")

const QStringList& DashboardShortcutsNotifier::defaultShortcuts() {
  static const QStringList keys{
      QStringLiteral("quotations"), QStringLiteral("invoices"),     QStringLiteral("products"),
      QStringLiteral("customers"),  QStringLiteral("vendors"),      QStringLiteral("grns"),
      QStringLiteral("repairs"),    QStringLiteral("appointments"), QStringLiteral("expenses")};
  return keys;
}

DashboardShortcutsNotifier::DashboardShortcutsNotifier(std::shared_ptr<SecureStorageService> storage)
    : StateNotifier(defaultShortcuts()), m_storage(std::move(storage)) {}

QCoro::Task<> DashboardShortcutsNotifier::loadShortcuts() {
  const OperationGuard alive = guard();
  // The coroutine's own copy keeps the storage alive until the read ends, even if the notifier
  // goes first.
  const auto storage = m_storage;
  try {
    QCoro::Task<std::optional<QStringList>> read = storage->getDashboardShortcuts();
    const std::optional<QStringList> stored = co_await std::move(read);
    // The guard is tested after the wait, before the state is touched. A stored list is taken as
    // it is, even an empty one.
    if (alive.lost() || !stored) co_return;
    setState(*stored);
  } catch (const std::exception& e) {
    qCDebug(lcShortcuts) << "The stored shortcuts could not be read:" << e.what();
  }
}

QCoro::Task<> DashboardShortcutsNotifier::toggleShortcut(QString key) {
  QStringList next = state();
  // With one key left and that key toggled, neither branch applies, and the unchanged list is
  // still set and stored.
  if (!next.contains(key)) {
    next.append(key);
  } else if (next.size() > 1) {
    next.removeOne(key);
  }
  setState(next);
  const auto storage = m_storage;
  try {
    QCoro::Task<> save = storage->saveDashboardShortcuts(next);
    co_await std::move(save);
  } catch (const std::exception& e) {
    qCDebug(lcShortcuts) << "The shortcuts could not be stored:" << e.what();
  }
}

const Provider<DashboardShortcutsNotifier> dashboardShortcutsProvider(
    "dashboardShortcutsProvider", [](Ref& ref) -> std::shared_ptr<DashboardShortcutsNotifier> {
      auto notifier = std::make_shared<DashboardShortcutsNotifier>(ref.readShared(secureStorageProvider));
      runDetached(notifier->loadShortcuts(), "[DashboardShortcuts] load");
      return notifier;
    });
