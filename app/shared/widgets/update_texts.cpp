/*
 * Plain stateless conversions from update state to display text, with missing or zero values
 * turned into fallbacks.
 */
#include "shared/widgets/update_texts.h"

#include <cmath>

namespace UpdateTexts {

// The switch has no default, so the return after it answers a value outside the listed phases with
// a null string.
QString phaseText(UpdatePhase phase) {
  switch (phase) {
    case UpdatePhase::idle:
      return QStringLiteral("Ready to check");
    case UpdatePhase::checking:
      return QStringLiteral("Checking for updates…");
    case UpdatePhase::noUpdate:
      return QStringLiteral("You are up to date");
    case UpdatePhase::updateAvailable:
      return QStringLiteral("Update available");
    case UpdatePhase::downloading:
      return QStringLiteral("Downloading update…");
    case UpdatePhase::paused:
      return QStringLiteral("Download paused");
    case UpdatePhase::verifying:
      return QStringLiteral("Verifying downloaded installer…");
    case UpdatePhase::readyToInstall:
      return QStringLiteral("Update ready to install");
    case UpdatePhase::manualMajor:
      return QStringLiteral("New major version available");
    case UpdatePhase::installing:
      return QStringLiteral("Starting Windows updater…");
    case UpdatePhase::failed:
      return QStringLiteral("Update action failed");
  }
  return QString();
}

QString sizeText(std::optional<qint64> bytes, const QString& whenNothing) {
  // A missing, zero or negative count takes the fallback. A small positive one does not: 30,000
  // bytes show as "0.0 MB".
  if (!bytes || *bytes <= 0) return whenNothing;
  return QString::number(double(*bytes) / 1024.0 / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

// Rounding matters because 0.29 * 100 is slightly below 29 in floating point and a plain cast
// would give 28. The range is not clamped: 1.2 gives "120".
QString percent(double progress) { return QString::number(static_cast<qint64>(std::round(progress * 100.0))); }

QString versionLine(const AppUpdateInfo& info) {
  return QStringLiteral("Version ") + info.latestVersion.value_or(QString()) + QStringLiteral(" (Build ") +
         (info.latestBuildNumber ? QString::number(*info.latestBuildNumber) : QString()) + QStringLiteral(")");
}

}  // namespace UpdateTexts
