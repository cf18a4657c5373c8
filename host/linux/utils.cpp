/*
 * Copies the command-line arguments into strings of their own, skipping null entries; a null argv
 * gives an empty list.
 */
#include "utils.h"

namespace host {

std::vector<std::string> CollectEntryArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  if (!argv) return arguments;
  for (int i = 1; i < argc; ++i) {
    if (argv[i]) arguments.emplace_back(argv[i]);
  }
  return arguments;
}

void OpenDebugConsole() {}

}  // namespace host
