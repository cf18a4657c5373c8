#include "app_restart/app_restart_plugin.h"

extern "C" void AppRestartPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
