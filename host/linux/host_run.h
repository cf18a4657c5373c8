#pragma once

namespace host {

// The whole host: Qt application from the program path alone, the engine project
// from "data", the main window, the loop. Returns the process exit code.
int RunHost(int argc, char** argv);

}  // namespace host
