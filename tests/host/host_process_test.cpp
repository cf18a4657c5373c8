// Runs the real tessaro_app program, from a copy in a folder of the test's own, with
// the app module of the case in its "data" folder.

#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// What one run left behind. The probe object stays empty if the module wrote no readable JSON
// object, so the tests read it with fallback values that fail their checks.
struct HostRun {
  int exitCode = -1;
  bool finished = false;
  QJsonObject probe;
  QByteArray stderrText;
};

// Lays out a folder with the program and data/app.so, runs it to its end and gathers exit code,
// error output and probe record. An empty module name leaves the data folder empty, which is the
// missing-module case.
HostRun runHost(const QString& name, const QString& module, const QStringList& args) {
  const QString dir = testenv::makeDir(name);
  QFile::copy(QStringLiteral(HOST_BIN_DIR "/tessaro_app"), dir + QStringLiteral("/tessaro_app"));
  QFile(dir + QStringLiteral("/tessaro_app")).setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
  QDir().mkpath(dir + QStringLiteral("/data"));
  if (!module.isEmpty()) QFile::copy(module, dir + QStringLiteral("/data/app.so"));

  const QString probeOut = dir + QStringLiteral("/probe.json");
  QProcess process;
  auto env = QProcessEnvironment::systemEnvironment();
  // The copy runs outside the build folder, so the loader is told to search there for shared
  // libraries.
  env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(HOST_BIN_DIR));
  // Needs no display, and is the platform name the Qt options test expects to find unchanged.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("KAVORI_PROBE_OUT"), probeOut);
  process.setProcessEnvironment(env);
  process.start(dir + QStringLiteral("/tessaro_app"), args);
  HostRun run;
  // Waits up to 30 seconds. After a timeout the exit code says nothing, so the tests assert
  // finished before they look at it.
  run.finished = process.waitForFinished(30000);
  if (!run.finished) process.kill();
  run.exitCode = process.exitCode();
  run.stderrText = process.readAllStandardError();
  // Read after the wait, since the pending-update module writes its record as the program quits.
  QFile out(probeOut);
  if (out.open(QIODevice::ReadOnly)) run.probe = QJsonDocument::fromJson(out.readAll()).object();
  return run;
}

// With nothing to load the program must stop by itself with code 1 and name the file it looked
// for.
TEST(HostProcess, MissingAppModuleExitsWithOne) {
  const HostRun run = runHost(QStringLiteral("host-missing"), QString(), {});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stderrText.contains("app.so")) << run.stderrText.constData();
}

TEST(HostProcess, PostUpdateFlagReachesTheModuleAsTheOnlyArgument) {
  const HostRun run =
      runHost(QStringLiteral("host-post-update"), QStringLiteral(HOST_PROBE_MODULE), {QStringLiteral("--post-update")});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);  // the probe closed the window once it was shown
  EXPECT_EQ(run.probe.value(QStringLiteral("arguments")).toArray(), QJsonArray{QStringLiteral("--post-update")});
  // The fallback is true, so a record without this key fails here instead of passing as false.
  EXPECT_FALSE(run.probe.value(QStringLiteral("visibleAtEntry")).toBool(true));
  EXPECT_EQ(run.probe.value(QStringLiteral("title")).toString(), QStringLiteral("Kavori"));
  EXPECT_EQ(run.probe.value(QStringLiteral("plugins")).toArray().size(), 12);
}

// Qt would take these options for itself if it were given them: -platform minimal would replace
// offscreen and --reverse would turn the layout right to left. The module must receive all three
// texts while the probe still reports offscreen and left to right.
TEST(HostProcess, QtOptionsReachTheModuleUnreadAndChangeNothing) {
  const QStringList args = {QStringLiteral("-platform"), QStringLiteral("minimal"), QStringLiteral("--reverse")};
  const HostRun run = runHost(QStringLiteral("host-qt-options"), QStringLiteral(HOST_PROBE_MODULE), args);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.probe.value(QStringLiteral("arguments")).toArray(), QJsonArray::fromStringList(args));
  EXPECT_EQ(run.probe.value(QStringLiteral("platform")).toString(), QStringLiteral("offscreen"));
  EXPECT_FALSE(run.probe.value(QStringLiteral("rightToLeft")).toBool(true));
}

// The module's start-up reports an update helper as started, so the program has to end without a
// page or a shown window.
TEST(HostProcess, APendingUpdateEndsTheProcessWithZeroAndNoWindow) {
  const HostRun run = runHost(QStringLiteral("host-pending-update"), QStringLiteral(HOST_PENDING_UPDATE_MODULE), {});
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.stderrText.constData();
  EXPECT_FALSE(run.probe.value(QStringLiteral("shown")).toBool(true));
  EXPECT_FALSE(run.probe.value(QStringLiteral("content")).toBool(true));  // the root view was never built
  // The module starts its clock when the helper reports success and reads it as the application
  // quits, so at least 350 ms must lie between. A missing value reads as 0 and fails.
  EXPECT_GE(run.probe.value(QStringLiteral("msAfterHandOver")).toDouble(), 350);
}

}  // namespace
