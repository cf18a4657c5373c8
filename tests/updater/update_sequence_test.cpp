// The update helper's deciding logic: the command line, the quoting, the result
// line and the whole sequence over a platform whose processes are scripted.
// Digests are real, over real files; result files are really written.

#include "src/update_sequence.h"

#include "posix/posix_platform.h"
#include "src/program_call.h"
#include "src/text_encoding.h"
#include "src/update_command_line.h"
#include "src/update_result.h"
#include "support/test_env.h"
#include "updater_test_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using updater::HostStart;
using updater::ProgramCall;

using updatertest::ReadFile;
using updatertest::WriteFile;

// The cast is needed because std::toupper is undefined for negative values, which a plain char may
// hold.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Plays the operating system's process control from a script and keeps a trace
// of what the sequence asked for, each program as its Windows command line.
class ScriptedPlatform final : public updater::UpdatePlatform {
 public:
  std::map<std::string, std::uint32_t> exitCodes;  // by program path; 0 when absent
  std::deque<HostStart> hostStarts;                // one per start; still running when empty
  std::vector<std::string> trace;
  std::vector<std::vector<std::string>> installerArguments;
  std::vector<bool> logFolderPresent;  // at each installer run

  void WaitForParent(const std::string& parentPid, std::uint32_t timeoutMs) override {
    trace.push_back("wait " + parentPid + " " + std::to_string(timeoutMs));
  }
  // Hashes the real file and leaves no trace line, so the match rows depend on the bytes on disk.
  std::string Sha256OfFile(const std::string& path) override { return updater::PosixSha256OfFile(path); }
  // Records the call and returns the scripted exit code. The log argument must come last and start
  // with "/LOG=", since its path is cut out by position.
  std::uint32_t RunAndWait(const ProgramCall& call) override {
    trace.push_back("run " + updater::CommandLineText(call));
    installerArguments.push_back(call.arguments);
    const std::string& log = call.arguments.back();
    // Looked up during the run, because a folder made only afterwards would pass a check at the
    // end. For /LOG=/d/updates/installer.log the folder is /d/updates.
    logFolderPresent.push_back(std::filesystem::is_directory(std::filesystem::path(log.substr(5)).parent_path()));
    const auto code = exitCodes.find(call.program);
    return code == exitCodes.end() ? 0 : code->second;
  }
  // Hands out the scripted starts in order: the first answers the new version's start, the second
  // the previous version's after a rollback. With none left the host starts and stays, so success
  // rows name no hosts.
  HostStart StartHost(const ProgramCall& call, std::uint32_t judgeMs) override {
    trace.push_back("start " + updater::CommandLineText(call) + " " + std::to_string(judgeMs));
    if (hostStarts.empty()) return HostStart{true, 0, true};
    const HostStart next = hostStarts.front();
    hostStarts.pop_front();
    return next;
  }
};

// The values are whether the host started, the system error if it did not, and whether it was
// still running when judged.
constexpr HostStart kHostStays{true, 0, true};
constexpr HostStart kHostEnds{true, 0, false};
HostStart HostFails(std::uint32_t error) { return HostStart{false, error, false}; }

// Rows use designated initializers, which C++20 accepts only in the order of declaration, so
// moving a field here breaks the rows that name it.
struct SequenceCase {
  std::string name;
  std::vector<std::string> arguments;  // after the program path; {tokens} replaced
  std::uint32_t installerCode = 0;
  std::uint32_t rollbackCode = 0;
  std::vector<HostStart> hosts;
  std::uint32_t exitCode = 0;
  // Must name the same place as the row's --result value; a row that sends the result elsewhere
  // sets both.
  std::string resultPath = "{dir}/updates/last-update-result.json";
  std::string resultLine;  // empty: no result file may exist
  // Compared as a whole, so an empty list demands that no wait, run or start was asked for.
  std::vector<std::string> trace;
};

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<std::string> kRequired = {
    "--parent-pid", "4242",  "--installer", "{dir}/new setup", "--sha256",
    "{sha}",        "--app", "{dir}/app",   "--result",        "{dir}/updates/last-update-result.json"};
const std::vector<std::string> kRollbackPair = {"--rollback-installer", "{dir}/old setup", "--rollback-sha256",
                                                "{rsha}"};

const std::string kWait = "wait 4242 60000";
const std::string kInstall =
    R"(run "{dir}/new setup" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LOG="{dir}/updates/installer.log")";
const std::string kRelaunch = R"(start "{dir}/app" --post-update 10000)";
const std::string kRollback =
    R"(run "{dir}/old setup" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LOG="{dir}/updates/installer.log")";
// The previous version gets a judging time of 0, so starting it at all is enough and an early end
// no longer counts.
const std::string kRelaunchPrevious = R"(start "{dir}/app" --post-rollback 0)";

// The result file is compared with this byte for byte, so field order, missing spaces and the
// missing line end all matter.
const std::string kSuccessLine = R"({"success":true,"rolledBack":false,"exitCode":0,"reason":"success"})";

// Each row names only the fields it sets; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::vector<SequenceCase> SequenceCases() {
  std::vector<SequenceCase> cases;
  const auto add = [&](SequenceCase c) { cases.push_back(std::move(c)); };

  // The command line is checked before all else: although --result is valid here, no result is
  // written and the parent is not waited for.
  add({.name = "missing --parent-pid: 87, nothing written or started",
       .arguments = {"--installer", "{dir}/new setup", "--sha256", "{sha}", "--app", "{dir}/app", "--result",
                     "{dir}/updates/last-update-result.json"},
       .exitCode = 87});
  add({.name = "--result as the last argument has no value: 87",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/new setup", "--sha256", "{sha}", "--app",
                     "{dir}/app", "--result"},
       .exitCode = 87});
  add({.name = "a key in other letter case is not recognised: 87",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/new setup", "--SHA256", "{sha}", "--app",
                     "{dir}/app", "--result", "{dir}/updates/last-update-result.json"},
       .exitCode = 87});
  // The later --sha256 replaces 0000, or the row would end in a mismatch. "--channel beta" is
  // skipped as a pair, so the keys after it keep their values, and the trailing
  // --rollback-installer asks for nothing.
  add({.name = "pairs in any order, last value wins, unknown and dangling keys ignored",
       .arguments = {"--sha256", "0000", "--result", "{dir}/updates/last-update-result.json", "--channel", "beta",
                     "--app", "{dir}/app", "--installer", "{dir}/new setup", "--parent-pid", "4242", "--sha256",
                     "{sha}", "--rollback-installer"},
       .resultLine = kSuccessLine,
       .trace = {kWait, kInstall, kRelaunch}});
  add({.name = "upper-case --sha256 for the right file passes",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/new setup", "--sha256", "{SHA}", "--app",
                     "{dir}/app", "--result", "{dir}/updates/last-update-result.json"},
       .resultLine = kSuccessLine,
       .trace = {kWait, kInstall, kRelaunch}});
  // An empty value still counts as given, so the run gets past the check that ends in 87 and fails
  // after the wait, with 23 and a result file.
  add({.name = "empty --sha256: mismatch, installer not run, host not started",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/new setup", "--sha256", "", "--app", "{dir}/app",
                     "--result", "{dir}/updates/last-update-result.json"},
       .exitCode = 23,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":23,"reason":"sha256_mismatch"})",
       .trace = {kWait}});
  // The digest given is the SHA-256 of zero bytes. A file that cannot be opened must not be hashed
  // as if it were empty, or this row would go on to the installer.
  add({.name = "missing installer file: mismatch even against the digest of nothing",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/absent", "--sha256",
                     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "--app", "{dir}/app",
                     "--result", "{dir}/updates/last-update-result.json"},
       .exitCode = 23,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":23,"reason":"sha256_mismatch"})",
       .trace = {kWait}});
  // 3010 is folded into success: the exit code and the result line both say 0, not 3010.
  add({.name = "installer exit 3010 is success; host started with --post-update",
       .arguments = kRequired,
       .installerCode = 3010,
       .resultLine = kSuccessLine,
       .trace = {kWait, kInstall, kRelaunch}});
  // 1067 is reported for a host that started but did not stay, as there is no system error to pass
  // on.
  add({.name = "host ends within 10 s, matching rollback: rollback_success with 1067",
       .arguments = Join(kRequired, kRollbackPair),
       .hosts = {kHostEnds, kHostEnds},
       .exitCode = 1067,
       .resultLine = R"({"success":false,"rolledBack":true,"exitCode":1067,"reason":"rollback_success"})",
       .trace = {kWait, kInstall, kRelaunch, kRollback, kRelaunchPrevious}});
  // The rollback digest is compared letter for letter, while --sha256 accepts upper case too. A
  // mismatch leaves out the rollback and keeps the code of the failed relaunch.
  add({.name = "rollback digest in upper case does not match: restart_failed with 1067",
       .arguments = Join(kRequired, {"--rollback-installer", "{dir}/old setup", "--rollback-sha256", "{RSHA}"}),
       .hosts = {kHostEnds},
       .exitCode = 1067,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":1067,"reason":"restart_failed"})",
       .trace = {kWait, kInstall, kRelaunch}});
  // A valid rollback pair changes nothing here: the rollback answers a failed relaunch, not a
  // failed installer.
  add({.name = "installer fails with 1: installer_failed, no rollback, no host",
       .arguments = Join(kRequired, kRollbackPair),
       .installerCode = 1,
       .exitCode = 1,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":1,"reason":"installer_failed"})",
       .trace = {kWait, kInstall}});
  // 0xC0000005 is 3221225477 as an unsigned number; passed through a signed 32-bit int it would be
  // written as -1073741819.
  add({.name = "installer code above 31 bits is written unsigned",
       .arguments = kRequired,
       .installerCode = 0xC0000005u,
       .exitCode = 0xC0000005u,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":3221225477,"reason":"installer_failed"})",
       .trace = {kWait, kInstall}});
  add({.name = "host cannot be started, no rollback pair: restart_failed with the system error",
       .arguments = kRequired,
       .hosts = {HostFails(2)},
       .exitCode = 2,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":2,"reason":"restart_failed"})",
       .trace = {kWait, kInstall, kRelaunch}});
  // The code of the first failure survives a rollback that works, so the result still tells why
  // the new version was given up.
  add({.name = "host cannot be started, rollback works: rollback_success with the system error",
       .arguments = Join(kRequired, kRollbackPair),
       .hosts = {HostFails(193), kHostStays},
       .exitCode = 193,
       .resultLine = R"({"success":false,"rolledBack":true,"exitCode":193,"reason":"rollback_success"})",
       .trace = {kWait, kInstall, kRelaunch, kRollback, kRelaunchPrevious}});
  add({.name = "previous installer fails: rollback_failed with its code",
       .arguments = Join(kRequired, kRollbackPair),
       .rollbackCode = 1603,
       .hosts = {kHostEnds},
       .exitCode = 1603,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":1603,"reason":"rollback_failed"})",
       .trace = {kWait, kInstall, kRelaunch, kRollback}});
  // 3010 counts as success for the previous installer too, so its host is tried. When that start
  // fails with 5, the installer's 3010 is reported, neither the 5 nor the earlier 1067.
  add({.name = "previous version cannot be started: rollback_failed with the installer's 3010",
       .arguments = Join(kRequired, kRollbackPair),
       .rollbackCode = 3010,
       .hosts = {kHostEnds, HostFails(5)},
       .exitCode = 3010,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":3010,"reason":"rollback_failed"})",
       .trace = {kWait, kInstall, kRelaunch, kRollback, kRelaunchPrevious}});
  add({.name = "half a rollback pair counts as none",
       .arguments = Join(kRequired, {"--rollback-installer", "{dir}/old setup"}),
       .hosts = {kHostEnds},
       .exitCode = 1067,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":1067,"reason":"restart_failed"})",
       .trace = {kWait, kInstall, kRelaunch}});
  // The file is absent and the expected digest is empty. Having nothing on both sides must not
  // count as a match, so the rollback is skipped.
  add({.name = "empty rollback digest never vouches for an unreadable installer",
       .arguments = Join(kRequired, {"--rollback-installer", "{dir}/absent", "--rollback-sha256", ""}),
       .hosts = {kHostEnds},
       .exitCode = 1067,
       .resultLine = R"({"success":false,"rolledBack":false,"exitCode":1067,"reason":"restart_failed"})",
       .trace = {kWait, kInstall, kRelaunch}});
  add({.name = "result folder that does not exist yet: created, the log goes beside the result",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/new setup", "--sha256", "{sha}", "--app",
                     "{dir}/app", "--result", "{dir}/not/yet/there/last-update-result.json"},
       .resultPath = "{dir}/not/yet/there/last-update-result.json",
       .resultLine = kSuccessLine,
       .trace = {
           kWait,
           R"(run "{dir}/new setup" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LOG="{dir}/not/yet/there/installer.log")",
           kRelaunch}});
  // The quotes are real characters of the folder name. They are escaped only in the traced command
  // line; file system calls must get the bare path, or the result would not be found.
  add({.name = "paths holding a double quote are passed with the quote escaped",
       .arguments = {"--parent-pid", "4242", "--installer", "{dir}/say \"hi\"/setup", "--sha256", "{sha}", "--app",
                     "{dir}/say \"hi\"/app", "--result", "{dir}/say \"hi\"/updates/last-update-result.json"},
       .resultPath = "{dir}/say \"hi\"/updates/last-update-result.json",
       .resultLine = kSuccessLine,
       .trace = {
           kWait,
           R"(run "{dir}/say \"hi\"/setup" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LOG="{dir}/say \"hi\"/updates/installer.log")",
           R"(start "{dir}/say \"hi\"/app" --post-update 10000)"}});
  return cases;
}
#pragma GCC diagnostic pop

TEST(updater_sequence, OutcomeTable) {
  const std::string dir = testenv::makeDir(QStringLiteral("sequence")).toStdString();
  WriteFile(dir + "/new setup", "the new release");
  // The same bytes as the other new installer, so {sha} holds for both; the old installer's
  // differ, and so does its digest.
  WriteFile(dir + "/say \"hi\"/setup", "the new release");
  WriteFile(dir + "/old setup", "the previous release");
  const std::string sha = updater::PosixSha256OfFile(dir + "/new setup");
  const std::string rsha = updater::PosixSha256OfFile(dir + "/old setup");
  // 64 is the length of a SHA-256 in hex. With a failed, empty digest the rows would test
  // something else.
  ASSERT_EQ(sha.size(), 64u);
  const std::map<std::string, std::string> tokens = {
      {"{dir}", dir}, {"{sha}", sha}, {"{SHA}", Upper(sha)}, {"{rsha}", rsha}, {"{RSHA}", Upper(rsha)}};
  const auto expand = [&](std::string text) {
    for (const auto& [token, value] : tokens) {
      // The search goes on behind the inserted value, so a value that held its own token could not
      // loop forever.
      for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
      }
    }
    return text;
  };

  for (const SequenceCase& c : SequenceCases()) {
    SCOPED_TRACE(c.name);
    // A leftover result could satisfy this row or break one that expects none. Under say "hi" only
    // the updates folder goes, as the installer beside it is needed again.
    std::filesystem::remove_all(dir + "/updates");
    std::filesystem::remove_all(dir + "/not");
    std::filesystem::remove_all(dir + "/say \"hi\"/updates");

    ScriptedPlatform platform;
    platform.exitCodes[dir + "/new setup"] = c.installerCode;
    platform.exitCodes[dir + "/say \"hi\"/setup"] = c.installerCode;
    platform.exitCodes[dir + "/old setup"] = c.rollbackCode;
    platform.hostStarts.assign(c.hosts.begin(), c.hosts.end());
    std::vector<std::string> arguments = {dir + "/kavori_updater_1700000000000"};
    for (const std::string& argument : c.arguments) arguments.push_back(expand(argument));

    EXPECT_EQ(updater::RunUpdate(arguments, platform), c.exitCode);

    const std::string resultPath = expand(c.resultPath);
    if (c.resultLine.empty()) {
      EXPECT_FALSE(std::filesystem::exists(resultPath));
      EXPECT_FALSE(std::filesystem::exists(dir + "/updates"));
    } else {
      EXPECT_EQ(ReadFile(resultPath), c.resultLine);
    }
    std::vector<std::string> trace;
    for (const std::string& line : c.trace) trace.push_back(expand(line));
    EXPECT_EQ(platform.trace, trace);
    // The installer may only write its log into a folder that exists.
    for (const bool present : platform.logFolderPresent) EXPECT_TRUE(present);
  }
}

TEST(updater_sequence, ArgumentVectorsCarryPathsUnquoted) {
  // The vector form (POSIX) takes every path as one entry, exactly as given.
  const ProgramCall installer = updater::InstallerCall("/opt/a \"b\"/setup", "/u/say \"hi\"\\/installer.log");
  EXPECT_EQ(installer.arguments, (std::vector<std::string>{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
                                                           "/LOG=/u/say \"hi\"\\/installer.log"}));
  // The text form puts the quotes around the path only, after /LOG=, and escapes the inner ones;
  // the backslash stays single.
  EXPECT_EQ(installer.argumentText, R"(/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LOG="/u/say \"hi\"\/installer.log")");
  EXPECT_EQ(updater::CommandLineText(updater::HostCall("/opt/a \"b\"/app", updater::kPostRollbackFlag)),
            R"("/opt/a \"b\"/app" --post-rollback)");
}

TEST(updater_sequence, QuoteArgumentAndLogPath) {
  // Each double quote gains one backslash whatever stands before it, so a\"b becomes "a\\"b".
  const std::vector<std::pair<std::string, std::string>> quoting = {
      {"plain", R"("plain")"},
      {"", R"("")"},
      {"C:\\Program Files\\Kavori\\tessaro_app.exe", R"("C:\Program Files\Kavori\tessaro_app.exe")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"trailing\\", R"("trailing\")"},  // backslashes are left as they are
      {"a\\\"b", R"("a\\"b")"},
  };
  for (const auto& [text, quoted] : quoting) EXPECT_EQ(updater::QuoteArgument(text), quoted) << text;

  // The part after the last slash is replaced. With no slash the log gets a bare name, relative
  // like the result, and the root keeps its slash.
  EXPECT_EQ(updater::LogPathBeside("/home/u/updates/last-update-result.json"), "/home/u/updates/installer.log");
  EXPECT_EQ(updater::LogPathBeside("last-update-result.json"), "installer.log");
  EXPECT_EQ(updater::LogPathBeside("/last-update-result.json"), "/installer.log");
}

// The judging time comes from the variable only as a whole number of
// milliseconds in range; anything else keeps the 10 s, and the run judges the
// restarted host for the time it is given.
TEST(updater_sequence, TheJudgingTimeIsTenSecondsUnlessTheVariableSetsAnother) {
  // The accepted range is 1 to 600000. Signs, spaces and units are refused although a C conversion
  // would read a number from them, and the 20-digit value, too big even for 64 bits, must not wrap
  // into the range.
  const std::vector<std::pair<const char*, std::uint32_t>> cases = {
      {nullptr, 10000},
      {"", 10000},
      {"2000", 2000},
      {"1", 1},
      {"600000", 600000},
      {"0", 10000},
      {"600001", 10000},
      {"-5", 10000},
      {"+2000", 10000},
      {" 2000", 10000},
      {"2000ms", 10000},
      {"0x7D0", 10000},
      {"99999999999999999999", 10000},
  };
  // Streaming a null char pointer is undefined, so the unset case prints a text of its own.
  for (const auto& [text, ms] : cases) EXPECT_EQ(updater::RelaunchJudgeMs(text), ms) << (text ? text : "(none)");

  const std::string dir = testenv::makeDir(QStringLiteral("judge")).toStdString();
  WriteFile(dir + "/new setup", "the new release");
  ScriptedPlatform platform;
  std::vector<std::string> arguments = {dir + "/kavori_updater_1700000000000"};
  for (std::string argument : kRequired) {
    if (argument.starts_with("{dir}")) argument.replace(0, 5, dir);
    if (argument == "{sha}") argument = updater::PosixSha256OfFile(dir + "/new setup");
    arguments.push_back(argument);
  }
  EXPECT_EQ(updater::RunUpdate(arguments, platform, 2000), 0u);
  ASSERT_EQ(platform.trace.size(), 3u);
  EXPECT_EQ(platform.trace[2], "start \"" + dir + "/app\" --post-update 2000");
}

TEST(updater_sequence, ParentPidReadsLikeTheCRuntime) {
  // White space and one sign may lead, digits are read up to the first other character, and no
  // digits give 0: 0x1F stops at the x. Numbers beyond int are held at its limits instead of
  // wrapping.
  const std::vector<std::pair<std::string, int>> cases = {
      {"4242", 4242},
      {"  \t+17", 17},
      {"-5", -5},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"- 3", 0},
      {"0x1F", 0},
      {"2147483647", INT_MAX},
      {"99999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999", INT_MIN},
  };
  for (const auto& [text, pid] : cases) EXPECT_EQ(updater::ReadParentPid(text), pid) << '"' << text << '"';
}

TEST(updater_sequence, Utf16RoundTripKeepsWindowsNames) {
  // Windows names may hold unpaired surrogates; they must survive the trip
  // through UTF-8 and back, or the helper would open another file.
  const std::u16string names[] = {u"C:\\Users\\Ñuño\\AppData\\Roaming\\Kavori\\updates",
                                  u"emoji \U0001F600 and CJK \u6F22", std::u16string{u'a', char16_t(0xD800), u'b'},
                                  std::u16string{char16_t(0xDC00), char16_t(0xD83D)}};
  // The last two names hold a high surrogate without its partner and a pair in the wrong order,
  // which strict UTF-8 could not carry.
  for (const std::u16string& name : names) {
    EXPECT_EQ(updater::Utf8ToUtf16(updater::Utf16ToUtf8(name)), name);
  }
  // The surrogate pair has to be joined into one four-byte sequence; encoding each half alone
  // would give six bytes of invalid UTF-8.
  EXPECT_EQ(updater::Utf16ToUtf8(u"\u00e9\U0001F600"), "\xc3\xa9\xf0\x9f\x98\x80");
  // Bytes that fit no sequence are replaced one by one, three bad bytes giving three U+FFFD, and
  // the z is kept.
  EXPECT_EQ(updater::Utf8ToUtf16("a\xff\xc0\xafz"), u"a\uFFFD\uFFFD\uFFFDz");  // stray and overlong bytes
}

}  // namespace
