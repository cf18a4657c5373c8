/*
 * Holds one fixed table that pairs each plug-in's registrar name with its register function.
 * RegisterAllPlugins walks the table in order and gives each function the registrar the engine
 * returns for its name. PluginRegistrarNames reads the same table, so the published names and the
 * real registration order cannot drift apart.
 */
#include "plugin_registrant.h"

#include "app_restart/app_restart_plugin.h"
#include "cloud_core/cloud_core_plugin.h"
#include "engine/engine.h"
#include "file_open_dialog/file_open_dialog_plugin.h"
#include "network_status/network_status_plugin.h"
#include "permissions/permissions_plugin.h"
#include "printing/printing_plugin.h"
#include "screen_geometry/screen_geometry_plugin.h"
#include "secure_storage/secure_storage_plugin.h"
#include "sharing/sharing_plugin.h"
#include "url_launching/url_launching_plugin.h"
#include "user_verification/user_verification_plugin.h"
#include "window_management/window_management_plugin.h"

namespace {

using RegisterFunction = void (*)(PluginRegistrarRef);

// The name and the function must belong to the same plug-in, as the registrar is looked up by this
// name.
struct PluginEntry {
  const char* name;
  RegisterFunction registerWith;
};

const std::array<PluginEntry, 12>& entries() {
  // Built on the first call. The length is fixed at twelve here, in PluginRegistrarNames and in
  // the header: one entry more does not compile, while one fewer leaves a null name and a null
  // function that RegisterAllPlugins would call.
  static const std::array<PluginEntry, 12> kPlugins = {{
      {NetworkStatusApi::kRegistrarName, NetworkStatusPluginRegisterWithRegistrar},
      {FileOpenDialogApi::kRegistrarName, FileOpenDialogPluginRegisterWithRegistrar},
      {CloudCoreApi::kRegistrarName, CloudCorePluginRegisterWithRegistrar},
      {SecureStorageApi::kRegistrarName, SecureStoragePluginRegisterWithRegistrar},
      {UserVerificationApi::kRegistrarName, UserVerificationPluginRegisterWithRegistrar},
      {PermissionsApi::kRegistrarName, PermissionsPluginRegisterWithRegistrar},
      {PrintingApi::kRegistrarName, PrintingPluginRegisterWithRegistrar},
      {AppRestartApi::kRegistrarName, AppRestartPluginRegisterWithRegistrar},
      {ScreenGeometryApi::kRegistrarName, ScreenGeometryPluginRegisterWithRegistrar},
      {SharingApi::kRegistrarName, SharingPluginRegisterWithRegistrar},
      {UrlLaunchingApi::kRegistrarName, UrlLaunchingPluginRegisterWithRegistrar},
      {WindowManagementApi::kRegistrarName, WindowManagementPluginRegisterWithRegistrar},
  }};
  return kPlugins;
}

}  // namespace

namespace host {

const std::array<const char*, 12>& PluginRegistrarNames() {
  // Copies only the pointers, once; index i here is entry i of the table.
  static const std::array<const char*, 12> kNames = [] {
    std::array<const char*, 12> names{};
    for (std::size_t i = 0; i < entries().size(); ++i) names[i] = entries()[i].name;
    return names;
  }();
  return kNames;
}

}  // namespace host

void RegisterAllPlugins(Engine* engine) {
  for (const PluginEntry& plugin : entries()) {
    // The engine must not be null; both main windows check it before they call this.
    plugin.registerWith(engine->registrarForPlugin(plugin.name));
  }
}
