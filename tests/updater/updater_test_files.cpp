/*
 * Reads and writes whole files in binary mode, so digests and comparisons in the tests see the
 * exact bytes.
 */
#include "updater_test_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace updatertest {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent folder to make.
  if (!folder.empty()) std::filesystem::create_directories(folder);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace updatertest
