#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace updater {

// One program the helper starts: the installer or the host. Windows takes a
// single command line, built from the program path and argumentText; POSIX
// takes an argument vector, so the same arguments are also kept one by one.
// Neither form ever goes through a shell.
struct ProgramCall {
  std::string program;
  std::string argumentText;
  std::vector<std::string> arguments;
};

inline constexpr std::string_view kInstallerSwitches = "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LOG=";
inline constexpr std::string_view kLogFileName = "installer.log";
inline constexpr std::string_view kPostUpdateFlag = "--post-update";
inline constexpr std::string_view kPostRollbackFlag = "--post-rollback";

// Wraps text in double quotes with a backslash before each double quote in it.
// Nothing else is escaped: backslashes stay as they are, a trailing one too.
[[nodiscard]] std::string QuoteArgument(std::string_view text);

// The Windows command line: the quoted program path, one blank, the argument text.
[[nodiscard]] std::string CommandLineText(const ProgramCall& call);

// "installer.log" in the folder of the result file, joined by this platform's
// path rules; a result path without a folder gives the bare name.
[[nodiscard]] std::string LogPathBeside(const std::string& resultPath);

// The quiet installer run, logging into logPath.
[[nodiscard]] ProgramCall InstallerCall(const std::string& installerPath, const std::string& logPath);

// The host started again with one flag that tells how it came back.
[[nodiscard]] ProgramCall HostCall(const std::string& appPath, std::string_view flag);

}  // namespace updater
