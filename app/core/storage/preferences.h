#pragma once

// The preferences store: small typed values kept across runs in one INI file in
// the application-support folder. Reads and writes are synchronous; a write
// returns false when the file could not be written. The sign-out wipe empties
// the whole store with clearAll().
//
// Tests construct it over a file of their own (Preferences(path)) or use the
// default file under their private XDG folders.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/providers/provider.h"

class QSettings;

class Preferences {
 public:
  // The default file: <application-support folder>/preferences.ini.
  Preferences();
  explicit Preferences(const QString& filePath);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  [[nodiscard]] static QString defaultFilePath();
  [[nodiscard]] QString filePath() const;

  // Keys of the application core.
  static constexpr const char* kIsAppInstalledFirstRun = "is_app_installed_first_run";
  static constexpr const char* kSelectedLanguageCode = "selected_language_code";
  static constexpr const char* kLocalizationCachePrefix = "localization_cache_";
  static constexpr const char* kSupportedLanguages = "supported_languages";
  static constexpr const char* kThemeMode = "theme_mode";
  static constexpr const char* kLastSelectedBranchId = "last_selected_branch_id";
  static constexpr const char* kActiveLocationId = "active_location_id";

  // "is_app_installed_first_run" (bool).
  [[nodiscard]] std::optional<bool> isAppInstalledFirstRun() const;
  bool setIsAppInstalledFirstRun(bool value);

  // "selected_language_code" (text).
  [[nodiscard]] std::optional<QString> selectedLanguageCode() const;
  bool setSelectedLanguageCode(const QString& code);

  // "localization_cache_" + code (text: a JSON object).
  [[nodiscard]] std::optional<QString> localizationCache(const QString& code) const;
  bool setLocalizationCache(const QString& code, const QString& json);

  // "supported_languages" (text: a JSON array).
  [[nodiscard]] std::optional<QString> supportedLanguages() const;
  bool setSupportedLanguages(const QString& json);

  // "theme_mode" (text: "system", "light" or "dark").
  [[nodiscard]] std::optional<QString> themeMode() const;
  bool setThemeMode(const QString& mode);

  // "last_selected_branch_id" and "active_location_id" (text).
  [[nodiscard]] std::optional<QString> lastSelectedBranchId() const;
  bool setLastSelectedBranchId(const QString& id);
  bool removeLastSelectedBranchId();
  [[nodiscard]] std::optional<QString> activeLocationId() const;
  bool setActiveLocationId(const QString& id);
  bool removeActiveLocationId();

  // Generic access for the keys of other subsystems ("nav_section_" + section,
  // "pos_layout_mode", the update keys, ...). A value of another kind reads as
  // absent.
  [[nodiscard]] bool containsKey(const QString& key) const;
  [[nodiscard]] std::optional<QString> getString(const QString& key) const;
  bool setString(const QString& key, const QString& value);
  [[nodiscard]] std::optional<bool> getBool(const QString& key) const;
  bool setBool(const QString& key, bool value);
  [[nodiscard]] std::optional<qint64> getInt(const QString& key) const;
  bool setInt(const QString& key, qint64 value);
  bool remove(const QString& key);
  [[nodiscard]] QStringList keys() const;

  // Removes every key (the sign-out wipe).
  bool clearAll();

 private:
  bool commit();

  std::unique_ptr<QSettings> m_settings;
};

extern const Provider<Preferences> preferencesProvider;
