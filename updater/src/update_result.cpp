/*
 * Turns the outcome of an update into one line of JSON and stores it on disk, creating the folder
 * first because opening an output stream creates no missing folders.
 */
#include "src/update_result.h"

#include "src/native_path.h"

#include <fstream>
#include <system_error>

namespace updater {

std::string UpdateResult::Line() const {
  std::string line = "{\"success\":";
  line += success ? "true" : "false";
  line += ",\"rolledBack\":";
  line += rolledBack ? "true" : "false";
  line += ",\"exitCode\":";
  line += std::to_string(exitCode);
  line += ",\"reason\":\"";
  // The reason goes in without JSON escaping, so it must hold no double quote, backslash or
  // control character.
  line += reason;
  line += "\"}";
  return line;
}

void CreateFolderOf(const std::string& path) {
  const std::filesystem::path folder = NativePath(path).parent_path();
  // A bare file name has no parent folder, so there is nothing to create.
  if (folder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
}

void WriteResultFile(const std::string& resultPath, bool success, std::uint32_t exitCode, std::string_view reason,
                     bool rolledBack) {
  CreateFolderOf(resultPath);
  const std::string line = UpdateResult{success, rolledBack, exitCode, reason}.Line();
  std::ofstream file(NativePath(resultPath), std::ios::binary | std::ios::trunc);
  if (!file) return;
  file.write(line.data(), static_cast<std::streamsize>(line.size()));
}

}  // namespace updater
