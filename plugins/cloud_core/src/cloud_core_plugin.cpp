#include "cloud_core/cloud_core_plugin.h"

extern "C" void CloudCorePluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
