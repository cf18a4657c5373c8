/*
 * Provides a default-constructed plug-in registry; its factory reads no other provider.
 */
#include "core/providers/plugin_registry_provider.h"

const Provider<PluginRegistry> pluginRegistryProvider("pluginRegistryProvider",
                                                      [](Ref&) { return std::make_shared<PluginRegistry>(); });
