// A quit while the POS store is still opening: the root scope closes it all the
// same (start-up's wait for the opening holds no share of it). Its own program,
// as the other quit test: the quit ends QApplication's event loop.

#include "features/pos/data/local/pos_hive_service.h"

#include "app_startup.h"
#include "core/providers/detached_task.h"
#include "engine/engine.h"
#include "engine/engine_view.h"
#include "support/fake_plugins.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QSemaphore>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AppExitWhileOpening, AQuitBeforeTheStoreHasOpenedStillClosesIt) {
  Engine engine;
  engine.plugins().add(WindowManagementApi::kRegistrarName, std::make_shared<FakeWindowManagement>());
  engine.plugins().add(NetworkStatusApi::kRegistrarName, std::make_shared<FakeNetworkStatus>());
  auto view = std::make_unique<EngineView>();
  // The store's worker waits at the gate until the quit has begun.
  auto gate = std::make_shared<QSemaphore>(0);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [gate] { gate->release(); });
  std::weak_ptr<PosHiveService> store;
  StartupOptions options;
  options.openPosStore = [&store, gate] {
    std::shared_ptr<PosHiveService> opened =
        PosHiveService::open(PosHiveService::defaultFolder(), [gate] { gate->acquire(); });
    store = opened;
    return opened;
  };
  runDetached(startApplication(&engine, QPointer<EngineView>(view.get()), std::move(options)), "test start-up");
  ASSERT_TRUE(testui::waitUntil(
      [&] { return view->content() && view->content()->objectName() == QStringLiteral("rootView"); }, 10000));
  ASSERT_FALSE(store.expired());
  EXPECT_FALSE(store.lock()->isOpen());

  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  EXPECT_EQ(QCoreApplication::exec(), 0);

  EXPECT_EQ(rootProviderContainer(), nullptr);
  EXPECT_TRUE(store.expired()) << "the store outlived the root scope";
}

}  // namespace
