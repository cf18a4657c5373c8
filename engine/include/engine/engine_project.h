#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the engine is created with: where its assets and the app module lie, and the
// arguments for the module's entry routine. Paths stay relative to the program's
// folder; the engine resolves them when it loads.
struct EngineProject {
  explicit EngineProject(const std::filesystem::path& dataFolder);

  std::filesystem::path assetsPath;     // data/<asset folder>
  std::filesystem::path icuDataPath;    // data/icudtl.dat (unused by this engine; kept for the layout)
  std::filesystem::path appModulePath;  // data/app.so
  std::string entrypoint;               // empty: the module's default entry routine
  std::vector<std::string> entrypointArguments;

  void setEntrypointArguments(std::vector<std::string> arguments) { entrypointArguments = std::move(arguments); }
};

inline constexpr const char* kEngineAssetFolderName = "app_assets";
