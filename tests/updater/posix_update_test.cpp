// The update helper on Linux with real processes: its digest, its process
// operations, and whole runs of the kavori_updater program against the
// stand-in installer and host.

#include "posix/posix_platform.h"
#include "src/program_call.h"
#include "support/test_env.h"
#include "updater_test_files.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kBuildDir = testenv::buildDir().toStdString();
const std::string kHelper = kBuildDir + "/bin/kavori_updater";
const std::string kStandinInstaller = kBuildDir + "/tests/updater_standin_installer";
const std::string kStandinHost = kBuildDir + "/tests/updater_standin_host";

using updatertest::ReadFile;
using updatertest::WriteFile;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

// One start recorded by a stand-in: when it began and the arguments it got.
struct Start {
  long long atMs = 0;
  std::vector<std::string> arguments;
};

std::vector<Start> StartsOf(const std::string& standin) {
  std::vector<Start> starts;
  for (const std::string& line : Split(ReadFile(standin + ".args"), '\n')) {
    std::vector<std::string> fields = Split(line, '\t');
    if (fields.empty()) continue;
    starts.push_back(Start{std::stoll(fields[0]), std::vector<std::string>(fields.begin() + 1, fields.end())});
  }
  return starts;
}

std::vector<long long> EndsOf(const std::string& host) {
  std::vector<long long> ends;
  for (const std::string& line : Split(ReadFile(host + ".ends"), '\n')) ends.push_back(std::stoll(line));
  return ends;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// Starts a program with its output going to a log file (so nothing it leaves
// running holds the test's own output open).
pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int ExitStatusOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of stand-ins for one run, named with a blank and a double quote so
// that any path put through a shell or a quoting step would break.
class StandinFolder {
 public:
  explicit StandinFolder(const QString& name) : m_dir(testenv::makeDir(name).toStdString() + "/Kavori app \"beta\"") {
    fs::create_directories(m_dir);
  }

  const std::string& dir() const { return m_dir; }
  std::string path(const std::string& name) const { return m_dir + "/" + name; }

  // A copy of a stand-in; extra bytes make copies differ in their digest.
  std::string add(const std::string& standin, const std::string& name, const std::string& extra = {}) {
    const std::string target = path(name);
    fs::copy_file(standin, target);
    if (!extra.empty()) std::ofstream(target, std::ios::binary | std::ios::app) << extra;
    return target;
  }

 private:
  std::string m_dir;
};

// Runs kavori_updater to its end; returns its exit status.
int RunHelper(const StandinFolder& folder, const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {kHelper};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv, folder.path("helper.log"));
  EXPECT_GT(pid, 0);
  return pid > 0 ? ExitStatusOf(pid) : -1;
}

std::vector<std::string> InstallerArguments(const std::string& logPath) {
  return {"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/LOG=" + logPath};
}

std::string Sha256Hex(const QByteArray& data) {
  return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
}

TEST(updater_posix, Sha256OfFile) {
  const std::string dir = testenv::makeDir(QStringLiteral("digest")).toStdString();
  WriteFile(dir + "/abc", "abc");
  EXPECT_EQ(updater::PosixSha256OfFile(dir + "/abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // Sizes around the 64-byte block and the 1 MiB read buffer.
  for (const qsizetype size : {0, 55, 56, 63, 64, 65, 1048575, 1048576, 1048577, 3 * 1048576 + 7}) {
    QByteArray data(size, Qt::Uninitialized);
    for (char& byte : data) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    WriteFile(dir + "/data", data.toStdString());
    EXPECT_EQ(updater::PosixSha256OfFile(dir + "/data"), Sha256Hex(data)) << size << " bytes";
  }

  EXPECT_EQ(updater::PosixSha256OfFile(dir + "/absent"), "");
  // A folder opens but cannot be read: no digest, not the digest of nothing.
  EXPECT_EQ(updater::PosixSha256OfFile(dir), "");
}

TEST(updater_posix, ProcessOperations) {
  StandinFolder folder(QStringLiteral("processes"));
  const std::string installer = folder.add(kStandinInstaller, "setup");
  const std::string host = folder.add(kStandinHost, "app");
  updater::PosixPlatform platform;

  // Exit code and arguments come through, each path one argument as given.
  WriteFile(installer + ".exitcode", "7");
  const updater::ProgramCall call = updater::InstallerCall(installer, folder.path("log \"1\".txt"));
  EXPECT_EQ(platform.RunAndWait(call), 7u);
  ASSERT_EQ(StartsOf(installer).size(), 1u);
  EXPECT_EQ(StartsOf(installer)[0].arguments, InstallerArguments(folder.path("log \"1\".txt")));

  // A program that cannot be started gives the system error code.
  EXPECT_EQ(platform.RunAndWait(updater::InstallerCall(folder.path("absent"), "log")),
            static_cast<std::uint32_t>(ENOENT));
  WriteFile(folder.path("not a program"), "text");
  EXPECT_EQ(platform.RunAndWait(updater::InstallerCall(folder.path("not a program"), "log")),
            static_cast<std::uint32_t>(EACCES));
  const updater::HostStart missing = platform.StartHost(updater::HostCall(folder.path("absent"), "--post-update"), 100);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.errorCode, static_cast<std::uint32_t>(ENOENT));

  // A host that ends within the judging time, and one that stays.
  WriteFile(host + ".mode", "end 200");
  const updater::HostStart ended = platform.StartHost(updater::HostCall(host, "--post-update"), 3000);
  EXPECT_TRUE(ended.started);
  EXPECT_FALSE(ended.stillRunning);
  WriteFile(host + ".mode", "stay");
  const long long before = NowMs();
  const updater::HostStart stays = platform.StartHost(updater::HostCall(host, "--post-update"), 500);
  EXPECT_TRUE(stays.started);
  EXPECT_TRUE(stays.stillRunning);
  EXPECT_GE(NowMs() - before, 500);
  WriteFile(host + ".stop", "");
  EXPECT_TRUE(WaitUntil([&] { return EndsOf(host).size() == 2; }, 5000));
}

TEST(updater_posix, WaitForParent) {
  StandinFolder folder(QStringLiteral("parent"));
  const std::string parent = folder.add(kStandinHost, "parent");
  updater::PosixPlatform platform;

  // Ids that name no single process are not waited for.
  for (const char* pid : {"0", "-1", "abc", ""}) {
    const long long before = NowMs();
    platform.WaitForParent(pid, 5000);
    EXPECT_LT(NowMs() - before, 1000) << pid;
  }

  // A parent that ends after 700 ms and is not reaped still counts as ended.
  WriteFile(parent + ".mode", "end 700");
  const pid_t pid = Spawn({parent}, folder.path("parent.log"));
  ASSERT_GT(pid, 0);
  long long before = NowMs();
  platform.WaitForParent(std::to_string(pid), 20000);
  const long long waited = NowMs() - before;
  EXPECT_GE(waited, 600);
  EXPECT_LT(waited, 5000);
  ASSERT_EQ(EndsOf(parent).size(), 1u);

  // A parent that does not end is waited for no longer than the time-out.
  WriteFile(parent + ".mode", "stay");
  const pid_t staying = Spawn({parent}, folder.path("parent.log"));
  ASSERT_GT(staying, 0);
  before = NowMs();
  platform.WaitForParent(std::to_string(staying), 400);
  EXPECT_GE(NowMs() - before, 400);
  WriteFile(parent + ".stop", "");
  EXPECT_EQ(ExitStatusOf(staying), 0);
  EXPECT_EQ(ExitStatusOf(pid), 0);
}

TEST(updater_end_to_end, SuccessAfterHostStaysUp) {
  StandinFolder folder(QStringLiteral("success"));
  const std::string installer = folder.add(kStandinInstaller, "setup");
  const std::string host = folder.add(kStandinHost, "tessaro_app");
  const std::string parent = folder.add(kStandinHost, "running app");
  WriteFile(host + ".mode", "stay");
  WriteFile(parent + ".mode", "end 1500");
  std::string sha = updater::PosixSha256OfFile(installer);
  for (char& c : sha) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  // The running app ends 1.5 s from now; nobody reaps it while the helper runs.
  // The helper judges the restarted app for the 2 s the variable sets (the 10 s
  // it uses without one: updater_sequence).
  const pid_t app = Spawn({parent}, folder.path("parent.log"));
  ASSERT_GT(app, 0);
  const std::string result = folder.path("updates/last-update-result.json");
  const long long started = NowMs();
  ::setenv(updater::kRelaunchJudgeVariable, "2000", 1);
  const int status = RunHelper(folder, {"--parent-pid", std::to_string(app), "--installer", installer, "--sha256", sha,
                                        "--app", host, "--result", result});
  ::unsetenv(updater::kRelaunchJudgeVariable);
  const long long finished = NowMs();
  WriteFile(host + ".stop", "");

  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(result), R"({"success":true,"rolledBack":false,"exitCode":0,"reason":"success"})");
  const std::vector<Start> installs = StartsOf(installer);
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].arguments, InstallerArguments(folder.path("updates/installer.log")));
  EXPECT_FALSE(ReadFile(folder.path("updates/installer.log")).empty());  // the log landed beside the result
  ASSERT_EQ(EndsOf(parent).size(), 1u);
  EXPECT_GE(installs[0].atMs, EndsOf(parent)[0]);  // installed only once the app had ended
  const std::vector<Start> hosts = StartsOf(host);
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].arguments, std::vector<std::string>{"--post-update"});
  EXPECT_GE(finished - hosts[0].atMs, 1900);  // judged for the 2 s set
  EXPECT_LT(finished - started, 30000);       // the ended parent was not waited on for 60 s

  EXPECT_TRUE(WaitUntil([&] { return EndsOf(host).size() == 1; }, 5000));
  EXPECT_EQ(ExitStatusOf(app), 0);
}

TEST(updater_end_to_end, RollbackWhenHostEndsAfterTwoSeconds) {
  StandinFolder folder(QStringLiteral("rollback"));
  const std::string installer = folder.add(kStandinInstaller, "setup 1.0.28");
  const std::string previous = folder.add(kStandinInstaller, "setup 1.0.27", "previous release");
  const std::string host = folder.add(kStandinHost, "tessaro_app");
  WriteFile(host + ".mode", "end 2000");
  const std::string sha = updater::PosixSha256OfFile(installer);
  const std::string previousSha = updater::PosixSha256OfFile(previous);
  ASSERT_NE(sha, previousSha);

  const std::string result = folder.path("updates/last-update-result.json");
  const int status =
      RunHelper(folder, {"--parent-pid", "0", "--installer", installer, "--sha256", sha, "--app", host, "--result",
                         result, "--rollback-installer", previous, "--rollback-sha256", previousSha});

  // The exit status holds the low byte of 1067; the file holds all of it.
  EXPECT_EQ(status, 1067 & 0xFF);
  EXPECT_EQ(ReadFile(result), R"({"success":false,"rolledBack":true,"exitCode":1067,"reason":"rollback_success"})");
  const std::vector<std::string> expectedArguments = InstallerArguments(folder.path("updates/installer.log"));
  ASSERT_EQ(StartsOf(installer).size(), 1u);
  ASSERT_EQ(StartsOf(previous).size(), 1u);
  EXPECT_EQ(StartsOf(installer)[0].arguments, expectedArguments);
  EXPECT_EQ(StartsOf(previous)[0].arguments, expectedArguments);

  ASSERT_TRUE(WaitUntil([&] { return EndsOf(host).size() == 2; }, 10000));
  const std::vector<Start> hosts = StartsOf(host);
  ASSERT_EQ(hosts.size(), 2u);
  EXPECT_EQ(hosts[0].arguments, std::vector<std::string>{"--post-update"});
  EXPECT_EQ(hosts[1].arguments, std::vector<std::string>{"--post-rollback"});
  EXPECT_GE(StartsOf(previous)[0].atMs, EndsOf(host)[0]);  // reinstalled after the new version ended
}

TEST(updater_end_to_end, EarlyEnds) {
  StandinFolder folder(QStringLiteral("early"));
  const std::string installer = folder.add(kStandinInstaller, "setup");
  const std::string previous = folder.add(kStandinInstaller, "previous setup", "previous release");
  const std::string host = folder.add(kStandinHost, "tessaro_app");
  const std::string sha = updater::PosixSha256OfFile(installer);
  const std::string result = folder.path("updates/last-update-result.json");

  // Without a complete set of required pairs: 87, nothing written, nothing run.
  EXPECT_EQ(RunHelper(folder, {"--installer", installer, "--sha256", sha, "--app", host, "--result", result}), 87);
  EXPECT_EQ(
      RunHelper(folder, {"--parent-pid", "0", "--installer", installer, "--sha256", sha, "--app", host, "--result"}),
      87);
  EXPECT_FALSE(fs::exists(folder.path("updates")));

  EXPECT_EQ(RunHelper(folder, {"--parent-pid", "0", "--installer", installer, "--sha256", "", "--app", host, "--result",
                               result}),
            23);
  EXPECT_EQ(ReadFile(result), R"({"success":false,"rolledBack":false,"exitCode":23,"reason":"sha256_mismatch"})");
  EXPECT_TRUE(StartsOf(installer).empty());

  WriteFile(installer + ".exitcode", "1");
  EXPECT_EQ(RunHelper(folder, {"--parent-pid", "0", "--installer", installer, "--sha256", sha, "--app", host,
                               "--result", result, "--rollback-installer", previous, "--rollback-sha256",
                               updater::PosixSha256OfFile(previous)}),
            1);
  EXPECT_EQ(ReadFile(result), R"({"success":false,"rolledBack":false,"exitCode":1,"reason":"installer_failed"})");
  EXPECT_EQ(StartsOf(installer).size(), 1u);
  EXPECT_TRUE(StartsOf(previous).empty());
  EXPECT_TRUE(StartsOf(host).empty());
}

}  // namespace
