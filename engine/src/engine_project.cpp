/*
 * Joins fixed asset, ICU and module names onto the data folder.
 */
#include "engine/engine_project.h"

EngineProject::EngineProject(const std::filesystem::path& dataFolder)
    : assetsPath(dataFolder / kEngineAssetFolderName),
      icuDataPath(dataFolder / "icudtl.dat"),
      appModulePath(dataFolder / "app.so") {}
