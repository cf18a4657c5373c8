#pragma once

// The safe, bank and handover screens as the running app shows them: the real
// shell route and route tables, the real holders and branch context over the
// demo back end (business, locations, drawer, cash accounts, owner handovers),
// the overlay host and a recording snack-bar host. Tests script replies where
// they need particular ones.

#include "features/cash_drawer/presentation/providers/cash_account_provider.h"

#include "support/notice_recorder.h"
#include "support/overlay_probe.h"
#include "support/shell_screen_test.h"

#include <QJsonArray>
#include <QLabel>

namespace cashscreen {

inline const QString kMain = testscope::kDemoMainBranch;

class CashAccountScreenTest : public testscope::ShellScreenTest {
 protected:
  CashAccountScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installOwnerHandoverRoutes(backend, demo);
    rememberedBranch = kMain;
    recordSnackBars = true;
    extraOverrides = {activeLocationFromBranchContext()};
    afterTheme = [this](ProviderContainer& c) {
      c.read(branchContextProvider);
      testui::waitUntil([&] { return !c.read(branchContextProvider).state().isLoading; }, 8000);
      backend.clearRequests();
    };
  }

  void start(const QString& path, const QString& role = QStringLiteral("business_owner"), QSize size = {1440, 900},
             bool dark = false) {
    session = testscope::signedIn(testscope::demoUser(role));
    open(path, size, dark);
  }

  const CashAccountState& cash() { return container->read(cashAccountProvider).state(); }
  // A drag down from the top of the scrolling area, far enough to refresh.
  static void pullDown(QWidget* viewport) {
    const QPoint from(viewport->width() / 2, 20);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int dy = 10; dy <= 90; dy += 10) QTest::mouseMove(viewport, from + QPoint(0, dy));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(0, 90));
  }
  QString lastSnack() const { return snacks.texts().isEmpty() ? QString() : snacks.texts().last(); }
  QColor lastSnackColour() const { return snacks.shown.empty() ? QColor() : snacks.shown.back().background; }
};

}  // namespace cashscreen
