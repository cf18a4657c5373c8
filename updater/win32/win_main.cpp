// kavori_updater.exe: installs a downloaded release while the application is
// closed, restarts it and records the outcome (see src/update_sequence.h). A
// Windows program without a window and without a console.

#include "src/text_encoding.h"
#include "src/update_sequence.h"
#include "win32/win32_platform.h"

#include <cstdlib>
#include <string>
#include <vector>

// windows.h comes first: the other Windows headers use its types.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // The command line comes from the system and is split by its standard rules;
  // the parameters handed to this function are not used.
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!split) return static_cast<int>(updater::kExitMissingArguments);
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::wstring argument(split[i]);
    arguments.push_back(updater::Utf16ToUtf8(std::u16string(argument.begin(), argument.end())));
  }
  LocalFree(split);

  updater::Win32Platform platform;
  return static_cast<int>(
      updater::RunUpdate(arguments, platform, updater::RelaunchJudgeMs(std::getenv(updater::kRelaunchJudgeVariable))));
}
