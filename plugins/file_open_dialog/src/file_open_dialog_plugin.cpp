#include "file_open_dialog/file_open_dialog_plugin.h"

extern "C" void FileOpenDialogPluginRegisterWithRegistrar(PluginRegistrarRef registrar) {
  // Nothing to publish yet: the registrar records that the plug-in is present.
  (void)registrar;
}
