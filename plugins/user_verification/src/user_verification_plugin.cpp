#include "user_verification/user_verification_plugin.h"

extern "C" void UserVerificationPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
