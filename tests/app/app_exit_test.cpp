// The app module's start-up and quit in this process: the real start-up over an
// engine with fake window and network plug-ins, then QApplication's own quit.

#include "features/pos/data/local/pos_hive_service.h"

#include "app_startup.h"
#include "core/providers/detached_task.h"
#include "core/providers/provider.h"
#include "engine/engine.h"
#include "engine/engine_view.h"
#include "support/fake_plugins.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AppExit, QuitClosesTheRootScopeAndItsOpenStoreBeforeQtGoes) {
  Engine engine;
  engine.plugins().add(WindowManagementApi::kRegistrarName, std::make_shared<FakeWindowManagement>());
  engine.plugins().add(NetworkStatusApi::kRegistrarName, std::make_shared<FakeNetworkStatus>());
  auto view = std::make_unique<EngineView>();
  runDetached(startApplication(&engine, QPointer<EngineView>(view.get())), "test start-up");
  ASSERT_TRUE(testui::waitUntil(
      [&] { return view->content() && view->content()->objectName() == QStringLiteral("rootView"); }, 10000));
  ASSERT_NE(rootProviderContainer(), nullptr);
  // The POS store is open: SQLite keeps its write-ahead log beside it until the
  // last connection closes.
  const QString wal = PosHiveService::defaultFolder() + QLatin1Char('/') +
                      QString::fromLatin1(PosHiveService::kFileName) + QStringLiteral("-wal");
  ASSERT_TRUE(QFile::exists(wal));
  const QPointer<QWidget> page = view->content();

  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  EXPECT_EQ(QCoreApplication::exec(), 0);

  // Still inside QApplication's life: the pages, the root scope and the store are gone.
  EXPECT_TRUE(page.isNull());
  EXPECT_EQ(rootProviderContainer(), nullptr);
  EXPECT_FALSE(QFile::exists(wal));
}

}  // namespace
