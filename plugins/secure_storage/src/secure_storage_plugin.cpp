#include "secure_storage/secure_storage_plugin.h"

extern "C" void SecureStoragePluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
