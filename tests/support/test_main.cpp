// Test entry point. A test program runs its tests one after the other in one
// process (CTest starts one process per suite), and every test case gets a
// private folder tree of its own: HOME, the XDG folders and TMPDIR point below
// one fresh temporary folder, made before the test starts and removed after it,
// so no test can touch a real user folder, parallel test processes never share
// files, and no test sees what an earlier one left on disk.

#include "support/animation_speed.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testenv {
void setRoot(const QString& path);
}

namespace {

std::string makePrivateRoot(const std::string& base) {
  std::string pattern = base + "/kavori-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

void setEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// Points HOME, the XDG folders and TMPDIR at a fresh tree below `base`.
std::string enterFreshRoot(const std::string& base) {
  const std::string root = makePrivateRoot(base);
  for (const char* sub : {"home", "home/Documents", "config", "data", "cache", "runtime", "tmp"}) {
    std::filesystem::create_directories(root + "/" + sub);
  }
  std::filesystem::permissions(root + "/runtime", std::filesystem::perms::owner_all);
  setEnv("HOME", root + "/home");
  setEnv("XDG_CONFIG_HOME", root + "/config");
  setEnv("XDG_DATA_HOME", root + "/data");
  setEnv("XDG_CACHE_HOME", root + "/cache");
  setEnv("XDG_DOCUMENTS_DIR", root + "/home/Documents");
  setEnv("TMPDIR", root + "/tmp");
  testenv::setRoot(QString::fromStdString(root));
  return root;
}

bool keepHomes() { return std::getenv("KAVORI_KEEP_TEST_HOME") != nullptr; }

// Each test case in its own folders; what a test leaves open (windows, widgets
// waiting for their deferred delete) is closed before the next one starts.
class FreshFoldersPerTest : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshFoldersPerTest(std::string base) : m_base(std::move(base)) {}

  void OnTestStart(const ::testing::TestInfo&) override { m_root = enterFreshRoot(m_base); }

  void OnTestEnd(const ::testing::TestInfo&) override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible()) w->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!keepHomes() && !m_root.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(m_root, ec);
    }
    m_root.clear();
  }

 private:
  std::string m_base;
  std::string m_root;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);

  const char* tmp = std::getenv("TMPDIR");
  // The process's own tree holds what lives longer than one test (the runtime
  // folder, the trees of its test cases).
  const std::string processRoot = enterFreshRoot(tmp && *tmp ? tmp : "/tmp");
  if (!std::getenv("XDG_RUNTIME_DIR")) setEnv("XDG_RUNTIME_DIR", processRoot + "/runtime");
  if (!std::getenv("QT_QPA_PLATFORM")) setEnv("QT_QPA_PLATFORM", "offscreen");
  // Start-up sets the back-end address from the environment; a test that does not
  // name its own back end reaches a closed local port, never the real service.
  if (!std::getenv("KAVORI_API_BASE_URL")) setEnv("KAVORI_API_BASE_URL", "http://127.0.0.1:9");

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("KavoriTest"));
  QCoreApplication::setApplicationName(QStringLiteral("tessaro_app"));
  testui::speedUpAnimations(testui::animationSpeedFromEnvironment());

  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersPerTest(processRoot + "/tmp"));

  const int rc = RUN_ALL_TESTS();
  testui::finishScreenshots();
  testui::speedUpAnimations(1);
  if (!keepHomes()) {
    std::error_code ec;
    std::filesystem::remove_all(processRoot, ec);
  }
  return rc;
}
