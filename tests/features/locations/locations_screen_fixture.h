#pragma once

// The location screens as the running app shows them: the real shell route with
// the dashboard branch's route table, the real holders and branch context over
// the demo back end's routes, a signed-in owner, a recording snack-bar host and
// a fake URL launcher.

#include "features/locations/data/models/location_model.h"

#include "core/providers/plugin_registry_provider.h"
#include "session/providers/feature_gates.h"
#include "support/fake_plugins.h"
#include "support/shell_screen_test.h"

#include <QAbstractButton>
#include <QLabel>

namespace locationstest {

inline const QString kMain = QStringLiteral("64c000000000000000000001");
inline const QString kWarehouse = QStringLiteral("64c000000000000000000002");
inline const QString kWorkshop = QStringLiteral("64c000000000000000000003");

inline AuthState owner() { return testscope::signedIn(testscope::demoUser()); }

class LocationsScreenTest : public testscope::ShellScreenTest {
 protected:
  LocationsScreenTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    installLocationRoutes(backend, demo);
    installStockTransferRoutes(backend, demo);
    // The owner worked in the main branch last time.
    rememberedBranch = kMain;
    recordSnackBars = true;
    beforeView = [this](ProviderContainer& c) {
      launcher = std::make_shared<FakeUrlLaunching>();
      c.read(pluginRegistryProvider).add(UrlLaunchingApi::kRegistrarName, launcher);
    };
  }

  void start(int width = 1280, int height = 860, bool dark = false) {
    extraOverrides = {activeLocationOverride ? *activeLocationOverride : activeLocationFromBranchContext()};
    open(QStringLiteral("/locations"), QSize(width, height), dark);
  }

  // Replaces the binding of the active branch to the branch context.
  std::optional<Override> activeLocationOverride;
  std::shared_ptr<FakeUrlLaunching> launcher;
};

}  // namespace locationstest
