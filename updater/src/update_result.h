#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace updater {

inline constexpr std::string_view kReasonSuccess = "success";
inline constexpr std::string_view kReasonSha256Mismatch = "sha256_mismatch";
inline constexpr std::string_view kReasonInstallerFailed = "installer_failed";
inline constexpr std::string_view kReasonRestartFailed = "restart_failed";
inline constexpr std::string_view kReasonRollbackSuccess = "rollback_success";
inline constexpr std::string_view kReasonRollbackFailed = "rollback_failed";

// The outcome record the app module reads at its next start.
struct UpdateResult {
  bool success = false;
  bool rolledBack = false;
  std::uint32_t exitCode = 0;
  std::string_view reason;

  // One line of ASCII without a line break at its end, for example
  // {"success":true,"rolledBack":false,"exitCode":0,"reason":"success"}
  [[nodiscard]] std::string Line() const;
};

// Creates the folder of path with every missing folder above it. A failure is
// ignored: writing the file later simply fails as well.
void CreateFolderOf(const std::string& path);

// Writes the record into resultPath, replacing any earlier content, after
// creating its folder. A file that cannot be written is not reported.
void WriteResultFile(const std::string& resultPath, bool success, std::uint32_t exitCode, std::string_view reason,
                     bool rolledBack);

}  // namespace updater
