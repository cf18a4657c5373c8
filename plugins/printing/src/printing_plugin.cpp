#include "printing/printing_plugin.h"

extern "C" void PrintingPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
