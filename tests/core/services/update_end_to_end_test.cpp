// A whole update on Linux with the real programs: the update client finds a
// release on the test back end, downloads and verifies it, and hands it to the
// real kavori_updater, which waits for the app to end, runs the downloaded
// installer (the stand-in installer, served as the release) and restarts the
// real tessaro_app with "--post-update". The next start of the update client
// reads "last-update-result.json", posts its event and deletes the file.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <memory>

#include "core/config/api_config.h"
#include "core/services/update_service.h"
#include "core/storage/preferences.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/update_server.h"
#include "support/widget_fixture.h"

namespace {

const QString kBin = QStringLiteral(KAVORI_BUILD_DIR "/bin");
const QString kStandinInstaller = QStringLiteral(KAVORI_BUILD_DIR "/tests/updater_standin_installer");

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyExecutable(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  return QFile::copy(from, to) &&
         QFile(to).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
}

// Processes of this user whose program is the given file, with their arguments.
std::vector<std::pair<pid_t, QStringList>> processesOf(const QString& program) {
  std::vector<std::pair<pid_t, QStringList>> found;
  const QString wanted = QFileInfo(program).canonicalFilePath();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool isPid = false;
    const pid_t pid = entry.toInt(&isPid);
    if (!isPid) continue;
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() != wanted) continue;
    QStringList arguments;
    for (const QByteArray& part : readFile(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0')) {
      if (!part.isEmpty()) arguments << QString::fromLocal8Bit(part);
    }
    found.emplace_back(pid, arguments);
  }
  return found;
}

class UpdateEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folders of the installed program: the client and the restarted
    // tessaro_app share the application-support folder and its preferences.
    QCoreApplication::setOrganizationName(QStringLiteral(KAVORI_COMPANY_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(KAVORI_PRODUCT_NAME));
    ApiConfig::setBaseUrl(m_backend.baseUrl());
    qputenv("KAVORI_API_BASE_URL", m_backend.baseUrl().toUtf8());
    qputenv("LD_LIBRARY_PATH", kBin.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // An install tree: tessaro_app with its app module, the helper beside it.
    m_install = testenv::makeDir(QStringLiteral("install"));
    ASSERT_TRUE(
        copyExecutable(kBin + QStringLiteral("/tessaro_app"), m_install + QStringLiteral("/tessaro_app")));
    ASSERT_TRUE(copyExecutable(kBin + QStringLiteral("/kavori_updater"),
                               m_install + QStringLiteral("/kavori_updater")));
    ASSERT_TRUE(QDir().mkpath(m_install + QStringLiteral("/data")));
    ASSERT_TRUE(
        QFile::copy(kBin + QStringLiteral("/data/app.so"), m_install + QStringLiteral("/data/app.so")));
  }

  void TearDown() override {
    for (const auto& [pid, arguments] : processesOf(m_install + QStringLiteral("/tessaro_app")))
      ::kill(pid, SIGTERM);
    UpdateService::setLaunchEnvironment(std::nullopt);
  }

  TestBackend m_backend;
  UpdateServer m_server{m_backend};
  QString m_install;
};

TEST_F(UpdateEndToEndTest, DownloadHandOverInstallRestartAndReportTheResult) {
  OfferedRelease release;
  release.installer = readFile(kStandinInstaller);
  ASSERT_FALSE(release.installer.isEmpty());
  m_server.offer(release);

  auto prefs = std::make_shared<Preferences>();
  {
    auto service = std::make_shared<UpdateService>(prefs);
    QCoro::waitFor(service->whenInitialized());
    QCoro::waitFor(service->checkForUpdates());  // "automatic": downloads by itself
    ASSERT_EQ(service->state().phase, UpdatePhase::readyToInstall);
  }
  EXPECT_EQ(prefs->windowsUpdateInstallOnNextLaunch(), true);
  const QString installer = *prefs->windowsUpdateReadyInstaller();

  // The app that hands over: a short-lived process the helper waits for.
  QProcess app;
  app.start(QStringLiteral("sleep"), {QStringLiteral("1")});
  ASSERT_TRUE(app.waitForStarted());
  UpdateService::LaunchEnvironment environment = UpdateService::defaultLaunchEnvironment();
  environment.helperPath = m_install + QStringLiteral("/kavori_updater");
  environment.appPath = m_install + QStringLiteral("/tessaro_app");
  environment.processId = app.processId();
  UpdateService::setLaunchEnvironment(environment);

  ASSERT_TRUE(QCoro::waitFor(UpdateService::installPendingUpdateBeforeLaunch(*prefs)));
  EXPECT_FALSE(prefs->windowsUpdateInstallOnNextLaunch().has_value());
  EXPECT_EQ(prefs->windowsUpdatePendingInstaller(), installer);

  // The helper installs once the app has ended, restarts tessaro_app and judges
  // for 10 s that it stays up before it writes its result.
  const QString resultFile = UpdateService::resultFilePath();
  ASSERT_TRUE(testui::waitUntil([&] { return QFileInfo::exists(resultFile); }, 60000));
  app.waitForFinished();
  const QJsonObject result = QJsonDocument::fromJson(readFile(resultFile)).object();
  EXPECT_EQ(result.value(QStringLiteral("success")), true) << readFile(resultFile).constData();
  EXPECT_EQ(result.value(QStringLiteral("reason")), QStringLiteral("success"));

  const QString installerRun = QString::fromUtf8(readFile(installer + QStringLiteral(".args")));
  EXPECT_TRUE(installerRun.contains(QStringLiteral("\t/VERYSILENT\t/SUPPRESSMSGBOXES\t/NORESTART\t/LOG=")))
      << installerRun.toStdString();
  EXPECT_TRUE(readFile(UpdateService::updateDirectory() + QStringLiteral("/installer.log"))
                  .contains("stand-in installer ran"));
  const auto running = processesOf(m_install + QStringLiteral("/tessaro_app"));
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].second.mid(1), QStringList{QStringLiteral("--post-update")});

  // The next start of the update client reports the result and deletes the file.
  m_backend.clearRequests();
  auto next = std::make_shared<UpdateService>(prefs);
  QCoro::waitFor(next->whenInitialized());
  const auto events = m_backend.requestsTo("POST", "/api/v1/app-updates/events");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].json().toObject().value(QStringLiteral("eventType")),
            QStringLiteral("install_success"));
  EXPECT_EQ(events[0].json().toObject().value(QStringLiteral("releaseId")), QStringLiteral("rel_1028"));
  EXPECT_FALSE(QFileInfo::exists(resultFile));
  EXPECT_EQ(prefs->windowsUpdateCurrentInstaller(), installer);
  EXPECT_FALSE(prefs->windowsUpdateReadyInstaller().has_value());
}

}  // namespace
