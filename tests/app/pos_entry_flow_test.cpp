// End to end: a signed-in owner opens the point of sale through the real root view,
// router, loading screen, shift dialog and sale screen, against the demo back end.

#include "features/auth/presentation/screens/login_screen.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "app.h"
#include "core/config/api_config.h"
#include "core/routes/app_router.h"
#include "core/widgets/app_button.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/overlay_host.h"
#include "support/dev_backend/demo_store.h"
#include "support/pos_sales_server.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <class T>
T* currentPage(TessaroApp* root) {
  QWidget* page = root->router().currentPage();
  if (auto* s = dynamic_cast<T*>(page)) return s;
  return page ? page->findChild<T*>() : nullptr;
}

TEST(PosEntryFlowTest, AnOwnerStartsAShiftAndReachesTheSaleScreen) {
  DemoStore demo;
  TestBackend backend;
  seedDemoStore(demo);
  installCoreRoutes(backend, demo);
  installAuthRoutes(backend, demo);
  installBusinessRoutes(backend, demo);
  installCatalogueRoutes(backend, demo);
  installDrawerRoutes(backend, demo);
  installCashAccountRoutes(backend, demo);
  const auto sales = installPosRoutes(backend, demo);
  ApiConfig::setBaseUrl(backend.baseUrl());
  qputenv("KAVORI_API_BASE_URL", backend.baseUrl().toUtf8());
  auto store = std::make_shared<SecureStorageService>(
      SecureStorageService::withKey(QByteArray(32, 'k'), testenv::makeDir("secure")));
  auto hive = QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("pos-entry-flow"))));
  auto container = std::make_unique<ProviderContainer>(
      std::vector<Override>{secureStorageServiceProvider.overrideWithValue(store),
                            posHiveProvider.overrideWithValue(hive)});
  QWidget firstView;
  auto* root = new TessaroApp(*container, &firstView);
  root->resize(1366, 768);
  root->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  const auto at = [&](const char* location) {
    const QString want = QString::fromLatin1(location);
    return testui::waitUntil([&] { return root->router().location() == want; }, 15000);
  };

  ASSERT_TRUE(at("/welcome"));
  root->router().go(QStringLiteral("/login"));
  LoginScreen* login = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (login = currentPage<LoginScreen>(root)) != nullptr; }));
  login->identifierField()->lineEdit()->setFocus();
  QTest::keyClicks(login->identifierField()->lineEdit(), QStringLiteral("demo@kavori.app"));
  login->passwordField()->lineEdit()->setFocus();
  QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("Demo@1234"));
  QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(at("/"));

  root->router().go(QStringLiteral("/pos"));
  // The demo owner has no open shift: the loading screen asks for the opening float.
  ShiftStartDialogState* dialog = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        OverlayHost* host = OverlayHost::of(root);
        dialog = host ? dynamic_cast<ShiftStartDialogState*>(host->topContent()) : nullptr;
        return dialog != nullptr;
      },
      15000))
      << root->router().location().toStdString();
  dialog->totalField()->selectAll();
  QTest::keyClicks(dialog->totalField(), QStringLiteral("5000"));
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(at("/pos/main"));
  EXPECT_EQ(backend.count("POST", "/api/v1/dashboard/drawer/shift/start"), 1);
  PosScreen* screen = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (screen = root->findChild<PosScreen*>()) != nullptr; }));
  // The warm-up filled the local catalogue from the demo back end: the grid lists it.
  ASSERT_TRUE(testui::waitUntil([&] { return screen->grid()->view()->model()->rowCount() > 0; }, 15000));
  testui::waitUntil([] { return false; }, 300);
  testui::saveScreenshot(root, QStringLiteral("flow_pos_main_wide"));

  delete root;
  QApplication::processEvents();
  container.reset();
}

}  // namespace
