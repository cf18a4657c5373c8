#pragma once

// The desktop self-update client. It asks the update server (under the back
// end's base address, on a plain HTTP client of its own: no token, no branch
// header, no connectivity gate) whether a newer release exists, downloads the
// installer into the updates folder with pause and resume, checks its size and
// SHA-256, keeps the verified installer for now or the next start, hands it to
// the update helper kavori_updater and reads the helper's result at the next
// start. Every step is reported to the update server; outcomes are in the state
// (AppUpdateInfo), never returned to the caller.
//
// Files, all in updateDirectory(): "<asset>.partial" while downloading, the
// installer "<asset>" once verified, helper copies "kavori_updater_<ms>" and
// the helper's "last-update-result.json".

#include "core/providers/provider.h"
#include "core/services/app_update_info.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Preferences;
class QNetworkAccessManager;
class QObject;

class UpdateService : public StateNotifier<AppUpdateInfo> {
 public:
  // Where the hand-over finds the helper and the running program, how it starts
  // the helper and how the process ends. The default is the running process;
  // tests put their own in place.
  struct LaunchEnvironment {
    QString helperPath;  // the helper beside the running executable
    QString appPath;     // the running executable
    qint64 processId = 0;
    std::function<bool(const QString& program, const QStringList& arguments)> startDetached;
    std::function<void(int exitCode)> exitProcess;
  };
  [[nodiscard]] static LaunchEnvironment defaultLaunchEnvironment();
  [[nodiscard]] static const LaunchEnvironment& launchEnvironment();
  // None restores the default.
  static void setLaunchEnvironment(std::optional<LaunchEnvironment> environment);

  // Starts the initialisation at once, without waiting for it.
  explicit UpdateService(std::shared_ptr<Preferences> preferences);
  ~UpdateService() override;
  UpdateService(const UpdateService&) = delete;
  UpdateService& operator=(const UpdateService&) = delete;

  // Does nothing while a check or a download runs. With allowAutoDownload (and
  // automatic download switched on) an "automatic" release is downloaded too.
  QCoro::Task<> checkForUpdates(bool allowAutoDownload = true);
  // Starts or continues the download of the offered installer.
  QCoro::Task<> downloadUpdate();
  // Cancels the running download; the partial file is kept.
  void pauseDownload();
  QCoro::Task<> resumeDownload();
  void setAutoDownloadEnabled(bool enabled);
  // Opens the offered address in the external browser.
  void openMajorDownload();

  // Hands the ready installer to the helper now and ends the process 350 ms
  // later; on failure the state goes back to readyToInstall with an error.
  QCoro::Task<> installUpdate();
  // Keeps the ready installer for the next start.
  void installLater();

  // Resolves once the initialisation (result report, restored installer,
  // heartbeat) is done.
  QCoro::Task<> whenInitialized();

  // At start, before anything else: an installer left for the next launch whose
  // file still matches its SHA-256 starts the helper; true when it was started
  // (the caller then ends the process through exitAfterHandOver()). Needs no
  // service object and sends no events. Without preferences it reads the
  // application's own preferences file.
  static QCoro::Task<bool> installPendingUpdateBeforeLaunch();
  static QCoro::Task<bool> installPendingUpdateBeforeLaunch(Preferences& preferences);
  // Waits 350 ms and ends the process with exit code 0.
  static QCoro::Task<> exitAfterHandOver();

  // Copies the helper into the updates folder under a new name and starts the
  // copy detached with the update command line. Throws std::runtime_error
  // ("Windows updater component was not found.") when a step fails.
  static void launchUpdater(const QString& sha256, const QString& installerPath, Preferences& preferences,
                            const std::optional<QString>& releaseId, const std::optional<QString>& version);
  // The update command line after the program path.
  [[nodiscard]] static QStringList updaterArguments(const QString& installerPath, const QString& sha256,
                                                    Preferences& preferences);

  // <application-support folder>/updates, created when missing.
  [[nodiscard]] static QString updateDirectory();
  [[nodiscard]] static QString resultFilePath();
  // The helper's file name: "kavori_updater" and the platform's program suffix.
  [[nodiscard]] static QString helperFileName();

  // Removes the ready group (five "windows_update_ready_" keys and the
  // install flag); files are left alone.
  static void clearReadyPreferences(Preferences& preferences);
  // Stores the installer's recovery copy as the current installer when none is
  // stored yet and "LOCALAPPDATA" names a folder that has it.
  static QCoro::Task<> seedRecoveryInstaller(QString version, QString build, Preferences& preferences);
  // Deletes old helper copies; the first one that cannot be deleted ends the pass.
  static void cleanupUpdaterCopies();

  // A plain file name for the installer: no folder separators, no drive, not
  // "." or "..", no control characters. Anything else is refused, so the
  // server's name can never place a file outside the updates folder.
  [[nodiscard]] static bool isPlainFileName(const QString& name);

  // "platform" and "arch" of the build that runs ("windows" and "x64" on
  // Windows x64; the Linux build names itself "linux").
  [[nodiscard]] static QString platformName();
  [[nodiscard]] static QString architectureName();
  // The running version and build, from the version the host set ("1.0.27+27").
  [[nodiscard]] static std::pair<QString, QString> runningVersion();

  [[nodiscard]] std::optional<QString> installationId() const { return m_installationId; }

  // Texts of the failure states, as the screens show them.
  static const QString kServerUnreachableText;
  static const QString kInvalidInfoText;
  static const QString kDownloadFailedText;
  static const QString kVerifyFailedText;
  static const QString kInstallFailedText;

 private:
  struct CancelToken;

  QCoro::Task<> initialize();
  QCoro::Task<> reportPreviousInstallResult();
  void restoreReadyUpdate();
  void persistReadyUpdate(const QString& installerPath);
  QCoro::Task<> reportEvent(QString eventType, std::optional<QString> errorCode = std::nullopt,
                            std::optional<QString> releaseId = std::nullopt,
                            std::optional<QString> targetVersion = std::nullopt);
  QCoro::Task<> reportHeartbeat();
  QCoro::Task<> postReport(QString path, QByteArray body);
  QCoro::Task<> secondPass();
  [[nodiscard]] QString absoluteUrl(const QString& url) const;
  void update(const AppUpdateInfo::Changes& changes) { setState(state().copyWith(changes)); }

  std::shared_ptr<Preferences> m_preferences;
  std::unique_ptr<QNetworkAccessManager, void (*)(QObject*)> m_network;
  std::unique_ptr<QObject> m_gate;  // tells waiters that the initialisation is done
  std::shared_ptr<CancelToken> m_cancelToken;
  std::optional<QString> m_installationId;
  bool m_initialized = false;
};

// The one update client of the run, created at its first read.
extern const Provider<UpdateService> updateServiceProvider;
