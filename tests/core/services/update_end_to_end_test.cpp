// A whole update on Linux with the real programs against the test back end:
// tessaro_app finds and downloads the release, hands it to the real
// kavori_updater, which runs the downloaded installer (the stand-in installer,
// served as the release) and restarts tessaro_app; that start reports the
// result from "last-update-result.json" and deletes the file.

#include "core/services/update_service.h"
#include "core/storage/preferences.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/update_server.h"
#include "support/widget_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

const QString kBin = testenv::buildDir() + QStringLiteral("/bin");
const QString kStandinInstaller = testenv::buildDir() + QStringLiteral("/tests/updater_standin_installer");

bool copyExecutable(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  return QFile::copy(from, to) && QFile(to).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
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
    for (const QByteArray& part : testenv::readFile(QStringLiteral("/proc/%1/cmdline").arg(entry)).split('\0')) {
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
    qputenv("KAVORI_API_BASE_URL", m_backend.baseUrl().toUtf8());
    qputenv("LD_LIBRARY_PATH", kBin.toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // An install tree: tessaro_app with its app module, the helper beside it.
    m_install = testenv::makeDir(QStringLiteral("install"));
    ASSERT_TRUE(copyExecutable(kBin + QStringLiteral("/tessaro_app"), m_install + QStringLiteral("/tessaro_app")));
    ASSERT_TRUE(
        copyExecutable(kBin + QStringLiteral("/kavori_updater"), m_install + QStringLiteral("/kavori_updater")));
    ASSERT_TRUE(QDir().mkpath(m_install + QStringLiteral("/data")));
    ASSERT_TRUE(QFile::copy(kBin + QStringLiteral("/data/app.so"), m_install + QStringLiteral("/data/app.so")));
  }

  void TearDown() override {
    for (const auto& [pid, arguments] : processesOf(m_install + QStringLiteral("/tessaro_app"))) ::kill(pid, SIGTERM);
    UpdateService::setLaunchEnvironment(std::nullopt);
    qunsetenv("KAVORI_IDLE_SECONDS");
  }

  static constexpr int kIdleSeconds = 2;
  static constexpr int kRelaunchJudgeMs = 2000;

  TestBackend m_backend;
  UpdateServer m_server{m_backend};
  QString m_install;
};

// The whole cycle in tessaro_app itself: the idle time without input (here two
// seconds) finds and downloads the release; the next launch hands it to the
// helper and ends; the helper installs and restarts tessaro_app, whose update
// client reports the result and deletes the file.
TEST_F(UpdateEndToEndTest, IdleDownloadLaunchTimeHandOverInstallRestartAndReport) {
  OfferedRelease release;
  release.installer = testenv::readFile(kStandinInstaller);
  ASSERT_FALSE(release.installer.isEmpty());
  m_server.offer(release);
  const QString prefsFile = Preferences::defaultFilePath();
  const QString installer = UpdateService::updateDirectory() + QLatin1Char('/') + release.assetName;

  // First run: the splash checks (looking only); left alone for the idle time,
  // the app downloads the "automatic" release, which waits for the next launch.
  // Two seconds without input stand in for the app's two minutes in this run;
  // the later launches keep the two minutes.
  qputenv("KAVORI_IDLE_SECONDS", QByteArray::number(kIdleSeconds));
  QProcess first;
  first.start(m_install + QStringLiteral("/tessaro_app"), {});
  qunsetenv("KAVORI_IDLE_SECONDS");
  ASSERT_TRUE(first.waitForStarted());
  ASSERT_TRUE(testui::waitUntil(
      [&] { return testenv::readFile(prefsFile).contains("windows_update_install_on_next_launch=true"); }, 60000))
      << "no verified download after the idle time";
  EXPECT_EQ(m_backend.count("GET", "/api/v1/app-updates/check"), 1);
  EXPECT_EQ(testenv::readFile(installer), release.installer);
  const auto checks = m_backend.requestsTo("GET", "/api/v1/app-updates/check");
  EXPECT_TRUE(
      QString::fromStdString(checks[0].query).startsWith(QStringLiteral("app=kavori&platform=linux&arch=x64&")));
  first.terminate();
  ASSERT_TRUE(first.waitForFinished(10000));
  // Once installed, the release is the running one: the server offers nothing
  // more to the restarted app's start-up check.
  m_server.offerNothing();

  // Second launch: the pending install starts the helper; the app ends with 0
  // before any window is shown. The helper and the app it restarts inherit a
  // judging time of 2 s for the restarted app in place of 10 s (the second look
  // at the result follows it by 2 s, as it follows the 10 s).
  m_backend.clearRequests();
  QProcess second;
  qputenv("KAVORI_RELAUNCH_JUDGE_MS", QByteArray::number(kRelaunchJudgeMs));
  second.start(m_install + QStringLiteral("/tessaro_app"), {});
  qunsetenv("KAVORI_RELAUNCH_JUDGE_MS");
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  // The helper installs once that process has ended, restarts tessaro_app with
  // "--post-update" and, once it stayed up for the 2 s, writes its result; the
  // restarted app's update client reads it (at start or 4 s later), reports it
  // and deletes the file.
  const QString resultFile = UpdateService::resultFilePath();
  ASSERT_TRUE(testui::waitUntil([&] { return m_backend.count("POST", "/api/v1/app-updates/events") >= 1; }, 60000));
  ASSERT_TRUE(testui::waitUntil([&] { return !QFileInfo::exists(resultFile); }, 10000));
  const auto events = m_backend.requestsTo("POST", "/api/v1/app-updates/events");
  ASSERT_EQ(events.size(), 1u);
  const QJsonObject event = events[0].json().toObject();
  EXPECT_EQ(event.value(QStringLiteral("eventType")), QStringLiteral("install_success"));
  EXPECT_EQ(event.value(QStringLiteral("errorCode")), QJsonValue(QJsonValue::Null));
  EXPECT_EQ(event.value(QStringLiteral("releaseId")), QStringLiteral("rel_1028"));
  EXPECT_EQ(event.value(QStringLiteral("targetVersion")), QStringLiteral("1.0.28"));

  const QString installerRun = QString::fromUtf8(testenv::readFile(installer + QStringLiteral(".args")));
  EXPECT_TRUE(installerRun.contains(QStringLiteral("\t/VERYSILENT\t/SUPPRESSMSGBOXES\t/NORESTART\t/LOG=")))
      << installerRun.toStdString();
  EXPECT_TRUE(testenv::readFile(UpdateService::updateDirectory() + QStringLiteral("/installer.log"))
                  .contains("stand-in installer ran"));
  const auto running = processesOf(m_install + QStringLiteral("/tessaro_app"));
  ASSERT_EQ(running.size(), 1u);
  EXPECT_EQ(running[0].second.mid(1), QStringList{QStringLiteral("--post-update")});

  Preferences prefs(prefsFile);
  EXPECT_EQ(prefs.windowsUpdateCurrentInstaller(), installer);
  EXPECT_FALSE(prefs.windowsUpdateReadyInstaller().has_value());
  EXPECT_FALSE(prefs.windowsUpdatePendingInstaller().has_value());
  EXPECT_FALSE(prefs.windowsUpdateInstallOnNextLaunch().has_value());
}

}  // namespace
