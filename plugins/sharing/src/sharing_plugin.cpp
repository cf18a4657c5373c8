#include "sharing/sharing_plugin.h"

extern "C" void SharingPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
