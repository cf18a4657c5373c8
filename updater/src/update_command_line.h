#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

inline constexpr std::string_view kParentPidKey = "--parent-pid";
inline constexpr std::string_view kInstallerKey = "--installer";
inline constexpr std::string_view kSha256Key = "--sha256";
inline constexpr std::string_view kAppKey = "--app";
inline constexpr std::string_view kResultKey = "--result";
inline constexpr std::string_view kRollbackInstallerKey = "--rollback-installer";
inline constexpr std::string_view kRollbackSha256Key = "--rollback-sha256";

// The helper's command line read as key and value pairs. Argument 0 is the
// program path; arguments 1 and 2 form the first pair, 3 and 4 the next, and so
// on while a pair is complete, so a last argument without a value is dropped.
// Keys match exactly and case-sensitively; a key given twice keeps its last
// value; unknown keys are kept but nobody asks for them.
class UpdateCommandLine {
 public:
  explicit UpdateCommandLine(const std::vector<std::string>& arguments);

  // The value of key, or nullptr when the key was not given. Values may be empty.
  [[nodiscard]] const std::string* Value(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> m_pairs;
};

// Reads a process id the way the C runtime's _wtoi does: leading blanks and one
// sign allowed, reading stops at the first non-digit, no digits give 0, and a
// value beyond the int range gives INT_MAX or INT_MIN.
[[nodiscard]] int ReadParentPid(std::string_view text);

}  // namespace updater
