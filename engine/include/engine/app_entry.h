#pragma once

#include <string>
#include <vector>

class Engine;
class EngineView;

// What the engine hands the app module's entry routine.
struct AppEntryContext {
  Engine* engine = nullptr;
  EngineView* view = nullptr;
  std::vector<std::string> arguments;  // the host's arguments after the program path, UTF-8
};

// The app module exports this C symbol; it returns 0 when the module has started.
using AppEntryFunction = int (*)(AppEntryContext*);
inline constexpr const char* kAppEntrySymbol = "kavori_app_entry";

#if defined(_WIN32)
#define KAVORI_APP_ENTRY extern "C" __declspec(dllexport)
#else
#define KAVORI_APP_ENTRY extern "C" __attribute__((visibility("default")))
#endif
