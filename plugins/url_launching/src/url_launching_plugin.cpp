#include "url_launching/url_launching_plugin.h"

extern "C" void UrlLaunchingPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
