#pragma once

// When the home screen offers a release found at start-up: only once the first
// dashboard load has ended (failed or not), only for a release to download, to
// fetch by hand or ready to install, and once per release and phase for the
// screen's life.

#include "core/services/app_update_info.h"

#include <QString>

#include <optional>

class StartupUpdatePrompt {
 public:
  // The release id (else the latest version), ":" and the phase; none when the
  // release has neither.
  [[nodiscard]] static std::optional<QString> keyOf(const AppUpdateInfo& info);

  // The first dashboard load has ended.
  void firstLoadEnded() { m_firstLoadEnded = true; }
  [[nodiscard]] bool hasFirstLoadEnded() const { return m_firstLoadEnded; }
  // Whether to open the dialog for this state now; when so, the dialog counts as
  // open until closed() and the key as offered.
  [[nodiscard]] bool shouldOpen(const AppUpdateInfo& info);
  void closed() { m_open = false; }

 private:
  bool m_firstLoadEnded = false;
  bool m_open = false;
  std::optional<QString> m_lastKey;
};
