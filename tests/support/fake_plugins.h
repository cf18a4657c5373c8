#pragma once

// Fakes of the plug-ins, published into a PluginRegistry under the real names so
// production code finds them exactly where it finds the real ones.

#include "file_open_dialog/file_open_dialog_plugin.h"
#include "network_status/network_status_plugin.h"
#include "printing/printing_plugin.h"
#include "screen_geometry/screen_geometry_plugin.h"
#include "sharing/sharing_plugin.h"
#include "url_launching/url_launching_plugin.h"
#include "user_verification/user_verification_plugin.h"
#include "window_management/window_management_plugin.h"

#include <QDir>

#include <map>
#include <vector>

class FakeWindowManagement : public WindowManagementApi {
 public:
  void waitUntilReadyToShow(std::function<void()> ready) override { ready(); }
  void maximize() override {
    calls.push_back("maximize");
    maximized = true;
  }
  void show() override {
    calls.push_back("show");
    visible = true;
  }
  void focus() override { calls.push_back("focus"); }
  bool isVisible() const override { return visible; }
  bool isMaximized() const override { return maximized; }
  int addFocusListener(std::function<void()> regained) override {
    listeners[++nextId] = std::move(regained);
    return nextId;
  }
  void removeFocusListener(int id) override { listeners.erase(id); }
  void regainFocus() {
    auto copy = listeners;
    for (auto& [id, l] : copy) l();
  }

  std::vector<std::string> calls;
  bool visible = false;
  bool maximized = false;
  std::map<int, std::function<void()>> listeners;
  int nextId = 0;
};

// Printing that records each job and answers as told, without a dialog.
class FakePrinting : public PrintingApi {
 public:
  struct Job {
    std::string bytes;
    std::string jobName;
  };
  void printPdf(const std::string& bytes, const std::string& jobName, PrintCallback done) override {
    jobs.push_back({bytes, jobName});
    done(accept);
  }
  std::vector<PrinterInfo> listPrinters() override {
    ++listCalls;
    return printers;
  }
  struct RawJob {
    std::string printer;
    std::string documentName;
    std::string bytes;
  };
  bool rawJob(const std::string& printer, const std::string& documentName, const std::string& bytes) override {
    rawJobs.push_back({printer, documentName, bytes});
    return acceptRaw;
  }

  std::vector<Job> jobs;
  std::vector<RawJob> rawJobs;
  int listCalls = 0;
  bool accept = true;
  bool acceptRaw = true;
  std::vector<PrinterInfo> printers{{"Office Laser", true}, {"Receipts", false}};
};

class FakeNetworkStatus : public NetworkStatusApi {
 public:
  std::vector<ConnectionKind> checkConnectivity() override { return kinds; }
  int addListener(Listener listener) override {
    listeners[++nextId] = std::move(listener);
    return nextId;
  }
  void removeListener(int id) override { listeners.erase(id); }
  void set(std::vector<ConnectionKind> next) {
    kinds = std::move(next);
    auto copy = listeners;
    for (auto& [id, l] : copy) l(kinds);
  }

  std::vector<ConnectionKind> kinds{ConnectionKind::Ethernet};
  std::map<int, Listener> listeners;
  int nextId = 0;
};

class FakeScreenGeometry : public ScreenGeometryApi {
 public:
  std::vector<ScreenGeometry> screens() const override { return {screen}; }
  ScreenGeometry primaryScreen() const override { return screen; }
  ScreenGeometry windowScreen() const override { return screen; }
  ScreenGeometry screen{0, 0, 1920, 1080, 1.0};
};

// Biometric verification that answers as told and records each request.
class FakeUserVerification : public UserVerificationApi {
 public:
  void canCheckBiometrics(Callback done) override { done(canCheck); }
  void isDeviceSupported(Callback done) override { done(supported); }
  void authenticate(const Request& request, Callback done) override {
    requests.push_back(request);
    done(verdict);
  }

  Answer canCheck{true, true, {}};
  Answer supported{true, true, {}};
  Answer verdict{true, true, {}};
  std::vector<Request> requests;
};

// A URL launcher that records each URL and answers as told.
class FakeUrlLaunching : public UrlLaunchingApi {
 public:
  bool launchUrl(const std::string& url) override {
    launched.push_back(url);
    return opens;
  }

  std::vector<std::string> launched;
  bool opens = true;
};

// The file-open dialog: answers each image request with the prepared path (none:
// the user cancelled) and counts the requests; a save request is answered with
// the suggested name in the test's own temporary folder, unless told otherwise.
class FakeFileOpenDialog : public FileOpenDialogApi {
 public:
  void openImage(const std::string& title, PickCallback done) override {
    titles.push_back(title);
    done(nextImage);
  }
  void openFile(const std::string& title, const std::vector<std::string>& extensions, PickCallback done) override {
    titles.push_back(title);
    openExtensions = extensions;
    done(nextFile);
  }
  struct SaveRequest {
    std::string title;
    std::string suggestedName;
    std::string extension;
  };
  void saveFile(const std::string& title, const std::string& suggestedName, const std::string& extension,
                PickCallback done) override {
    saves.push_back({title, suggestedName, extension});
    if (cancelSave) {
      done(std::nullopt);
      return;
    }
    done(
        savePath.value_or((QDir::tempPath() + QLatin1Char('/') + QString::fromStdString(suggestedName)).toStdString()));
  }

  std::optional<std::string> nextImage;
  // The answer of openFile and the extensions it was last asked for.
  std::optional<std::string> nextFile;
  std::vector<std::string> openExtensions;
  std::vector<std::string> titles;
  // The save answer: none for the suggested name in the temporary folder.
  std::optional<std::string> savePath;
  bool cancelSave = false;
  std::vector<SaveRequest> saves;
};

// The share sheet: records each text and file share and answers as told; the
// direct chat-app share is offered only when `direct` is set.
class FakeSharing : public SharingApi {
 public:
  struct Share {
    std::string text;                // a text share
    std::vector<std::string> paths;  // a file share
    std::string subject;
    Anchor anchor;
  };
  void shareText(const std::string& text, const std::string& subject, const Anchor& anchor, Callback done) override {
    shares.push_back({text, {}, subject, anchor});
    done(answer);
  }
  void shareFiles(const std::vector<std::string>& paths, const std::string& subject, const Anchor& anchor,
                  Callback done) override {
    shares.push_back({{}, paths, subject, anchor});
    done(answer);
  }
  [[nodiscard]] bool offersDirectFileShare() const override { return direct; }
  void isChatAppInstalled(ChatApp app, std::function<void(std::optional<bool>)> done) override {
    done(app == ChatApp::whatsApp ? whatsAppInstalled : businessInstalled);
  }
  struct ChatShare {
    ChatApp app;
    std::string path;
    std::string phone;
    std::string text;
  };
  void shareFileToChat(ChatApp app, const std::string& path, const std::string& phone, const std::string& text,
                       Callback done) override {
    chatShares.push_back({app, path, phone, text});
    done({Outcome::shared, {}});
  }

  std::vector<Share> shares;
  std::vector<ChatShare> chatShares;
  Result answer{Outcome::shared, {}};
  bool direct = false;
  std::optional<bool> whatsAppInstalled;
  std::optional<bool> businessInstalled;
};
