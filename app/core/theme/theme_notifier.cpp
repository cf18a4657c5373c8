/*
 * Holds the current theme mode as observable state and keeps its name in the preferences.
 * Construction reads the stored name back through modeFromName; later changes go through
 * setThemeMode, which updates the state first and stores the name from modeName second. Neither a
 * failed read at the start nor a refused write undoes the state.
 */
#include "core/theme/theme_notifier.h"

#include "core/storage/preferences.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTheme, "kavori.core.theme")

ThemeNotifier::ThemeNotifier(Ref ref) : StateNotifier<ThemeMode>(ThemeMode::system), m_ref(std::move(ref)) { init(); }

void ThemeNotifier::init() {
  try {
    m_prefs = &m_ref.read(preferencesProvider);
    const ThemeMode mode = modeFromName(m_prefs->themeMode().value_or(QString()));
    // The state starts as system, so setState runs here only for a stored light or dark.
    if (mode != state()) setState(mode);
  } catch (const std::exception& e) {
    qCWarning(lcTheme).noquote() << QStringLiteral("Theme init error: ") + QString::fromUtf8(e.what());
  }
}

QString ThemeNotifier::modeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light:
      return QStringLiteral("light");
    case ThemeMode::dark:
      return QStringLiteral("dark");
    case ThemeMode::system:
      break;
  }
  return QStringLiteral("system");
}

ThemeMode ThemeNotifier::modeFromName(const QString& name) {
  if (name == QLatin1String("dark")) return ThemeMode::dark;
  if (name == QLatin1String("light")) return ThemeMode::light;
  return ThemeMode::system;
}

QCoro::Task<> ThemeNotifier::setThemeMode(ThemeMode mode) {
  setState(mode);
  // m_prefs is still null when reading the provider threw in init; the mode then changes in memory
  // only.
  if (m_prefs && !m_prefs->setThemeMode(modeName(mode))) {
    qCWarning(lcTheme) << "Could not store the theme mode";
  }
  co_return;
}

QCoro::Task<> ThemeNotifier::toggleTheme(bool isDark) {
  return setThemeMode(isDark ? ThemeMode::dark : ThemeMode::light);
}

const Provider<ThemeNotifier> themeProvider("themeProvider",
                                            [](Ref& ref) { return std::make_shared<ThemeNotifier>(ref); });
