#pragma once

// The cash drawer page as the running app shows it: the real shell route with
// the dashboard branch's route table, the real drawer holder and branch context
// over the demo back end (business, locations, drawer), a signed-in user of the
// role the test picks, the overlay host and toasts. Tests script the drawer's
// day replies where they need a particular day.

#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"

#include "core/providers/plugin_registry_provider.h"
#include "session/providers/feature_gates.h"
#include "support/fake_plugins.h"
#include "support/notice_recorder.h"
#include "support/shell_screen_test.h"

#include <QJsonArray>
#include <QLabel>

namespace drawerscreen {

inline const QString kMain = testscope::kDemoMainBranch;
inline const QString kWarehouse = QStringLiteral("64c000000000000000000002");

inline UserModel user(const QString& role) { return testscope::demoUser(role); }

class DrawerScreenTest : public testscope::ShellScreenTest {
 protected:
  DrawerScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    rememberedBranch = kMain;
    extraOverrides = {activeLocationFromBranchContext()};
    beforeView = [this](ProviderContainer& c) {
      printing = std::make_shared<FakePrinting>();
      c.read(pluginRegistryProvider).add(PrintingApi::kRegistrarName, printing);
    };
    afterTheme = [this](ProviderContainer& c) {
      c.read(branchContextProvider);
      // The branch context settles on the remembered branch before the page loads.
      testui::waitUntil([&] { return !c.read(branchContextProvider).state().isLoading; }, 8000);
      if (allBranches) QCoro::waitFor(c.read(branchContextProvider).switchToAllBranches());
      backend.clearRequests();
    };
  }

  void start(const QString& role = QStringLiteral("business_owner"), int width = 1440, int height = 900,
             bool dark = false) {
    session = testscope::signedIn(user(role));
    open(QStringLiteral("/cash-drawer"), QSize(width, height), dark);
  }

  CashDrawerScreen* screen() const { return testui::findOnPage<CashDrawerScreen>(router->currentPage()); }
  CashDrawerTab* tab() const { return screen() ? screen()->tab() : nullptr; }
  bool loaded() {
    return testui::waitUntil(
        [&] {
          return tab() && tab()->shownState() == QLatin1String("content") &&
                 container->read(drawerProvider).state().status == DrawerStatus::loaded;
        },
        10000);
  }
  static QString toast() { return testui::toastText(); }

  // The day the drawer answers with, for every date and branch.
  void serveDay(const QJsonObject& day) {
    backend.onJson("GET", "/api/v1/dashboard/drawer/today", 200, QJsonObject{{"data", day}});
  }
  void serveSummaries(const QJsonArray& summaries) {
    backend.onJson("GET", "/api/v1/dashboard/drawer/branches-summary", 200, QJsonObject{{"data", summaries}});
  }

  // The print jobs the page handed to the system print dialog.
  std::shared_ptr<FakePrinting> printing;
  bool allBranches = false;
};

}  // namespace drawerscreen
