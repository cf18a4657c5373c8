#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

struct ProgramCall;

inline constexpr std::uint32_t kExitMissingArguments = 87;
inline constexpr std::uint32_t kExitSha256Mismatch = 23;
inline constexpr std::uint32_t kRelaunchEnded = 1067;  // the restarted host ended too soon
inline constexpr std::uint32_t kInstallerSuccessRestartRequired = 3010;
inline constexpr std::uint32_t kParentWaitMs = 60000;
inline constexpr std::uint32_t kRelaunchJudgeMs = 10000;
// The longest judging time KAVORI_RELAUNCH_JUDGE_MS may set.
inline constexpr std::uint32_t kRelaunchJudgeMaxMs = 600000;
// The environment variable that replaces the judging time (a test's short run).
inline constexpr const char* kRelaunchJudgeVariable = "KAVORI_RELAUNCH_JUDGE_MS";

// How starting the host went.
struct HostStart {
  bool started = false;
  std::uint32_t errorCode = 0;  // the system error code when it could not be started
  bool stillRunning = false;    // it had not ended when the judging wait was over
};

// What the update sequence needs of the operating system. Each platform
// implements it once; the sequence itself is the same everywhere.
class UpdatePlatform {
 public:
  virtual ~UpdatePlatform() = default;

  // Waits at most timeoutMs for the process named by the "--parent-pid" text
  // to end; returns at once when there is no such process to wait for.
  virtual void WaitForParent(const std::string& parentPid, std::uint32_t timeoutMs) = 0;

  // SHA-256 of the whole file as 64 lowercase hexadecimal digits, or empty when
  // the file cannot be read to its end.
  virtual std::string Sha256OfFile(const std::string& path) = 0;

  // Starts the program without a window and waits for it without a time limit.
  // Returns its exit code, or the system error code when it could not start.
  virtual std::uint32_t RunAndWait(const ProgramCall& call) = 0;

  // Starts the host with its window. With judgeMs other than 0, waits that long
  // for it to end; with 0 it leaves it running and returns at once.
  virtual HostStart StartHost(const ProgramCall& call, std::uint32_t judgeMs) = 0;
};

// The new installer's digest: both sides compared in lower case; an empty
// computed digest (file unreadable) never matches.
[[nodiscard]] bool InstallerDigestMatches(std::string_view computed, std::string_view expected);

// The previous installer's digest: compared exactly, so only lowercase digits
// match; an empty computed digest never matches.
[[nodiscard]] bool RollbackDigestMatches(std::string_view computed, std::string_view expected);

// 0 and 3010 (done, restart required) are the installer's successes.
[[nodiscard]] bool IsInstallerSuccess(std::uint32_t code);

// How long the restarted host must stay up to count as started: the text of
// KAVORI_RELAUNCH_JUDGE_MS when it is a whole number of milliseconds from 1 to
// kRelaunchJudgeMaxMs, else (no variable, any other text) kRelaunchJudgeMs.
[[nodiscard]] std::uint32_t RelaunchJudgeMs(const char* text);

// The whole run of the helper over its command line (argument 0 is the program
// path), judging the restarted host for judgeMs. Returns the helper's exit code,
// which is always the result's exitCode; 87 when a required pair is missing, and
// then nothing is written or started.
[[nodiscard]] std::uint32_t RunUpdate(const std::vector<std::string>& arguments, UpdatePlatform& platform,
                                      std::uint32_t judgeMs = kRelaunchJudgeMs);

}  // namespace updater
