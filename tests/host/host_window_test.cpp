/*
 * Drives the main window inside the test's own process, first with a data folder that holds no app
 * module, then with the one in the build folder. The window's engine and handle are looked at
 * after Create, and the shown state again once events have run, because the window stays hidden
 * until the first frame. The second test goes on through start-up and ends the application loop by
 * closing the window.
 */
#include "engine/engine.h"
#include "engine/engine_view.h"
#include "engine/view_controller.h"
#include "main_window.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"
#include "window_management/window_management_plugin.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Looks at the application's whole set of top-level widgets, so a stray dialog counts as well as
// the main window.
bool anyTopLevelVisible() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible()) return true;
  }
  return false;
}

TEST(HostWindow, MissingAppModuleFailsCreateAndShowsNothing) {
  const QString dir = testenv::makeDir(QStringLiteral("no-module"));
  host::MainWindow window(EngineProject(std::filesystem::path(dir.toStdString()) / "data"));
  EXPECT_FALSE(window.Create(host::kWindowTitle, host::kWindowOrigin, host::kWindowSize));
  // The controller outlives the failed Create because it carries the error text; the engine is
  // null.
  ASSERT_NE(window.controller(), nullptr);
  EXPECT_EQ(window.controller()->engine(), nullptr);
  EXPECT_NE(window.controller()->error().find("app.so"), std::string::npos);
  // Lets a queued show take effect before the check that nothing is visible.
  QCoreApplication::processEvents();
  EXPECT_FALSE(anyTopLevelVisible());
}

TEST(HostWindow, ShownMaximizedOnlyAtTheFirstFrameAndClosingEndsTheLoopWithZero) {
  const std::filesystem::path data = std::filesystem::path(HOST_BIN_DIR) / "data";
  host::MainWindow window{EngineProject(data)};
  ASSERT_TRUE(window.Create(host::kWindowTitle, host::kWindowOrigin, host::kWindowSize));
  // Makes the close at the end of the test quit the loop with code 0.
  window.SetQuitWhenClosed(true);
  QWidget* top = window.GetHandle();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->windowTitle(), QStringLiteral("Kavori"));
  EXPECT_FALSE(top->isVisible());  // nothing before the first frame

  Engine* engine = window.controller()->engine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->registrationOrder().size(), 12u);
  auto* windowApi = engine->plugins().get<WindowManagementApi>();
  ASSERT_NE(windowApi, nullptr);
  bool readyBeforeShown = false;
  // Registered before the test waits for the window, so the callback can still come ahead of the
  // show. The flag is read once the window is visible.
  windowApi->waitUntilReadyToShow([&] { readyBeforeShown = true; });

  ASSERT_TRUE(testui::waitUntil([&] { return top->isVisible(); }));
  EXPECT_TRUE(top->windowState() & Qt::WindowMaximized);
  EXPECT_TRUE(readyBeforeShown);
  auto* view = window.controller()->view();
  ASSERT_NE(view->content(), nullptr);
  auto* title = view->content()->findChild<QLabel*>(QStringLiteral("rootTitle"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text(), QStringLiteral("Kavori"));
  testui::saveScreenshot(top, QStringLiteral("host_first_frame"));

  // Start-up ran before the page came: the first-run flag is stored and the POS
  // local store is open in the application-support folder.
  const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  QSettings preferences(support + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
  EXPECT_EQ(preferences.value(QStringLiteral("is_app_installed_first_run")).toString(), QStringLiteral("false"));
  EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/pos_local_store.sqlite")));

  // The close is queued so that it happens inside exec(). Closing beforehand would ask a loop to
  // quit that is not yet running, and exec() would then go on waiting.
  QTimer::singleShot(0, top, [top] { top->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  // Closing must also clear the handle, not just end the loop.
  EXPECT_EQ(window.GetHandle(), nullptr);
}

}  // namespace
