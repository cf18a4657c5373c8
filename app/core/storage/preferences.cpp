/*
 * Implements a small key-value store on top of one QSettings object. Named accessors turn a key
 * constant into a QString and pass it to the generic getters and setters. Bool and integer reads
 * go through getString() first and then parse the text, so a value that does not parse comes back
 * as none. Each write changes the settings in memory and ends in commit(), which pushes it to the
 * file and yields the returned bool.
 */
#include "core/storage/preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

Preferences::Preferences() : Preferences(defaultFilePath()) {}

Preferences::Preferences(const QString& filePath) {
  // The parent folder is made before QSettings gets the path, so later saves have a place to
  // write; an existing folder is left as it is.
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

// Defaulted here rather than in the header because deleting m_settings needs the complete
// QSettings type.
Preferences::~Preferences() = default;

// Qt derives this folder from the application and organization names, so those must be set before
// the default store is built.
QString Preferences::defaultFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/preferences.ini");
}

QString Preferences::filePath() const { return m_settings->fileName(); }

bool Preferences::commit() {
  // setValue(), remove() and clear() only change memory; the status is meaningful for a write only
  // after sync() has tried the file.
  m_settings->sync();
  return m_settings->status() == QSettings::NoError;
}

std::optional<bool> Preferences::isAppInstalledFirstRun() const {
  return getBool(QString::fromLatin1(kIsAppInstalledFirstRun));
}
bool Preferences::setIsAppInstalledFirstRun(bool value) {
  return setBool(QString::fromLatin1(kIsAppInstalledFirstRun), value);
}

std::optional<QString> Preferences::selectedLanguageCode() const {
  return getString(QString::fromLatin1(kSelectedLanguageCode));
}
bool Preferences::setSelectedLanguageCode(const QString& code) {
  return setString(QString::fromLatin1(kSelectedLanguageCode), code);
}

std::optional<QString> Preferences::localizationCache(const QString& code) const {
  // Each language has its own entry: code "en" gives the key "localization_cache_en".
  return getString(QString::fromLatin1(kLocalizationCachePrefix) + code);
}
bool Preferences::setLocalizationCache(const QString& code, const QString& json) {
  return setString(QString::fromLatin1(kLocalizationCachePrefix) + code, json);
}

std::optional<QString> Preferences::supportedLanguages() const {
  return getString(QString::fromLatin1(kSupportedLanguages));
}
bool Preferences::setSupportedLanguages(const QString& json) {
  return setString(QString::fromLatin1(kSupportedLanguages), json);
}

std::optional<QString> Preferences::themeMode() const { return getString(QString::fromLatin1(kThemeMode)); }
bool Preferences::setThemeMode(const QString& mode) { return setString(QString::fromLatin1(kThemeMode), mode); }

std::optional<QString> Preferences::lastSelectedBranchId() const {
  return getString(QString::fromLatin1(kLastSelectedBranchId));
}
bool Preferences::setLastSelectedBranchId(const QString& id) {
  return setString(QString::fromLatin1(kLastSelectedBranchId), id);
}
bool Preferences::removeLastSelectedBranchId() { return remove(QString::fromLatin1(kLastSelectedBranchId)); }

std::optional<QString> Preferences::activeLocationId() const {
  return getString(QString::fromLatin1(kActiveLocationId));
}
bool Preferences::setActiveLocationId(const QString& id) {
  return setString(QString::fromLatin1(kActiveLocationId), id);
}
bool Preferences::removeActiveLocationId() { return remove(QString::fromLatin1(kActiveLocationId)); }

bool Preferences::containsKey(const QString& key) const { return m_settings->contains(key); }

// The INI format keeps every plain value as text; each accessor reads the text
// back in its own kind.
std::optional<QString> Preferences::getString(const QString& key) const {
  // Checked first so that a missing key gives none, while a stored empty text gives a present,
  // empty string.
  if (!m_settings->contains(key)) return std::nullopt;
  const QVariant v = m_settings->value(key);
  if (!v.canConvert<QString>()) return std::nullopt;
  return v.toString();
}

bool Preferences::setString(const QString& key, const QString& value) {
  m_settings->setValue(key, value);
  return commit();
}

// The match is exact and case-sensitive: "true" and "false" parse, while "True", "1" or an empty
// text give none.
std::optional<bool> Preferences::getBool(const QString& key) const {
  const auto text = getString(key);
  if (!text) return std::nullopt;
  if (*text == QLatin1String("true")) return true;
  if (*text == QLatin1String("false")) return false;
  return std::nullopt;
}

bool Preferences::setBool(const QString& key, bool value) {
  m_settings->setValue(key, value ? QStringLiteral("true") : QStringLiteral("false"));
  return commit();
}

std::optional<qint64> Preferences::getInt(const QString& key) const {
  const auto text = getString(key);
  if (!text) return std::nullopt;
  bool ok = false;
  // The whole text must be a decimal number in the 64-bit range: "42" gives 42, while "42x" and an
  // empty text leave ok false.
  const qint64 n = text->toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

bool Preferences::setInt(const QString& key, qint64 value) {
  m_settings->setValue(key, QString::number(value));
  return commit();
}

// Removing an absent key still runs commit(), so the result tells whether the file is in order,
// not whether the key existed.
bool Preferences::remove(const QString& key) {
  m_settings->remove(key);
  return commit();
}

QStringList Preferences::keys() const { return m_settings->allKeys(); }

bool Preferences::clearAll() {
  m_settings->clear();
  return commit();
}

const Provider<Preferences> preferencesProvider("preferencesProvider",
                                                [](Ref&) { return std::make_shared<Preferences>(); });
