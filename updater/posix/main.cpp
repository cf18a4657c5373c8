// kavori_updater for Linux: installs a downloaded release while the application
// is closed, restarts it and records the outcome (see src/update_sequence.h).

#include "posix/posix_platform.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  updater::PosixPlatform platform;
  // An exit status holds 8 bits; the result file always carries the full code.
  return static_cast<int>(
      updater::RunUpdate(arguments, platform, updater::RelaunchJudgeMs(std::getenv(updater::kRelaunchJudgeVariable))) &
      0xFF);
}
