#pragma once

#include <string>
#include <vector>

namespace host {

// The arguments after the program path, unchanged and in order (already UTF-8 here).
std::vector<std::string> CollectEntryArguments(int argc, char** argv);

// Standard output is the terminal's already; nothing to open.
void OpenDebugConsole();

}  // namespace host
