#pragma once

#include <filesystem>
#include <string>

namespace updater {

// The helper keeps every text as UTF-8. Windows takes file names as UTF-16, so
// paths cross over to the file system through these two functions only.
std::filesystem::path NativePath(const std::string& text);
std::string PathText(const std::filesystem::path& path);

}  // namespace updater
