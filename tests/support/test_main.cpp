// Test entry point. Every test process gets a private folder tree: HOME, the XDG
// folders and TMPDIR point below one fresh temporary folder, so no test can touch
// a real user folder and parallel test processes never share files.

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testenv {
void setRoot(const QString& path);
}

namespace {

std::string makePrivateRoot() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kavori-test-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

void setEnv(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);

  const std::string root = makePrivateRoot();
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
  if (!std::getenv("XDG_RUNTIME_DIR")) setEnv("XDG_RUNTIME_DIR", root + "/runtime");
  if (!std::getenv("QT_QPA_PLATFORM")) setEnv("QT_QPA_PLATFORM", "offscreen");
  // Start-up sets the back-end address from the environment; a test that does not
  // name its own back end reaches a closed local port, never the real service.
  if (!std::getenv("KAVORI_API_BASE_URL")) setEnv("KAVORI_API_BASE_URL", "http://127.0.0.1:9");

  testenv::setRoot(QString::fromStdString(root));

  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("KavoriTest"));
  QCoreApplication::setApplicationName(QStringLiteral("tessaro_app"));

  const int rc = RUN_ALL_TESTS();
  if (!std::getenv("KAVORI_KEEP_TEST_HOME")) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  return rc;
}
