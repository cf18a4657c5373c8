#include "src/update_sequence.h"

#include "src/program_call.h"
#include "src/update_command_line.h"
#include "src/update_result.h"

namespace updater {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Writes the record and hands back its code as the exit code, so the two can
// never differ.
std::uint32_t Finish(const std::string& resultPath, bool success, std::uint32_t code, std::string_view reason,
                     bool rolledBack = false) {
  WriteResultFile(resultPath, success, code, reason, rolledBack);
  return code;
}

}  // namespace

bool InstallerDigestMatches(std::string_view computed, std::string_view expected) {
  // Lower-casing ASCII letters only gives the same answer as a full Unicode
  // lower-casing would: no other character lower-cases to a hexadecimal digit.
  if (computed.empty() || computed.size() != expected.size()) return false;
  for (std::size_t i = 0; i < computed.size(); ++i) {
    if (LowerAscii(computed[i]) != LowerAscii(expected[i])) return false;
  }
  return true;
}

bool RollbackDigestMatches(std::string_view computed, std::string_view expected) {
  return !computed.empty() && computed == expected;
}

bool IsInstallerSuccess(std::uint32_t code) { return code == 0 || code == kInstallerSuccessRestartRequired; }

std::uint32_t RelaunchJudgeMs(const char* text) {
  if (!text || !*text) return kRelaunchJudgeMs;
  std::uint32_t value = 0;
  for (const char* c = text; *c; ++c) {
    if (*c < '0' || *c > '9') return kRelaunchJudgeMs;
    value = value * 10 + static_cast<std::uint32_t>(*c - '0');
    if (value > kRelaunchJudgeMaxMs) return kRelaunchJudgeMs;
  }
  return value == 0 ? kRelaunchJudgeMs : value;
}

std::uint32_t RunUpdate(const std::vector<std::string>& arguments, UpdatePlatform& platform, std::uint32_t judgeMs) {
  const UpdateCommandLine commandLine(arguments);
  const std::string* installer = commandLine.Value(kInstallerKey);
  const std::string* sha256 = commandLine.Value(kSha256Key);
  const std::string* app = commandLine.Value(kAppKey);
  const std::string* result = commandLine.Value(kResultKey);
  const std::string* parentPid = commandLine.Value(kParentPidKey);
  if (!installer || !sha256 || !app || !result || !parentPid) return kExitMissingArguments;

  // The app ends itself right after starting the helper; should it hang, the
  // install goes ahead anyway once the wait is over.
  platform.WaitForParent(*parentPid, kParentWaitMs);

  if (!InstallerDigestMatches(platform.Sha256OfFile(*installer), *sha256)) {
    return Finish(*result, false, kExitSha256Mismatch, kReasonSha256Mismatch);
  }

  // The installer logs beside the result file; its folder must exist before the
  // installer runs, or the log would be lost.
  const std::string logPath = LogPathBeside(*result);
  CreateFolderOf(*result);

  const std::uint32_t installCode = platform.RunAndWait(InstallerCall(*installer, logPath));
  if (!IsInstallerSuccess(installCode)) {
    return Finish(*result, false, installCode, kReasonInstallerFailed);
  }

  const HostStart relaunch = platform.StartHost(HostCall(*app, kPostUpdateFlag), judgeMs);
  if (relaunch.started && relaunch.stillRunning) {
    return Finish(*result, true, 0, kReasonSuccess);
  }
  const std::uint32_t relaunchCode = relaunch.started ? kRelaunchEnded : relaunch.errorCode;

  const std::string* rollbackInstaller = commandLine.Value(kRollbackInstallerKey);
  const std::string* rollbackSha256 = commandLine.Value(kRollbackSha256Key);
  if (!rollbackInstaller || !rollbackSha256 ||
      !RollbackDigestMatches(platform.Sha256OfFile(*rollbackInstaller), *rollbackSha256)) {
    return Finish(*result, false, relaunchCode, kReasonRestartFailed);
  }

  const std::uint32_t rollbackCode = platform.RunAndWait(InstallerCall(*rollbackInstaller, logPath));
  if (!IsInstallerSuccess(rollbackCode)) {
    return Finish(*result, false, rollbackCode, kReasonRollbackFailed);
  }

  const HostStart previous = platform.StartHost(HostCall(*app, kPostRollbackFlag), 0);
  if (!previous.started) {
    return Finish(*result, false, rollbackCode, kReasonRollbackFailed);
  }
  return Finish(*result, false, relaunchCode, kReasonRollbackSuccess, true);
}

}  // namespace updater
