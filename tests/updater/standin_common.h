#pragma once

// Shared by the stand-in programs of the update helper's tests. They are built
// for Linux and, with mingw-w64, for Windows, so they use only the C++ library.
// Every file they use sits beside them, named after their own path.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace standin {

inline std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string ReadText(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline bool Exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(PathOf(path), ignored);
}

inline bool AppendLine(const std::string& path, const std::string& line) {
  std::ofstream file(PathOf(path), std::ios::binary | std::ios::app);
  file << line << '\n';
  return static_cast<bool>(file);
}

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Milliseconds of the steady clock; on Linux the same clock in every process.
inline long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Records one start: the time, then every argument after the program path,
// separated by tabs.
inline void RecordStart(const std::vector<std::string>& arguments) {
  std::string line = std::to_string(NowMs());
  for (std::size_t i = 1; i < arguments.size(); ++i) line += '\t' + arguments[i];
  AppendLine(arguments[0] + ".args", line);
}

#ifdef _WIN32
inline std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}
#endif

}  // namespace standin

// Each stand-in defines Run(arguments); this gives it the right entry point.
int Run(const std::vector<std::string>& arguments);

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(standin::Utf8(argv[i]));
  return Run(arguments);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc)); }
#endif
