#pragma once

// The catalogue screens as the running app shows them: the real shell route with
// its route tables, the real holders over the demo back end's catalogue, a
// signed-in owner and a fresh point-of-sale store.

#include "features/pos/data/local/pos_hive_service.h"

#include "support/notice_recorder.h"
#include "support/shell_screen_test.h"
#include "support/task_result.h"

#include <QAbstractButton>
#include <QLabel>

namespace cataloguetest {

inline AuthState owner() { return testscope::signedIn(testscope::demoUser()); }

class CatalogueScreenTest : public testscope::ShellScreenTest {
 protected:
  CatalogueScreenTest() {
    serveDemo();
    installCatalogueRoutes(backend, demo);
    multiBranch = false;
    followBranches = false;
  }

  void start(const QString& location, int width = 1280, int height = 860, bool dark = false) {
    hive = testscope::posStore(QStringLiteral("catalogue-pos"));
    extraOverrides = {posHiveProvider.overrideWithValue(hive)};
    session = signedIn;
    open(location, QSize(width, height), dark);
  }

  static QString toastText() { return testui::toastText(); }

  // Who is signed in when the app starts.
  AuthState signedIn = owner();
  std::shared_ptr<PosHiveService> hive;
};

}  // namespace cataloguetest
