/*
 * Builds the calls that start the installer and the host, filling in both the single argument text
 * and the argument vector, so either platform can start the same call.
 */
#include "src/program_call.h"

#include "src/native_path.h"

namespace updater {

std::string QuoteArgument(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (const char c : text) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CommandLineText(const ProgramCall& call) { return QuoteArgument(call.program) + ' ' + call.argumentText; }

std::string LogPathBeside(const std::string& resultPath) {
  return PathText(NativePath(resultPath).parent_path() / std::string(kLogFileName));
}

ProgramCall InstallerCall(const std::string& installerPath, const std::string& logPath) {
  ProgramCall call;
  call.program = installerPath;
  call.argumentText = std::string(kInstallerSwitches) + QuoteArgument(logPath);
  // The log path stays unquoted here: a vector element reaches the program as one argument, blanks
  // included, so added quotes would become part of the file name.
  call.arguments = {"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/LOG=" + logPath};
  return call;
}

ProgramCall HostCall(const std::string& appPath, std::string_view flag) {
  return ProgramCall{appPath, std::string(flag), {std::string(flag)}};
}

}  // namespace updater
