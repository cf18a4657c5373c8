#include "permissions/permissions_plugin.h"

extern "C" void PermissionsPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
