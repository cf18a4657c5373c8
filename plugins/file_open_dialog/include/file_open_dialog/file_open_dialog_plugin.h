#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// File-open dialog plug-in. Registered by the host in its fixed order. Every
// operation answers through its callback on the caller's event loop, possibly
// before the call returns; the dialog never runs an event loop of its own.
class FileOpenDialogApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "FileOpenDialogPlugin";

  // The picked file's path (UTF-8), or none when the user cancelled.
  using PickCallback = std::function<void(std::optional<std::string>)>;

  // Lets the user pick one image file; it is handed over as it is on disk (no
  // size or quality reduction).
  virtual void openImage(const std::string& title, PickCallback done) = 0;

  // Lets the user pick one existing file whose name ends in one of the
  // extensions ("xlsx", without the dot; any letter case).
  virtual void openFile(const std::string& title, const std::vector<std::string>& extensions, PickCallback done) = 0;

  // Lets the user choose where a file is saved: the dialog in save mode under
  // the title, the name suggested, one file-type filter of the extension
  // ("pdf", without the dot). The chosen path (UTF-8), or none when cancelled.
  // Nothing is written.
  virtual void saveFile(const std::string& title, const std::string& suggestedName, const std::string& extension,
                        PickCallback done) = 0;
};

extern "C" void FileOpenDialogPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
