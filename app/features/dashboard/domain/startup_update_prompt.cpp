/*
 * Builds one key from release and phase and lets shouldOpen compare it with the last key offered,
 * so a dialog opens again only when either part has changed.
 */
#include "features/dashboard/domain/startup_update_prompt.h"

namespace {

const char* phaseName(UpdatePhase phase) {
  switch (phase) {
    case UpdatePhase::updateAvailable:
      return "updateAvailable";
    case UpdatePhase::readyToInstall:
      return "readyToInstall";
    case UpdatePhase::manualMajor:
      return "manualMajor";
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<QString> StartupUpdatePrompt::keyOf(const AppUpdateInfo& info) {
  const char* phase = phaseName(info.phase);
  const std::optional<QString> release =
      info.releaseId && !info.releaseId->isEmpty() ? info.releaseId : info.latestVersion;
  if (!phase || !release || release->isEmpty()) return std::nullopt;
  return *release + QLatin1Char(':') + QString::fromLatin1(phase);
}

bool StartupUpdatePrompt::shouldOpen(const AppUpdateInfo& info) {
  const std::optional<QString> key = keyOf(info);
  // A refusal changes nothing, so the same release can still be offered once loading has ended or
  // the open dialog is closed.
  if (!m_firstLoadEnded || !key || m_open || key == m_lastKey) return false;
  m_open = true;
  m_lastKey = key;
  return true;
}
