/*
 * Declares a store whose named accessors each tie one key constant to a value kind: text, bool or
 * 64-bit integer. They all end in the generic methods by key, which work on the single QSettings
 * object held by m_settings. Getters return an optional, so a caller can tell a value that was
 * never set from one set to false or to empty text, and picks its own default. No call order is
 * needed after construction, because each setter saves by itself.
 */
#pragma once

// The preferences store: small typed values kept across runs in one INI file in
// the application-support folder. Reads and writes are synchronous; a write
// returns false when the file could not be written. The sign-out wipe empties
// the whole store with clearAll().
//
// Tests construct it over a file of their own (Preferences(path)) or use the
// default file under their private XDG folders.

#include "core/providers/provider.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A forward declaration is enough for the pointer member and keeps the QSettings header out of
// every includer; it also forces the destructor to be defined in a source file.
class QSettings;

// Owns its settings object alone. With copying deleted and no move operations declared, an
// instance stays where it was built and is shared through a pointer, as the provider does.
class Preferences {
 public:
  // The default file: <application-support folder>/preferences.ini.
  Preferences();
  // Explicit, so that a plain string is never turned into a store, with its folder created, by an
  // implicit conversion.
  explicit Preferences(const QString& filePath);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Static, because the default constructor needs the path before the object exists.
  [[nodiscard]] static QString defaultFilePath();
  [[nodiscard]] QString filePath() const;

  // Keys of the application core.
  static constexpr const char* kIsAppInstalledFirstRun = "is_app_installed_first_run";
  // The key texts are the file format: changing one leaves the value saved under the old text
  // unread. They are converted with fromLatin1(), so they must stay within Latin-1.
  static constexpr const char* kSelectedLanguageCode = "selected_language_code";
  // A prefix and not a full key; the language code is appended to it.
  static constexpr const char* kLocalizationCachePrefix = "localization_cache_";
  static constexpr const char* kSupportedLanguages = "supported_languages";
  static constexpr const char* kThemeMode = "theme_mode";
  static constexpr const char* kLastSelectedBranchId = "last_selected_branch_id";
  static constexpr const char* kActiveLocationId = "active_location_id";

  // "is_app_installed_first_run" (bool).
  [[nodiscard]] std::optional<bool> isAppInstalledFirstRun() const;
  // Setters are not marked nodiscard, so a caller may drop the result, but then a failed save goes
  // unnoticed.
  bool setIsAppInstalledFirstRun(bool value);

  // "selected_language_code" (text).
  [[nodiscard]] std::optional<QString> selectedLanguageCode() const;
  bool setSelectedLanguageCode(const QString& code);

  // "localization_cache_" + code (text: a JSON object).
  [[nodiscard]] std::optional<QString> localizationCache(const QString& code) const;
  // The JSON is stored as plain text and is not parsed or checked here.
  bool setLocalizationCache(const QString& code, const QString& json);

  // "supported_languages" (text: a JSON array).
  [[nodiscard]] std::optional<QString> supportedLanguages() const;
  bool setSupportedLanguages(const QString& json);

  // "theme_mode" (text: "system", "light" or "dark").
  [[nodiscard]] std::optional<QString> themeMode() const;
  // Any text is accepted and stored as given, so a reader must cope with values outside the listed
  // three.
  bool setThemeMode(const QString& mode);

  // "last_selected_branch_id" and "active_location_id" (text).
  [[nodiscard]] std::optional<QString> lastSelectedBranchId() const;
  bool setLastSelectedBranchId(const QString& id);
  // Makes the getter return none again; setting an empty id would instead leave a present, empty
  // value.
  bool removeLastSelectedBranchId();
  [[nodiscard]] std::optional<QString> activeLocationId() const;
  bool setActiveLocationId(const QString& id);
  bool removeActiveLocationId();

  // The update client's keys (all "windows_update_" + a suffix).
  static constexpr const char* kWindowsUpdateInstallationId = "windows_update_installation_id";
  // Read and written as a bool, as is the install-on-next-launch key; the ready build is the only
  // integer, and the others are text.
  static constexpr const char* kWindowsUpdateAutoDownload = "windows_update_auto_download";
  static constexpr const char* kWindowsUpdateInstallOnNextLaunch = "windows_update_install_on_next_launch";
  // The ready set has five keys: installer, hash, release id, version and build.
  static constexpr const char* kWindowsUpdateReadyInstaller = "windows_update_ready_installer";
  static constexpr const char* kWindowsUpdateReadyInstallerHash = "windows_update_ready_installer_hash";
  static constexpr const char* kWindowsUpdateReadyReleaseId = "windows_update_ready_release_id";
  static constexpr const char* kWindowsUpdateReadyVersion = "windows_update_ready_version";
  static constexpr const char* kWindowsUpdateReadyBuild = "windows_update_ready_build";
  // The pending set has four keys, the same as the ready set without a build.
  static constexpr const char* kWindowsUpdatePendingInstaller = "windows_update_pending_installer";
  static constexpr const char* kWindowsUpdatePendingInstallerHash = "windows_update_pending_installer_hash";
  static constexpr const char* kWindowsUpdatePendingReleaseId = "windows_update_pending_release_id";
  static constexpr const char* kWindowsUpdatePendingVersion = "windows_update_pending_version";
  // The current set holds only an installer and its hash.
  static constexpr const char* kWindowsUpdateCurrentInstaller = "windows_update_current_installer";
  static constexpr const char* kWindowsUpdateCurrentInstallerHash = "windows_update_current_installer_hash";

  [[nodiscard]] std::optional<QString> windowsUpdateInstallationId() const;
  bool setWindowsUpdateInstallationId(const QString& value);
  bool removeWindowsUpdateInstallationId();
  // None means no choice has been stored, which differs from a stored false; the default is left
  // to the caller.
  [[nodiscard]] std::optional<bool> windowsUpdateAutoDownload() const;
  bool setWindowsUpdateAutoDownload(bool value);
  bool removeWindowsUpdateAutoDownload();
  [[nodiscard]] std::optional<bool> windowsUpdateInstallOnNextLaunch() const;
  bool setWindowsUpdateInstallOnNextLaunch(bool value);
  bool removeWindowsUpdateInstallOnNextLaunch();
  [[nodiscard]] std::optional<QString> windowsUpdateReadyInstaller() const;
  bool setWindowsUpdateReadyInstaller(const QString& value);
  bool removeWindowsUpdateReadyInstaller();
  [[nodiscard]] std::optional<QString> windowsUpdateReadyInstallerHash() const;
  bool setWindowsUpdateReadyInstallerHash(const QString& value);
  bool removeWindowsUpdateReadyInstallerHash();
  [[nodiscard]] std::optional<QString> windowsUpdateReadyReleaseId() const;
  bool setWindowsUpdateReadyReleaseId(const QString& value);
  bool removeWindowsUpdateReadyReleaseId();
  [[nodiscard]] std::optional<QString> windowsUpdateReadyVersion() const;
  bool setWindowsUpdateReadyVersion(const QString& value);
  bool removeWindowsUpdateReadyVersion();
  // None covers both a missing build and a text that is not a whole number.
  [[nodiscard]] std::optional<qint64> windowsUpdateReadyBuild() const;
  bool setWindowsUpdateReadyBuild(qint64 value);
  bool removeWindowsUpdateReadyBuild();
  [[nodiscard]] std::optional<QString> windowsUpdatePendingInstaller() const;
  bool setWindowsUpdatePendingInstaller(const QString& value);
  bool removeWindowsUpdatePendingInstaller();
  [[nodiscard]] std::optional<QString> windowsUpdatePendingInstallerHash() const;
  bool setWindowsUpdatePendingInstallerHash(const QString& value);
  bool removeWindowsUpdatePendingInstallerHash();
  [[nodiscard]] std::optional<QString> windowsUpdatePendingReleaseId() const;
  bool setWindowsUpdatePendingReleaseId(const QString& value);
  bool removeWindowsUpdatePendingReleaseId();
  [[nodiscard]] std::optional<QString> windowsUpdatePendingVersion() const;
  bool setWindowsUpdatePendingVersion(const QString& value);
  bool removeWindowsUpdatePendingVersion();
  [[nodiscard]] std::optional<QString> windowsUpdateCurrentInstaller() const;
  bool setWindowsUpdateCurrentInstaller(const QString& value);
  bool removeWindowsUpdateCurrentInstaller();
  [[nodiscard]] std::optional<QString> windowsUpdateCurrentInstallerHash() const;
  bool setWindowsUpdateCurrentInstallerHash(const QString& value);
  bool removeWindowsUpdateCurrentInstallerHash();

  // Generic access for the keys of other subsystems ("nav_section_" + section,
  // "pos_layout_mode", the update keys, ...). A value of another kind reads as
  // absent.
  [[nodiscard]] bool containsKey(const QString& key) const;
  // Also reads what setBool() and setInt() stored, as text: after setInt(key, 42) it returns "42",
  // while getBool(key) returns none.
  [[nodiscard]] std::optional<QString> getString(const QString& key) const;
  bool setString(const QString& key, const QString& value);
  [[nodiscard]] std::optional<bool> getBool(const QString& key) const;
  bool setBool(const QString& key, bool value);
  [[nodiscard]] std::optional<qint64> getInt(const QString& key) const;
  bool setInt(const QString& key, qint64 value);
  // QSettings treats a slash in a key as nesting, so removing "a" also removes "a/b", and an empty
  // key matches the whole store.
  bool remove(const QString& key);
  // Lists the keys present in the store, including ones that have no named accessor.
  [[nodiscard]] QStringList keys() const;

  // Removes every key (the sign-out wipe).
  bool clearAll();

 private:
  // Shared last step of each write: saves to the file and reports whether QSettings is free of
  // errors.
  bool commit();

  // Set in the constructor and never replaced, so the methods use it without a null check.
  std::unique_ptr<QSettings> m_settings;
};

extern const Provider<Preferences> preferencesProvider;
