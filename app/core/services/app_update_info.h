#pragma once

// The one value the self-update client publishes: what runs, what the server
// offers, how far the download is and what went wrong. Replaced as a whole on
// every change; the settings card, the start-up dialog and the idle action read it.

#include <QDateTime>
#include <QString>

#include <optional>

enum class UpdatePhase {
  idle,             // nothing checked yet in this run
  checking,         // an update check is running
  noUpdate,         // the server offers nothing
  updateAvailable,  // a release is offered for download
  downloading,      // the installer is being downloaded
  paused,           // the download was paused or cancelled; a partial file is kept
  verifying,        // the download is complete and is being checked
  readyToInstall,   // a verified installer is on disk
  manualMajor,      // a major release to be fetched by hand in the browser
  installing,       // the update helper is being started
  failed,           // the last check or download failed (see errorMessage)
};

struct AppUpdateInfo {
  QString appVersion = QStringLiteral("0.0.0");
  QString buildNumber = QStringLiteral("0");
  UpdatePhase phase = UpdatePhase::idle;
  std::optional<QString> releaseId;
  std::optional<QString> latestVersion;
  std::optional<qint64> latestBuildNumber;
  std::optional<QString> releaseType;
  std::optional<QString> releaseNotes;
  std::optional<QString> downloadedPath;  // full path of the verified installer
  std::optional<QString> downloadUrl;     // absolute address of the installer
  std::optional<QString> assetName;       // file name of the installer
  std::optional<QString> sha256;          // expected digest, hexadecimal
  std::optional<qint64> packageSize;      // expected size in bytes
  qint64 downloadedBytes = 0;
  double downloadProgress = 0;  // 0 to 1
  std::optional<QString> errorMessage;
  bool mandatory = false;
  bool autoDownloadEnabled = true;
  std::optional<QDateTime> lastCheckedAt;  // local time

  // What copyWith changes. A field left empty keeps its value, so no field can be
  // set back to none except through the two flags: clearError empties
  // errorMessage even when a new one is given; clearDownload empties
  // downloadedPath and sets downloadedBytes and downloadProgress to 0 whatever is
  // given for them.
  struct Changes {
    std::optional<QString> appVersion{};
    std::optional<QString> buildNumber{};
    std::optional<UpdatePhase> phase{};
    std::optional<QString> releaseId{};
    std::optional<QString> latestVersion{};
    std::optional<qint64> latestBuildNumber{};
    std::optional<QString> releaseType{};
    std::optional<QString> releaseNotes{};
    std::optional<QString> downloadedPath{};
    std::optional<QString> downloadUrl{};
    std::optional<QString> assetName{};
    std::optional<QString> sha256{};
    std::optional<qint64> packageSize{};
    std::optional<qint64> downloadedBytes{};
    std::optional<double> downloadProgress{};
    std::optional<QString> errorMessage{};
    std::optional<bool> mandatory{};
    std::optional<bool> autoDownloadEnabled{};
    std::optional<QDateTime> lastCheckedAt{};
    bool clearError = false;
    bool clearDownload = false;
  };

  [[nodiscard]] AppUpdateInfo copyWith(const Changes& changes) const;

  // True in updateAvailable, downloading, paused, verifying and readyToInstall
  // (manualMajor is not: that release is fetched by hand).
  [[nodiscard]] bool isUpdateAvailable() const;
};
