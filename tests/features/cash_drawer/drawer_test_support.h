#pragma once

// A container for the drawer holder: its back-end client talks to a TestBackend
// on 127.0.0.1, the session is a signed-in user of the given role, the active
// branch is whatever the test sets.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"

#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"
#include "support/task_result.h"
#include "support/test_scope.h"

#include <QJsonObject>
#include <QMutex>

#include <memory>
#include <vector>

namespace drawer_test {

inline AuthState signedIn(const QString& role) { return testscope::signedIn(testscope::shopUser(role)); }

// The active branch the test chooses; tells the holder when it changes.
struct ActiveBranch {
  std::shared_ptr<QString> id = std::make_shared<QString>(QStringLiteral("L1"));
  std::shared_ptr<ActiveLocationIdSource> source = std::make_shared<ActiveLocationIdSource>(
      [id = id] { return id->isEmpty() ? std::nullopt : std::optional<QString>(*id); });
  void set(const QString& next) {
    *id = next;
    source->activeLocationChanged();
  }
};

struct DrawerEnv {
  TestBackend backend;
  ActiveBranch branch;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;

  explicit DrawerEnv(const QString& role = QStringLiteral("business_owner"), bool multiBranch = true,
                     std::vector<Override> extra = {}) {
    testscope::useBackend(backend);
    storage = testscope::secureStore(QStringLiteral("drawer-secure"));
    container = testscope::Bindings()
                    .add(std::move(extra))
                    .secureStore(storage)
                    .signedIn(signedIn(role))
                    .multiBranch(multiBranch)
                    .add(activeBranchIdProvider.overrideWithValue(branch.source))
                    .container();
  }

  DrawerNotifier& drawer() { return container->read(drawerProvider); }
  const DrawerState& state() { return drawer().state(); }

  // The drawer's five loads answering with a day of the given date.
  void serveDay(const QString& date = QStringLiteral("2025-05-07"), QJsonObject shift = {{"hasActiveShift", false}}) {
    backend.onJson("GET", "/api/v1/dashboard/drawer/today", 200,
                   QJsonObject{{"data", QJsonObject{{"drawerDate", date}, {"suggestedOpeningBalance", 1000}}}});
    backend.onJson("GET", "/api/v1/dashboard/drawer/chart-data", 200, QJsonObject{{"data", QJsonArray{}}});
    backend.onJson("GET", "/api/v1/dashboard/drawer/history", 200, QJsonObject{{"data", QJsonArray{}}});
    backend.onJson("GET", "/api/v1/dashboard/drawer/shift/current", 200, QJsonObject{{"data", shift}});
    backend.onJson("GET", "/api/v1/dashboard/drawer/branches-summary", 200, QJsonObject{{"data", QJsonArray{}}});
  }
};

inline QDateTime may7() { return QDateTime(QDate(2025, 5, 7), QTime(0, 0)); }

}  // namespace drawer_test
