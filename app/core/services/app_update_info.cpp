/*
 * Derives a new update state from an old one and tells which phases count as an available update.
 * copyWith copies the whole value, lays the given changes over it and applies the clear flags
 * last, leaving the original untouched.
 */
#include "core/services/app_update_info.h"

namespace {

template <class T>
void take(T& field, const std::optional<T>& given) {
  if (given) field = *given;
}

// For optional fields; the overload above cannot deduce one T for them, so exactly one of the two
// fits each field.
template <class T>
void take(std::optional<T>& field, const std::optional<T>& given) {
  if (given) field = given;
}

}  // namespace

AppUpdateInfo AppUpdateInfo::copyWith(const Changes& c) const {
  AppUpdateInfo next = *this;
  take(next.appVersion, c.appVersion);
  take(next.buildNumber, c.buildNumber);
  take(next.phase, c.phase);
  take(next.releaseId, c.releaseId);
  take(next.latestVersion, c.latestVersion);
  take(next.latestBuildNumber, c.latestBuildNumber);
  take(next.releaseType, c.releaseType);
  take(next.releaseNotes, c.releaseNotes);
  take(next.downloadedPath, c.downloadedPath);
  take(next.downloadUrl, c.downloadUrl);
  take(next.assetName, c.assetName);
  take(next.sha256, c.sha256);
  take(next.packageSize, c.packageSize);
  take(next.downloadedBytes, c.downloadedBytes);
  take(next.downloadProgress, c.downloadProgress);
  take(next.errorMessage, c.errorMessage);
  take(next.mandatory, c.mandatory);
  take(next.autoDownloadEnabled, c.autoDownloadEnabled);
  take(next.lastCheckedAt, c.lastCheckedAt);
  // The flags must follow the takes, or a message given along with clearError would survive.
  if (c.clearError) next.errorMessage.reset();
  if (c.clearDownload) {
    next.downloadedPath.reset();
    next.downloadedBytes = 0;
    next.downloadProgress = 0;
  }
  return next;
}

bool AppUpdateInfo::isUpdateAvailable() const {
  switch (phase) {
    case UpdatePhase::updateAvailable:
    case UpdatePhase::downloading:
    case UpdatePhase::paused:
    case UpdatePhase::verifying:
    case UpdatePhase::readyToInstall:
      return true;
    // A phase added to the enum counts as not available until it is listed above.
    default:
      return false;
  }
}
