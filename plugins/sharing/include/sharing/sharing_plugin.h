#pragma once

#include "engine/plugin_registrar.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Sharing plug-in: the system share sheet for a text or files, and the direct
// file share to a chat app where the platform has one. Registered by the host in
// its fixed order. Every operation answers through its callback on the caller's
// event loop; no dialog runs an event loop of its own.
//
// The desktop has no share sheet: its stand-in puts a shared text on the
// clipboard, and saves shared files where the user chooses (a save dialog) and
// opens that folder. It offers no direct file share to a chat app.
class SharingApi : public PluginApi {
 public:
  static constexpr const char* kRegistrarName = "SharingPlugin";

  // The screen rectangle the share sheet points at (global coordinates).
  struct Anchor {
    int x = 0;
    int y = 0;
    int width = 10;
    int height = 10;
  };
  enum class Outcome {
    shared,     // handed to the system's sheet or the chat app
    copied,     // the text is on the clipboard
    saved,      // the files were saved; `detail` is the folder
    cancelled,  // the user closed the sheet or dialog
    failed,     // `detail` says why
  };
  struct Result {
    Outcome outcome = Outcome::failed;
    std::string detail;
  };
  using Callback = std::function<void(Result)>;
  enum class ChatApp { whatsApp, whatsAppBusiness };

  virtual void shareText(const std::string& text, const std::string& subject, const Anchor& anchor, Callback done) = 0;
  virtual void shareFiles(const std::vector<std::string>& paths, const std::string& subject, const Anchor& anchor,
                          Callback done) = 0;

  // Whether this platform shares a file straight into a chat app.
  [[nodiscard]] virtual bool offersDirectFileShare() const = 0;
  // Whether the chat app is installed; none when the platform cannot tell.
  virtual void isChatAppInstalled(ChatApp app, std::function<void(std::optional<bool>)> done) = 0;
  // Sends the file in the chat app to the phone number with the text.
  virtual void shareFileToChat(ChatApp app, const std::string& path, const std::string& phone, const std::string& text,
                               Callback done) = 0;
};

extern "C" void SharingPluginRegisterWithRegistrar(PluginRegistrarRef registrar);
