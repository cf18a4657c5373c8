#pragma once

#include <array>

class Engine;

namespace host {

// The registrar names of the twelve plug-ins, in the order they are registered.
[[nodiscard]] const std::array<const char*, 12>& PluginRegistrarNames();

}  // namespace host

// Registers every plug-in with the engine, in the fixed order above.
void RegisterAllPlugins(Engine* engine);
