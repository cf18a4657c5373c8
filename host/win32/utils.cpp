#include "utils.h"

// windows.h comes first: the other Windows headers use its types.
// clang-format off
#include <windows.h>
#include <io.h>
#include <shellapi.h>
#include <stdio.h>
// clang-format on

#include <iostream>

void OpenDebugConsole() {
  if (!::AllocConsole()) return;
  FILE* unused;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) {
    _dup2(_fileno(stdout), 1);
  }
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) {
    _dup2(_fileno(stdout), 2);
  }
  std::ios::sync_with_stdio();
  // The engine's own output streams follow the C streams here; nothing more to resync.
}

std::vector<std::string> CollectEntryArguments() {
  int argc;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr) return std::vector<std::string>();

  std::vector<std::string> command_line_arguments;
  // Skip the first argument: it is the program path.
  for (int i = 1; i < argc; i++) {
    command_line_arguments.push_back(WideToUtf8(argv[i]));
  }
  ::LocalFree(argv);
  return command_line_arguments;
}

std::string WideToUtf8(const wchar_t* utf16_string) {
  if (utf16_string == nullptr) return std::string();
  const int target_length =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, -1, nullptr, 0, nullptr, nullptr) -
      1;  // the measure counts the terminating null
  const int input_length = static_cast<int>(wcslen(utf16_string));
  std::string utf8_string;
  if (target_length <= 0 || target_length > static_cast<int>(utf8_string.max_size())) {
    return utf8_string;
  }
  utf8_string.resize(target_length);
  const int converted_length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16_string, input_length,
                                                     utf8_string.data(), target_length, nullptr, nullptr);
  if (converted_length == 0) return std::string();
  return utf8_string;
}
