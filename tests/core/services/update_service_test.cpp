// The self-update client against the test back end's update server: the check,
// the resumable download and its verification, the hand-over to a stand-in
// helper that records its command line, the start-time install and the result
// of the previous install.

#include "core/services/update_service.h"

#include "core/config/api_config.h"
#include "core/storage/preferences.h"
#include "support/raw_http_capture.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/update_server.h"
#include "support/widget_fixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Computed during static initialisation, before a fixture or test body runs, so the path cannot
// depend on anything SetUp() prepares.
const QString kStandin = testenv::buildDir() + QStringLiteral("/tests/updater_standin_installer");

// The i / 251 term keeps the pattern from repeating every 256 bytes: with i * 7 alone, bytes 0 and
// 256 would both be 0, but here byte 256 is (1792 + 1) & 0xFF = 1. A resumed download that is
// joined at the wrong offset therefore gives different bytes instead of matching by chance. The
// product stays far below the int limit for the sizes used here.
QByteArray installerBytes(int size = 200000) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

// Gives 64 lower-case digits. Tests that need the other spelling call toUpper() on the result.
QString sha256Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Creates missing directories first, since a test may place a file before the service has made its
// update directory. The ASSERT only leaves this helper, not the calling test, and it is the reason
// the function has to return void.
void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Every file below the private test root, for "nothing was written elsewhere".
QStringList filesBelow(const QString& dir) {
  QStringList files;
  // Hidden and system files are included so that a stray dot file counts as well. The paths all
  // start with dir as it was passed in, which lets two listings be compared as plain strings.
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next();
  return files;
}

// The arguments a stand-in helper copy was started with, once it wrote them.
QStringList recordedArguments(const QString& program) {
  const QString record = program + QStringLiteral(".args");
  // The closing newline marks the record as complete; reading as soon as the file exists could
  // catch half a line. After 10 seconds the result is an empty list, which makes the caller's
  // comparison fail instead of hanging the test.
  if (!testui::waitUntil([&] { return testenv::readFile(record).endsWith('\n'); }, 10000)) return {};
  // One start is one line of tab-separated fields. trimmed() takes off the newline, but it would
  // also swallow empty arguments at the very end of the line.
  QStringList fields = QString::fromUtf8(testenv::readFile(record)).trimmed().split(QLatin1Char('\t'));
  fields.removeFirst();  // the time of the start
  return fields;
}

// The glob also matches what lies beside a copy, such as kavori_updater_123.args, so the
// expression then keeps only names that end in digits. Sorting is by name: callers take the first
// as the oldest and the last as the newest, which holds as long as the numbers grow and have
// equally many digits.
QStringList helperCopies() {
  return QDir(UpdateService::updateDirectory())
      .entryList({QStringLiteral("kavori_updater_*")}, QDir::Files, QDir::Name)
      .filter(QRegularExpression(QStringLiteral("^kavori_updater_\\d+$")));
}

// Gives each test its own back end, preferences and helper, and replaces the process exit with a
// recorder. The service is not built here but on the first call of service(), so a test can first
// script the server, or use only the static functions of UpdateService. The base URL and the
// launch environment are shared by the whole process, which is why SetUp() sets both every time.
class UpdateServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before a service is created, because its initialisation already posts a
    // heartbeat to this address.
    ApiConfig::setBaseUrl(m_backend.baseUrl());
    m_prefs =
        std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini"));
    // The helper "beside the executable" is the stand-in installer, which
    // records the arguments it was started with.
    const QString appDir = testenv::makeDir(QStringLiteral("app"));
    m_helper = appDir + QStringLiteral("/kavori_updater");
    ASSERT_TRUE(QFile::copy(kStandin, m_helper));
    // Starts from the defaults and replaces only what a test must control, so other fields keep
    // their normal values.
    UpdateService::LaunchEnvironment environment = UpdateService::defaultLaunchEnvironment();
    environment.helperPath = m_helper;
    // No such file is created; the path only has to turn up again behind --app.
    environment.appPath = appDir + QStringLiteral("/tessaro_app");
    // A fixed number that the hand-over test can look for behind --parent-pid.
    environment.processId = 4242;
    // Records instead of exiting, as a real exit would end the test run. Control returns to the
    // service afterwards, so tests can still look at its state. The lambda holds a pointer to this
    // fixture and must not outlive it.
    environment.exitProcess = [this](int code) {
      m_exitCodes.push_back(code);
      m_exitAfterMs = m_sinceStart.elapsed();
    };
    UpdateService::setLaunchEnvironment(environment);
    // Started here so that elapsed() is valid whenever the exit callback runs; the install test
    // restarts it to measure from its own call.
    m_sinceStart.start();
  }

  // The order matters: the service goes before the environment it may call into, and the
  // environment goes before the fixture its callback points to.
  void TearDown() override {
    m_service.reset();
    // Drops the override, and with it the callback that captured this.
    UpdateService::setLaunchEnvironment(std::nullopt);
    // Objects released with deleteLater() are destroyed now, while the back end member still
    // exists; with no event loop running between tests they would otherwise linger into the next
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Builds the service once and then returns the same one. Waiting for the initialisation means
  // that its heartbeat and the report of a previous result are done before the test goes on, so
  // they cannot mix with the requests the test counts. Preferences that the initialisation should
  // see must be set before the first call.
  UpdateService& service() {
    if (!m_service) {
      m_service = std::make_shared<UpdateService>(m_prefs);
      QCoro::waitFor(m_service->whenInitialized());
    }
    return *m_service;
  }

  // Offers the fixture's installer and leaves the other fields at their defaults, which the tests
  // see as release rel_1028, version 1.0.28, build 28. Tests change the returned copy before they
  // pass it to offer().
  OfferedRelease release(const QString& decision = QStringLiteral("available")) {
    OfferedRelease r;
    r.decision = decision;
    r.installer = m_installer;
    return r;
  }

  // The finished download carries the asset name inside the update directory; the unfinished one
  // has the same path with .partial added.
  QString installerPath(const OfferedRelease& r) const {
    return UpdateService::updateDirectory() + QLatin1Char('/') + r.assetName;
  }

  // Parses the bodies in the order the back end lists them. Parsing loses the order of the keys,
  // so the test that cares about it compares the raw body instead.
  std::vector<QJsonObject> events() const {
    std::vector<QJsonObject> out;
    for (const auto& request : m_backend.requestsTo("POST", "/api/v1/app-updates/events")) {
      out.push_back(request.json().toObject());
    }
    return out;
  }

  QStringList eventTypes() const {
    QStringList types;
    for (const QJsonObject& event : events()) types << event.value(QStringLiteral("eventType")).toString();
    return types;
  }

  TestBackend m_backend;
  // Declared after m_backend because it is built from it; members are destroyed in reverse order,
  // so the back end outlives it.
  UpdateServer m_server{m_backend};
  std::shared_ptr<Preferences> m_prefs;
  std::shared_ptr<UpdateService> m_service;
  QString m_helper;
  // Serves both as the content offered for download and as the expected content of the finished
  // file.
  QByteArray m_installer = installerBytes();
  // A list and not a single value, so that a second exit call would show up.
  std::vector<int> m_exitCodes;
  // Stays -1 until the exit callback has run, which also fails a check for a minimum delay.
  qint64 m_exitAfterMs = -1;
  QElapsedTimer m_sinceStart;
};

TEST_F(UpdateServiceTest, CheckSendsTheSevenParametersInOrderOnAPlainClient) {
  m_server.offer(release());
  QCoro::waitFor(service().checkForUpdates());

  // No test sets this id: the service has to create it and store it in the preferences. The
  // pattern below is that of a random UUID, with 4 as the version digit and 8, 9, a or b as the
  // variant digit.
  const auto installationId = m_prefs->windowsUpdateInstallationId();
  ASSERT_TRUE(installationId.has_value());
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
          .match(*installationId)
          .hasMatch());
  const auto checks = m_backend.requestsTo("GET", "/api/v1/app-updates/check");
  ASSERT_EQ(checks.size(), 1u);
  // Compares the query as sent, so a changed order, a missing parameter or an extra one fails,
  // which a lookup by name would not notice.
  EXPECT_EQ(
      QString::fromStdString(checks[0].query),
      QStringLiteral("app=kavori&platform=linux&arch=x64&channel=stable&version=1.0.27&build=27&installationId=") +
          *installationId);
  // The check goes out without the login token and without the location header, so it works the
  // same before anyone has signed in.
  EXPECT_FALSE(checks[0].hasHeader("authorization"));
  EXPECT_FALSE(checks[0].hasHeader("x-location-id"));

  const AppUpdateInfo& s = service().state();
  EXPECT_EQ(s.phase, UpdatePhase::updateAvailable);
  EXPECT_EQ(s.appVersion, QStringLiteral("1.0.27"));
  EXPECT_EQ(s.buildNumber, QStringLiteral("27"));
  EXPECT_EQ(s.releaseId, QStringLiteral("rel_1028"));
  EXPECT_EQ(s.latestVersion, QStringLiteral("1.0.28"));
  EXPECT_EQ(s.latestBuildNumber, 28);
  EXPECT_EQ(s.downloadUrl, m_backend.baseUrl() + QStringLiteral("/downloads/kavori-setup-1.0.28.exe"));
  EXPECT_EQ(s.packageSize, m_installer.size());
  // Only its presence is checked, as the time itself differs from run to run.
  EXPECT_TRUE(s.lastCheckedAt.has_value());

  // The heartbeat of the initialisation, then the "available" event, keys in order.
  const auto heartbeats = m_backend.requestsTo("POST", "/api/v1/app-updates/heartbeat");
  ASSERT_EQ(heartbeats.size(), 1u);
  // Raw text again, which also shows that the build number is sent as a number while the version
  // is a string.
  EXPECT_EQ(
      QString::fromStdString(heartbeats[0].body),
      QStringLiteral("{\"installationId\":\"%1\",\"version\":\"1.0.27\",\"buildNumber\":27,\"channel\":\"stable\"}")
          .arg(*installationId));
  const auto posted = m_backend.requestsTo("POST", "/api/v1/app-updates/events");
  ASSERT_EQ(posted.size(), 1u);
  // An event without an error still carries errorCode, as an explicit null.
  EXPECT_EQ(QString::fromStdString(posted[0].body),
            QStringLiteral("{\"installationId\":\"%1\",\"releaseId\":\"rel_1028\",\"eventType\":\"available\","
                           "\"fromVersion\":\"1.0.27\",\"targetVersion\":\"1.0.28\",\"errorCode\":null}")
                .arg(*installationId));
}

// Runs one table of server answers through a new service each, so no phase or message is carried
// over from the case before. It relies on a later script for the same path replacing the earlier
// one.
TEST_F(UpdateServiceTest, CheckOutcomes) {
  struct Case {
    const char* name;
    std::function<void(TestBackend&)> script;
    UpdatePhase phase;
    // Empty means that the state must hold no message at all, not merely an empty one.
    std::optional<QString> error;
  };
  const std::vector<Case> cases = {
      {"nothing offered",
       [](TestBackend& b) {
         b.onJson(
             "GET", "/api/v1/app-updates/check", 200,
             QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("decision"), QStringLiteral("none")}}}});
       },
       UpdatePhase::noUpdate, std::nullopt},
      {"server message",
       [](TestBackend& b) {
         // A message sent by the server is shown as it is, even with an error status.
         b.on("GET", "/api/v1/app-updates/check",
              [](const RecordedRequest&) { return ScriptedResponse::message(503, QStringLiteral("Maintenance")); });
       },
       UpdatePhase::failed, QStringLiteral("Maintenance")},
      {"error status without a message",
       [](TestBackend& b) {
         // The body is neither JSON nor a message, so the client falls back to its general
         // connection text and does not show the raw "oops".
         b.on("GET", "/api/v1/app-updates/check", [](const RecordedRequest&) {
           ScriptedResponse r;
           r.status = 500;
           r.body = "oops";
           r.contentType = "text/plain";
           return r;
         });
       },
       UpdatePhase::failed, QStringLiteral("Update server එකට සම්බන්ධ විය නොහැක.")},
      {"no artifact",
       [](TestBackend& b) {
         // The offer is well formed JSON but has nothing to download. This gets the text for
         // invalid information, not the one for a failed connection.
         b.onJson(
             "GET", "/api/v1/app-updates/check", 200,
             QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("decision"), QStringLiteral("available")},
                                                              {QStringLiteral("release"), QJsonObject{}}}}});
       },
       UpdatePhase::failed, QStringLiteral("Update information වලංගු නැහැ.")},
      {"manual major",
       [](TestBackend& b) {
         // A major release to be installed by hand is an outcome of its own, neither an offered
         // download nor an error.
         OfferedRelease r;
         r.decision = QStringLiteral("manual_major");
         b.onJson("GET", "/api/v1/app-updates/check", 200, QJsonObject{{QStringLiteral("data"), r.checkData()}});
       },
       UpdatePhase::manualMajor, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.script(m_backend);
    auto fresh = std::make_shared<UpdateService>(m_prefs);
    QCoro::waitFor(fresh->whenInitialized());
    QCoro::waitFor(fresh->checkForUpdates());
    EXPECT_EQ(fresh->state().phase, c.phase);
    EXPECT_EQ(fresh->state().errorMessage, c.error);
  }

  // No server at all.
  ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:1"));
  // The first call of service() in this test, made after the address was changed. Its initial
  // heartbeat therefore fails as well, and initialisation still has to finish.
  QCoro::waitFor(service().checkForUpdates());
  EXPECT_EQ(service().state().phase, UpdatePhase::failed);
  EXPECT_EQ(service().state().errorMessage, QStringLiteral("Update server එකට සම්බන්ධ විය නොහැක."));
}

TEST_F(UpdateServiceTest, APartialFileResumesWithARangeAndEndsReadyToInstall) {
  const OfferedRelease offered = release();
  m_server.offer(offered);
  QCoro::waitFor(service().checkForUpdates());
  ASSERT_EQ(service().state().phase, UpdatePhase::updateAvailable);

  // An odd length, away from any block boundary. Bytes 0 to 70000 are kept, so the request has to
  // start at 70001 and 129999 bytes remain.
  const int kept = 70001;
  writeFile(installerPath(offered) + QStringLiteral(".partial"), m_installer.left(kept));
  std::vector<AppUpdateInfo> seen;
  // Copies the whole state at every notification, because the state itself moves on. The listener
  // refers to a local list and is removed before that list goes out of scope.
  const int listener = service().addListener([&] { seen.push_back(service().state()); });
  QCoro::waitFor(service().downloadUpdate());
  service().removeListener(listener);

  const auto downloads = m_backend.requestsTo("GET", "/downloads/kavori-setup-1.0.28.exe");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].header("range"), QStringLiteral("bytes=70001-"));
  EXPECT_FALSE(downloads[0].hasHeader("authorization"));
  ASSERT_FALSE(seen.empty());
  // The first notification already has to show the kept part, otherwise a progress bar would jump
  // back to zero on every resume.
  EXPECT_EQ(seen.front().phase, UpdatePhase::downloading);
  EXPECT_EQ(seen.front().downloadedBytes, kept);  // progress starts at the kept length

  const AppUpdateInfo& s = service().state();
  EXPECT_EQ(s.phase, UpdatePhase::readyToInstall);
  EXPECT_EQ(s.downloadedPath, installerPath(offered));
  EXPECT_EQ(s.downloadedBytes, m_installer.size());
  EXPECT_EQ(s.downloadProgress, 1.0);
  EXPECT_EQ(testenv::readFile(installerPath(offered)), m_installer);  // the rest was appended
  // No .partial file is left once the finished installer is in place.
  EXPECT_FALSE(QFileInfo::exists(installerPath(offered) + QStringLiteral(".partial")));

  // The flag and the five values after it form one record: the path and hash let the next start
  // check the file without asking the server, while release id, version and build say what it
  // contains.
  EXPECT_EQ(m_prefs->windowsUpdateInstallOnNextLaunch(), true);
  EXPECT_EQ(m_prefs->windowsUpdateReadyInstaller(), installerPath(offered));
  EXPECT_EQ(m_prefs->windowsUpdateReadyInstallerHash(), sha256Hex(m_installer));
  EXPECT_EQ(m_prefs->windowsUpdateReadyReleaseId(), QStringLiteral("rel_1028"));
  EXPECT_EQ(m_prefs->windowsUpdateReadyVersion(), QStringLiteral("1.0.28"));
  EXPECT_EQ(m_prefs->windowsUpdateReadyBuild(), 28);
  // Compares the full list, so a repeated or additional event fails too. Completion of the
  // download and success of the verification are two separate reports.
  EXPECT_EQ(eventTypes(), (QStringList{QStringLiteral("available"), QStringLiteral("download_started"),
                                       QStringLiteral("download_completed"), QStringLiteral("verification_success")}));
}

// The length announced for a resumed answer covers only the rest. With 1 MiB kept and 2 MiB still
// to come the total has to be 3 MiB; at 2 MiB on disk the progress is then 2/3, whereas dividing
// by the announced length alone would already give 1.
TEST_F(UpdateServiceTest, WithoutASizeTheProgressUsesTheAnnouncedLengthPlusThePart) {
  OfferedRelease offered = release();
  offered.announceSize = false;
  offered.installer = installerBytes(3 * 1024 * 1024);  // several progress reports
  m_server.offer(offered);
  QCoro::waitFor(service().checkForUpdates());
  ASSERT_FALSE(service().state().packageSize.has_value());
  writeFile(installerPath(offered) + QStringLiteral(".partial"), offered.installer.left(1024 * 1024));
  std::vector<AppUpdateInfo> seen;
  const int listener = service().addListener([&] { seen.push_back(service().state()); });
  QCoro::waitFor(service().downloadUpdate());
  service().removeListener(listener);
  int reports = 0;
  for (const AppUpdateInfo& s : seen) {
    // Reports with a progress of 0 are left out, since they carry no ratio to compare.
    if (s.phase != UpdatePhase::downloading || s.downloadProgress == 0) continue;
    ++reports;
    EXPECT_NEAR(s.downloadProgress, double(s.downloadedBytes) / double(offered.installer.size()), 1e-9);
  }
  // Without this the test would pass even if the loop had skipped every entry.
  EXPECT_GE(reports, 1);
  EXPECT_EQ(service().state().phase, UpdatePhase::readyToInstall);
}

TEST_F(UpdateServiceTest, AServerThatIgnoresTheRangeStillGivesTheWholeInstaller) {
  // A bare server that answers every request with the whole file and status 200;
  // its absolute address is used as it stands.
  testenv::RawHttpCapture whole(m_installer);
  OfferedRelease offered = release();
  offered.url = whole.baseUrl() + QStringLiteral("/setup.exe");
  m_server.offer(offered);
  QCoro::waitFor(service().checkForUpdates());
  EXPECT_EQ(service().state().downloadUrl, whole.baseUrl() + QStringLiteral("/setup.exe"));
  // The client still asks for the rest from byte 5000. As the answer is a 200 with everything, the
  // kept part must be dropped; appending would give 205000 bytes and fail the verification.
  writeFile(installerPath(offered) + QStringLiteral(".partial"), m_installer.left(5000));
  QCoro::waitFor(service().downloadUpdate());
  ASSERT_EQ(whole.requests.size(), 1u);
  // Header names are not case-sensitive, so the captured request is lowered before the search.
  EXPECT_TRUE(whole.requests[0].toLower().contains("range: bytes=5000-"));
  EXPECT_EQ(service().state().phase, UpdatePhase::readyToInstall);
  EXPECT_EQ(testenv::readFile(installerPath(offered)), m_installer);  // not the kept part plus the whole file
}

// With all 200000 bytes on disk the next request starts at byte 200000, one past the last, a range
// that HTTP calls unsatisfiable. Treated as an ordinary error, this would repeat at each resume,
// as the part never changes; the client has to go on to the verification instead.
TEST_F(UpdateServiceTest, APartThatIsAlreadyWholeIsVerifiedInsteadOfRefusedForEver) {
  const OfferedRelease offered = release();
  m_server.offer(offered);
  QCoro::waitFor(service().checkForUpdates());
  writeFile(installerPath(offered) + QStringLiteral(".partial"), m_installer);  // paused after the last byte
  QCoro::waitFor(service().downloadUpdate());
  const auto downloads = m_backend.requestsTo("GET", "/downloads/kavori-setup-1.0.28.exe");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].header("range"), QStringLiteral("bytes=%1-").arg(m_installer.size()));
  EXPECT_EQ(service().state().phase, UpdatePhase::readyToInstall);
  EXPECT_EQ(testenv::readFile(installerPath(offered)), m_installer);
}

// Each case spoils one of the two announced values and leaves the other unset, so that both checks
// are seen to work on their own. The same service runs both cases, which also shows that a new
// check is possible after a failure.
TEST_F(UpdateServiceTest, AFailedVerificationDeletesThePartialFileAndSaysSo) {
  struct Case {
    const char* name;
    std::optional<QString> sha256;
    std::optional<qint64> size;
  };
  const std::vector<Case> cases = {
      {"checksum", QString(64, QLatin1Char('0')), std::nullopt},
      {"size", std::nullopt, 123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfferedRelease offered = release();
    offered.sha256 = c.sha256;
    offered.sizeBytes = c.size;
    m_server.offer(offered);
    // Lets events() below see only this case.
    m_backend.clearRequests();
    QCoro::waitFor(service().checkForUpdates());
    QCoro::waitFor(service().downloadUpdate());
    EXPECT_EQ(service().state().phase, UpdatePhase::failed);
    EXPECT_EQ(service().state().errorMessage,
              QStringLiteral("Downloaded update එක verify කළ නොහැක. නැවත download කරන්න."));
    // Keeping the bad part would make the next attempt resume from it and fail again.
    EXPECT_FALSE(QFileInfo::exists(installerPath(offered) + QStringLiteral(".partial")));
    EXPECT_FALSE(QFileInfo::exists(installerPath(offered)));
    // A rejected installer must not be picked up by the next start.
    EXPECT_FALSE(m_prefs->windowsUpdateInstallOnNextLaunch().has_value());
    const auto sent = events();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().value(QStringLiteral("eventType")).toString(), QStringLiteral("verification_failed"));
    // One code covers both causes, so the event does not tell which of the two checks failed.
    EXPECT_EQ(sent.back().value(QStringLiteral("errorCode")).toString(), QStringLiteral("CHECKSUM_OR_SIZE_MISMATCH"));
  }
}

TEST_F(UpdateServiceTest, AHostileAssetNameIsRefusedAndNothingIsWritten) {
  // Taken before the service exists, so files written by its initialisation count as added too.
  const QStringList before = filesBelow(testenv::root());
  // In turn: a way up out of the directory, an absolute Windows path, a subdirectory, and the
  // parent directory itself. The backslash form has to be refused on Linux too, where it would be
  // an ordinary file name.
  for (const QString& name : {QStringLiteral("../../evil.exe"), QStringLiteral("C:\\x.exe"), QStringLiteral("a/b.exe"),
                              QStringLiteral("..")}) {
    SCOPED_TRACE(name.toStdString());
    // With this decision the check would start the download by itself, so the refusal is tested on
    // that way in as well as on the explicit call below.
    OfferedRelease offered = release(QStringLiteral("automatic"));
    offered.assetName = name;
    offered.url = QStringLiteral("/downloads/setup.exe");
    m_server.offer(offered);
    QCoro::waitFor(service().checkForUpdates());
    EXPECT_EQ(service().state().phase, UpdatePhase::failed);
    EXPECT_EQ(service().state().errorMessage, QStringLiteral("Update information වලංගු නැහැ."));
    // Asking for the download directly must not get round the refusal; the phase stays failed and
    // no request goes out.
    QCoro::waitFor(service().downloadUpdate());
    EXPECT_EQ(service().state().phase, UpdatePhase::failed);
  }
  EXPECT_EQ(m_backend.count("GET", "/downloads/setup.exe"), 0);
  QStringList added = filesBelow(testenv::root());
  for (const QString& f : before) added.removeAll(f);
  // The preferences are the one file that may appear, because the service stores its installation
  // id there.
  added.removeAll(m_prefs->filePath());
  EXPECT_TRUE(added.isEmpty()) << added.join(QLatin1Char(' ')).toStdString();
}

TEST_F(UpdateServiceTest, AutomaticReleasesDownloadOnlyWhenAllowedAndSwitchedOn) {
  m_server.offer(release(QStringLiteral("automatic")));
  // The argument holds back the automatic download for this one check, whatever the setting says.
  QCoro::waitFor(service().checkForUpdates(false));  // the splash screen's check
  EXPECT_EQ(service().state().phase, UpdatePhase::updateAvailable);

  service().setAutoDownloadEnabled(false);
  EXPECT_EQ(m_prefs->windowsUpdateAutoDownload(), false);
  QCoro::waitFor(service().checkForUpdates());
  EXPECT_EQ(service().state().phase, UpdatePhase::updateAvailable);
  // Covers both checks so far: neither the call argument nor the switched-off setting let a
  // download start.
  EXPECT_EQ(m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe"), 0);

  service().setAutoDownloadEnabled(true);
  // One call now does everything: check, download and verification are finished when it returns.
  QCoro::waitFor(service().checkForUpdates());
  EXPECT_EQ(service().state().phase, UpdatePhase::readyToInstall);
}

TEST_F(UpdateServiceTest, PauseKeepsThePartialFileAndResumeFinishes) {
  OfferedRelease offered = release();
  // Keeps the answer back for 1.5 seconds, which leaves the time to look at the running download
  // and pause it.
  offered.downloadDelayMs = 1500;
  m_server.offer(offered);
  QCoro::waitFor(service().checkForUpdates());
  writeFile(installerPath(offered) + QStringLiteral(".partial"), m_installer.left(1000));

  bool finished = false;
  // The lambda takes its references as parameters and captures nothing: the closure is a temporary
  // that is gone after this statement, while the coroutine runs on and may use only what is in its
  // own frame. The flag it sets must outlive it, which the wait for finished below ensures.
  auto running = [](UpdateService& s, bool& done) -> QCoro::Task<> {
    co_await s.downloadUpdate();
    done = true;
  }(service(), finished);
  // Pausing before the request has reached the server would test a different case.
  ASSERT_TRUE(testui::waitUntil([&] { return m_backend.count("GET", "/downloads/kavori-setup-1.0.28.exe") == 1; }));
  EXPECT_EQ(service().state().phase, UpdatePhase::downloading);
  QCoro::waitFor(service().checkForUpdates());  // refused while downloading
  EXPECT_EQ(m_backend.count("GET", "/api/v1/app-updates/check"), 1);
  service().pauseDownload();
  ASSERT_TRUE(testui::waitUntil([&] { return finished; }));
  EXPECT_EQ(service().state().phase, UpdatePhase::paused);
  // The delayed answer brought no bytes before the pause, so the part is exactly what it was.
  EXPECT_EQ(testenv::readFile(installerPath(offered) + QStringLiteral(".partial")), m_installer.left(1000));

  // The same release again without the delay; only the speed changes, so the kept part still
  // belongs to it.
  offered.downloadDelayMs = 0;
  m_server.offer(offered);
  QCoro::waitFor(service().resumeDownload());
  EXPECT_EQ(service().state().phase, UpdatePhase::readyToInstall);
  const auto downloads = m_backend.requestsTo("GET", "/downloads/kavori-setup-1.0.28.exe");
  ASSERT_EQ(downloads.size(), 2u);
  // Continues behind the 1000 kept bytes instead of starting over.
  EXPECT_EQ(downloads[1].header("range"), QStringLiteral("bytes=1000-"));
  EXPECT_EQ(testenv::readFile(installerPath(offered)), m_installer);
}

TEST_F(UpdateServiceTest, InstallUpdateHandsOverWithTenOrFourteenArgumentsAndEnds) {
  const OfferedRelease offered = release(QStringLiteral("automatic"));
  m_server.offer(offered);
  QCoro::waitFor(service().checkForUpdates());
  ASSERT_EQ(service().state().phase, UpdatePhase::readyToInstall);

  // A rollback installer that is stored but gone does not count.
  m_prefs->setWindowsUpdateCurrentInstaller(testenv::root() + QStringLiteral("/gone.exe"));
  // The hash alone must not bring in the rollback arguments; the file has to exist.
  m_prefs->setWindowsUpdateCurrentInstallerHash(QStringLiteral("abc"));
  // From here the timer measures only the hand-over.
  m_sinceStart.restart();
  QCoro::waitFor(service().installUpdate());
  ASSERT_EQ(m_exitCodes, std::vector<int>{0});
  // A lower bound only, because a slow machine may take longer. It shows that the exit does not
  // follow at once on the start of the helper.
  EXPECT_GE(m_exitAfterMs, 350);
  EXPECT_EQ(service().state().phase, UpdatePhase::installing);
  EXPECT_EQ(eventTypes().last(), QStringLiteral("install_started"));
  // The install flag is taken back and the data moves to the pending entries, from which the next
  // start reports the result. If the flag stayed, the next start would install the same file
  // again.
  EXPECT_FALSE(m_prefs->windowsUpdateInstallOnNextLaunch().has_value());
  EXPECT_EQ(m_prefs->windowsUpdatePendingInstaller(), installerPath(offered));
  EXPECT_EQ(m_prefs->windowsUpdatePendingInstallerHash(), offered.digest());
  EXPECT_EQ(m_prefs->windowsUpdatePendingReleaseId(), QStringLiteral("rel_1028"));
  EXPECT_EQ(m_prefs->windowsUpdatePendingVersion(), QStringLiteral("1.0.28"));

  QStringList copies = helperCopies();
  ASSERT_EQ(copies.size(), 1);
  const QString firstCopy = UpdateService::updateDirectory() + QLatin1Char('/') + copies[0];
  const QStringList ten = recordedArguments(firstCopy);
  // Compares names and values in order, so a swapped pair fails as well.
  EXPECT_EQ(ten,
            (QStringList{QStringLiteral("--parent-pid"), QStringLiteral("4242"), QStringLiteral("--installer"),
                         installerPath(offered), QStringLiteral("--sha256"), offered.digest(), QStringLiteral("--app"),
                         UpdateService::launchEnvironment().appPath, QStringLiteral("--result"),
                         UpdateService::updateDirectory() + QStringLiteral("/last-update-result.json")}));

  // With a rollback installer on disk: fourteen, under a new helper copy.
  const QString rollback = testenv::makeDir(QStringLiteral("cache")) + QStringLiteral("/kavori_recovery_1.0.27+27.exe");
  writeFile(rollback, "previous");
  m_prefs->setWindowsUpdateCurrentInstaller(rollback);
  m_prefs->setWindowsUpdateCurrentInstallerHash(sha256Hex("previous"));
  // The two copies need different numbers in their names; the short wait keeps the launches at
  // least two milliseconds apart.
  QTest::qWait(2);
  // Called directly, so neither the state nor the exit callback takes part; only the command line
  // is of interest here.
  UpdateService::launchUpdater(offered.digest(), installerPath(offered), *m_prefs, std::nullopt, std::nullopt);
  copies = helperCopies();
  ASSERT_EQ(copies.size(), 2);
  const QString secondCopy = UpdateService::updateDirectory() + QLatin1Char('/') + copies[1];
  EXPECT_NE(secondCopy, firstCopy);
  const QStringList fourteen = recordedArguments(secondCopy);
  ASSERT_EQ(fourteen.size(), 14);
  // The rollback arguments are added at the end and leave the first ten as they were.
  EXPECT_EQ(fourteen.mid(0, 10), ten);
  EXPECT_EQ(fourteen.mid(10), (QStringList{QStringLiteral("--rollback-installer"), rollback,
                                           QStringLiteral("--rollback-sha256"), sha256Hex("previous")}));

  // Old copies (and what they left beside them) go at the next clean-up.
  UpdateService::cleanupUpdaterCopies();
  EXPECT_TRUE(helperCopies().isEmpty());
  // The clean-up removes helpers only; the downloaded installer may still be needed.
  EXPECT_TRUE(QFileInfo::exists(installerPath(offered)));
}

// The file is ready before the helper disappears. The app must then stay open, go back to ready
// and keep the install flag, so that the verified download is not lost.
TEST_F(UpdateServiceTest, AMissingHelperKeepsTheInstallerForTheNextStart) {
  m_server.offer(release(QStringLiteral("automatic")));
  QCoro::waitFor(service().checkForUpdates());
  ASSERT_EQ(service().state().phase, UpdatePhase::readyToInstall);
  QFile::remove(m_helper);
  QCoro::waitFor(service().installUpdate());
  EXPECT_TRUE(m_exitCodes.empty());
  EXPECT_EQ(service().state().phase, UpdatePhase::readyToInstall);
  EXPECT_EQ(service().state().errorMessage, QStringLiteral("Windows updater component එක ආරම්භ කළ නොහැක."));
  EXPECT_EQ(m_prefs->windowsUpdateInstallOnNextLaunch(), true);
  // EXPECT_THROW sees only the type, so the inner handler checks the text and throws the same
  // exception on. The digest and path are mere placeholders: the missing helper is reported before
  // either could matter.
  EXPECT_THROW(
      {
        try {
          UpdateService::launchUpdater(QStringLiteral("x"), QStringLiteral("y"), *m_prefs, std::nullopt, std::nullopt);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Windows updater component was not found.");
          throw;
        }
      },
      std::runtime_error);
}

// Covers the static entry point that runs before a service exists. Without the flag nothing is
// touched. With it, a file that is missing or does not match its hash is given up together with
// its ready entries, while a matching one starts the helper.
TEST_F(UpdateServiceTest, InstallBeforeLaunchStartsTheHelperOnlyForAMatchingInstaller) {
  const QString installer = UpdateService::updateDirectory() + QStringLiteral("/setup.exe");
  struct Case {
    const char* name;
    bool flag;
    QByteArray onDisk;  // empty: no file
    QString storedHash;
    bool started;
    bool fileKept;
    bool readyKept;
  };
  // The service writes lower case itself, so capitals show that the comparison ignores case.
  const QString upper = sha256Hex(m_installer).toUpper();
  const std::vector<Case> cases = {
      {"not flagged", false, m_installer, upper, false, true, true},
      {"hash in capitals matches", true, m_installer, upper, true, true, true},
      {"digest differs", true, "tampered", upper, false, false, false},
      {"file gone", true, QByteArray(), upper, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(installer);
    if (!c.onDisk.isEmpty()) writeFile(installer, c.onDisk);
    // Removes what the previous case left, including pending and rollback entries that would
    // change the outcome or the number of arguments.
    m_prefs->clearAll();
    if (c.flag) m_prefs->setWindowsUpdateInstallOnNextLaunch(true);
    m_prefs->setWindowsUpdateReadyInstaller(installer);
    m_prefs->setWindowsUpdateReadyInstallerHash(c.storedHash);
    m_prefs->setWindowsUpdateReadyReleaseId(QStringLiteral("rel_9"));
    m_prefs->setWindowsUpdateReadyVersion(QStringLiteral("1.0.29"));
    // Copies from earlier cases may still be there, so only the difference is checked.
    const int copiesBefore = helperCopies().size();

    EXPECT_EQ(QCoro::waitFor(UpdateService::installPendingUpdateBeforeLaunch(*m_prefs)), c.started);
    EXPECT_EQ(helperCopies().size(), copiesBefore + (c.started ? 1 : 0));
    EXPECT_EQ(QFileInfo::exists(installer), c.fileKept);
    EXPECT_EQ(m_prefs->windowsUpdateReadyInstaller().has_value(), c.readyKept);
    // Reads as an implication: if the helper was started, the flag must be gone. For the other
    // cases this line demands nothing.
    EXPECT_FALSE(c.started && m_prefs->windowsUpdateInstallOnNextLaunch().has_value());
    if (c.started) {
      EXPECT_EQ(m_prefs->windowsUpdatePendingInstallerHash(), upper);
      EXPECT_EQ(m_prefs->windowsUpdatePendingReleaseId(), QStringLiteral("rel_9"));
      const QStringList args =
          recordedArguments(UpdateService::updateDirectory() + QLatin1Char('/') + helperCopies().last());
      // Ten and not fourteen, because clearAll() left no rollback installer.
      ASSERT_EQ(args.size(), 10);
      // Index 5 is the value that follows --sha256 at index 4.
      EXPECT_EQ(args[5], upper);  // handed on as stored
    }
  }
  // This path has no service and sends no events; the result is reported at the following start.
  EXPECT_TRUE(m_backend.requestsTo("POST", "/api/v1/app-updates/events").empty());

  // A helper that cannot be started leaves the install flagged for the next try.
  m_prefs->clearAll();
  writeFile(installer, m_installer);
  m_prefs->setWindowsUpdateInstallOnNextLaunch(true);
  m_prefs->setWindowsUpdateReadyInstaller(installer);
  m_prefs->setWindowsUpdateReadyInstallerHash(sha256Hex(m_installer));
  QFile::remove(m_helper);
  // Unlike a mismatch, this failure says nothing against the file, so the flag stays.
  EXPECT_FALSE(QCoro::waitFor(UpdateService::installPendingUpdateBeforeLaunch(*m_prefs)));
  EXPECT_EQ(m_prefs->windowsUpdateInstallOnNextLaunch(), true);
}

// The helper leaves a JSON result, and the next initialisation turns it into one event, deletes
// the file and clears the pending entries. Success makes the installed file the new rollback
// installer and forgets the ready one; after a rollback or a failure the old rollback installer
// stays and the ready file can be tried again.
TEST_F(UpdateServiceTest, ThePreviousResultIsReportedOnceAndTheFileDeleted) {
  struct Case {
    const char* name;
    QByteArray result;
    QString eventType;
    // A default QJsonValue is null, which is what the success case expects to be sent. The other
    // two expect the reason from the result file.
    QJsonValue errorCode;
    bool currentReplaced;
    bool readyKept;
  };
  const std::vector<Case> cases = {
      {"success", R"({"success":true,"rolledBack":false,"exitCode":0,"reason":"success"})",
       QStringLiteral("install_success"), QJsonValue(), true, false},
      {"rolled back", R"({"success":false,"rolledBack":true,"exitCode":1067,"reason":"rollback_success"})",
       QStringLiteral("rollback_success"), QStringLiteral("rollback_success"), false, true},
      {"failed", R"({"success":false,"rolledBack":false,"exitCode":23,"reason":"sha256_mismatch"})",
       QStringLiteral("install_failed"), QStringLiteral("sha256_mismatch"), false, true},
  };
  const QString ready = UpdateService::updateDirectory() + QStringLiteral("/setup-1.0.28.exe");
  // The file has to exist, because the cases that keep it expect it to come back as ready to
  // install.
  writeFile(ready, m_installer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_prefs->clearAll();
    m_backend.clearRequests();
    m_prefs->setWindowsUpdateCurrentInstaller(QStringLiteral("/old.exe"));
    m_prefs->setWindowsUpdateCurrentInstallerHash(QStringLiteral("old"));
    m_prefs->setWindowsUpdateReadyInstaller(ready);
    m_prefs->setWindowsUpdateReadyInstallerHash(sha256Hex(m_installer));
    // Ready and pending name the same file, as after a hand-over in which the ready entries were
    // not yet cleared.
    m_prefs->setWindowsUpdatePendingInstaller(ready);
    m_prefs->setWindowsUpdatePendingInstallerHash(sha256Hex(m_installer));
    m_prefs->setWindowsUpdatePendingReleaseId(QStringLiteral("rel_1028"));
    m_prefs->setWindowsUpdatePendingVersion(QStringLiteral("1.0.28"));
    writeFile(UpdateService::resultFilePath(), c.result);

    // The result must be on disk before this line, as it is read during initialisation.
    auto fresh = std::make_shared<UpdateService>(m_prefs);
    QCoro::waitFor(fresh->whenInitialized());

    const auto sent = events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].value(QStringLiteral("eventType")).toString(), c.eventType);
    EXPECT_EQ(sent[0].value(QStringLiteral("errorCode")),
              c.errorCode.isUndefined() ? QJsonValue(QJsonValue::Null) : c.errorCode);
    EXPECT_EQ(sent[0].value(QStringLiteral("releaseId")).toString(), QStringLiteral("rel_1028"));
    EXPECT_EQ(sent[0].value(QStringLiteral("targetVersion")).toString(), QStringLiteral("1.0.28"));
    EXPECT_FALSE(QFileInfo::exists(UpdateService::resultFilePath()));
    // After a success the installer just used becomes the one to go back to at the next update.
    EXPECT_EQ(m_prefs->windowsUpdateCurrentInstaller(), c.currentReplaced ? ready : QStringLiteral("/old.exe"));
    EXPECT_EQ(m_prefs->windowsUpdateReadyInstaller().has_value(), c.readyKept);
    EXPECT_FALSE(m_prefs->windowsUpdatePendingInstaller().has_value());
    EXPECT_FALSE(m_prefs->windowsUpdatePendingVersion().has_value());
    // A kept ready installer comes back as ready to install, not installed by itself.
    EXPECT_EQ(fresh->state().phase, c.readyKept ? UpdatePhase::readyToInstall : UpdatePhase::idle);
    // A failed install is offered again but not flagged, otherwise each start would repeat it
    // without being asked.
    EXPECT_FALSE(m_prefs->windowsUpdateInstallOnNextLaunch().has_value());
  }

  // A file that is not a JSON object stays for the next attempt; nothing is sent.
  m_backend.clearRequests();
  writeFile(UpdateService::resultFilePath(), "{not json");
  auto fresh = std::make_shared<UpdateService>(m_prefs);
  QCoro::waitFor(fresh->whenInitialized());
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(QFileInfo::exists(UpdateService::resultFilePath()));
}

TEST_F(UpdateServiceTest, TheRecoveryCopySeedsTheRollbackInstallerOnlyWhenFound) {
  Preferences& p = *m_prefs;
  // Without this variable there is no place to look, which has to end quietly and store nothing.
  qunsetenv("LOCALAPPDATA");
  QCoro::waitFor(UpdateService::seedRecoveryInstaller(QStringLiteral("1.0.27"), QStringLiteral("27"), p));
  EXPECT_FALSE(p.windowsUpdateCurrentInstaller().has_value());

  const QString local = testenv::makeDir(QStringLiteral("localappdata"));
  qputenv("LOCALAPPDATA", local.toUtf8());
  QCoro::waitFor(UpdateService::seedRecoveryInstaller(QStringLiteral("1.0.27"), QStringLiteral("27"), p));
  EXPECT_FALSE(p.windowsUpdateCurrentInstaller().has_value());  // no copy there yet

  // The name joins version and build with a plus sign, so a copy from another build would not be
  // taken.
  const QString copy = local + QStringLiteral("/KavoriUpdaterCache/kavori_recovery_1.0.27+27.exe");
  writeFile(copy, "recovery");
  QCoro::waitFor(UpdateService::seedRecoveryInstaller(QStringLiteral("1.0.27"), QStringLiteral("27"), p));
  EXPECT_EQ(p.windowsUpdateCurrentInstaller(), copy);
  // The hash is calculated from the copy found, since the helper needs it together with the path.
  EXPECT_EQ(p.windowsUpdateCurrentInstallerHash(), sha256Hex("recovery"));

  // One stored already is left alone.
  p.setWindowsUpdateCurrentInstaller(QStringLiteral("/installed.exe"));
  QCoro::waitFor(UpdateService::seedRecoveryInstaller(QStringLiteral("1.0.27"), QStringLiteral("27"), p));
  EXPECT_EQ(p.windowsUpdateCurrentInstaller(), QStringLiteral("/installed.exe"));
  // The environment belongs to the whole process. Failed EXPECT checks do not leave the test, so
  // this line still runs after them.
  qunsetenv("LOCALAPPDATA");
}

TEST(AppUpdateInfo, CopyWithKeepsWhatIsNotGivenAndClearsOnlyThroughItsFlags) {
  AppUpdateInfo info;
  info = info.copyWith({.releaseNotes = QStringLiteral("notes"),
                        .downloadedPath = QStringLiteral("/x"),
                        .downloadedBytes = 10,
                        .downloadProgress = 0.5,
                        .errorMessage = QStringLiteral("old")});
  // An explicit nullopt means the same as a field left out: keep the old value. That is why
  // clearing needs flags of its own.
  const AppUpdateInfo kept = info.copyWith({.releaseNotes = std::nullopt});
  EXPECT_EQ(kept.releaseNotes, QStringLiteral("notes"));
  EXPECT_EQ(kept.errorMessage, QStringLiteral("old"));

  // The flags win over values given in the same call: 500 bytes become 0 and the new message is
  // dropped. clearDownload also resets the path and the progress, which are not mentioned here.
  const AppUpdateInfo cleared = info.copyWith(
      {.downloadedBytes = 500, .errorMessage = QStringLiteral("new"), .clearError = true, .clearDownload = true});
  EXPECT_EQ(cleared.downloadedBytes, 0);
  EXPECT_EQ(cleared.downloadProgress, 0.0);
  EXPECT_FALSE(cleared.downloadedPath.has_value());
  EXPECT_FALSE(cleared.errorMessage.has_value());

  // Pairs each phase with whether an update counts as available. It holds from the offer up to the
  // finished download, but not for a manual major release nor once the install has begun.
  for (const auto& [phase, available] : std::vector<std::pair<UpdatePhase, bool>>{{UpdatePhase::idle, false},
                                                                                  {UpdatePhase::checking, false},
                                                                                  {UpdatePhase::noUpdate, false},
                                                                                  {UpdatePhase::updateAvailable, true},
                                                                                  {UpdatePhase::downloading, true},
                                                                                  {UpdatePhase::paused, true},
                                                                                  {UpdatePhase::verifying, true},
                                                                                  {UpdatePhase::readyToInstall, true},
                                                                                  {UpdatePhase::manualMajor, false},
                                                                                  {UpdatePhase::installing, false},
                                                                                  {UpdatePhase::failed, false}}) {
    // The phase is printed as a number to show which pair failed.
    EXPECT_EQ(info.copyWith({.phase = phase}).isUpdateAvailable(), available) << static_cast<int>(phase);
  }
}

}  // namespace
