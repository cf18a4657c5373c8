#pragma once

// The user's choice between the light, the dark and the system's theme, kept in
// the preferences under "theme_mode" as "system", "light" or "dark".

#include "core/providers/provider.h"
#include "core/theme/app_theme.h"

#include <QCoroTask>
#include <QString>

class Preferences;

class ThemeNotifier : public StateNotifier<ThemeMode> {
 public:
  // Restores the stored mode (system until then, and when nothing usable is stored).
  explicit ThemeNotifier(Ref ref);

  // Applies the mode at once, then stores it.
  QCoro::Task<> setThemeMode(ThemeMode mode);
  // Dark when the flag is true, else light (never back to system).
  QCoro::Task<> toggleTheme(bool isDark);

  [[nodiscard]] static QString modeName(ThemeMode mode);
  // "dark" and "light" give their modes; anything else system.
  [[nodiscard]] static ThemeMode modeFromName(const QString& name);

 private:
  void init();

  Ref m_ref;
  Preferences* m_prefs = nullptr;
};

extern const Provider<ThemeNotifier> themeProvider;
