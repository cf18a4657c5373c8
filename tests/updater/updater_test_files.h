#pragma once

#include <string>

// Whole files as the update helper's tests read and write them: bytes, no
// translation of line ends.
namespace updatertest {

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
// Writes the bytes over the file, making its folder first.
void WriteFile(const std::string& path, const std::string& content);

}  // namespace updatertest
