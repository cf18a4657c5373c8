/*
 * Binds each update key to the generic accessors of Preferences, with a getter, a setter and a
 * remover for each. The values share the QSettings object and the file of the other preferences,
 * so clearAll() wipes them too. Each setter and remover saves on its own, so a group of related
 * values reaches the file one at a time, in the order the caller sets them. Nothing here links the
 * ready, pending and current groups; moving values between them is the caller's work.
 */
#include "core/storage/preferences.h"

// Typed accessors of the update client's fourteen keys.

std::optional<QString> Preferences::windowsUpdateInstallationId() const {
  // Gives none until an id has been stored; no id is created on reading.
  return getString(QString::fromLatin1(kWindowsUpdateInstallationId));
}
// An empty text is stored as a present value, not treated as a removal; use the remover to get
// back to none.
bool Preferences::setWindowsUpdateInstallationId(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateInstallationId), value);
}
bool Preferences::removeWindowsUpdateInstallationId() {
  return remove(QString::fromLatin1(kWindowsUpdateInstallationId));
}

// Has three results: true, false, and none when the key is missing or holds another text.
std::optional<bool> Preferences::windowsUpdateAutoDownload() const {
  return getBool(QString::fromLatin1(kWindowsUpdateAutoDownload));
}
bool Preferences::setWindowsUpdateAutoDownload(bool value) {
  return setBool(QString::fromLatin1(kWindowsUpdateAutoDownload), value);
}
// Returns the setting to "not chosen", which the getter reports as none rather than false.
bool Preferences::removeWindowsUpdateAutoDownload() { return remove(QString::fromLatin1(kWindowsUpdateAutoDownload)); }

std::optional<bool> Preferences::windowsUpdateInstallOnNextLaunch() const {
  return getBool(QString::fromLatin1(kWindowsUpdateInstallOnNextLaunch));
}
// The flag stays in the file until it is overwritten or removed; reading it does not reset it.
bool Preferences::setWindowsUpdateInstallOnNextLaunch(bool value) {
  return setBool(QString::fromLatin1(kWindowsUpdateInstallOnNextLaunch), value);
}
bool Preferences::removeWindowsUpdateInstallOnNextLaunch() {
  return remove(QString::fromLatin1(kWindowsUpdateInstallOnNextLaunch));
}

// Returns the stored text only; whether it still points to anything usable is not checked here.
std::optional<QString> Preferences::windowsUpdateReadyInstaller() const {
  return getString(QString::fromLatin1(kWindowsUpdateReadyInstaller));
}
bool Preferences::setWindowsUpdateReadyInstaller(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateReadyInstaller), value);
}
bool Preferences::removeWindowsUpdateReadyInstaller() {
  return remove(QString::fromLatin1(kWindowsUpdateReadyInstaller));
}

std::optional<QString> Preferences::windowsUpdateReadyInstallerHash() const {
  return getString(QString::fromLatin1(kWindowsUpdateReadyInstallerHash));
}
// Stored under a key of its own and not compared with the installer, so a caller that replaces the
// installer must set the matching hash as well.
bool Preferences::setWindowsUpdateReadyInstallerHash(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateReadyInstallerHash), value);
}
bool Preferences::removeWindowsUpdateReadyInstallerHash() {
  return remove(QString::fromLatin1(kWindowsUpdateReadyInstallerHash));
}

std::optional<QString> Preferences::windowsUpdateReadyReleaseId() const {
  return getString(QString::fromLatin1(kWindowsUpdateReadyReleaseId));
}
bool Preferences::setWindowsUpdateReadyReleaseId(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateReadyReleaseId), value);
}
// Removes this one key; the other four ready values stay until their own removers are called.
bool Preferences::removeWindowsUpdateReadyReleaseId() {
  return remove(QString::fromLatin1(kWindowsUpdateReadyReleaseId));
}

// The version is opaque text, neither parsed nor compared; the build below is the numeric value.
std::optional<QString> Preferences::windowsUpdateReadyVersion() const {
  return getString(QString::fromLatin1(kWindowsUpdateReadyVersion));
}
bool Preferences::setWindowsUpdateReadyVersion(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateReadyVersion), value);
}
bool Preferences::removeWindowsUpdateReadyVersion() { return remove(QString::fromLatin1(kWindowsUpdateReadyVersion)); }

// A stored "1042" comes back as 1042, while a text such as "1.0" gives none.
std::optional<qint64> Preferences::windowsUpdateReadyBuild() const {
  return getInt(QString::fromLatin1(kWindowsUpdateReadyBuild));
}
// Saved as decimal text with no range check, so zero and negative numbers also read back
// unchanged.
bool Preferences::setWindowsUpdateReadyBuild(qint64 value) {
  return setInt(QString::fromLatin1(kWindowsUpdateReadyBuild), value);
}
bool Preferences::removeWindowsUpdateReadyBuild() { return remove(QString::fromLatin1(kWindowsUpdateReadyBuild)); }

// Independent of the ready installer: setting or removing one leaves the other as it was.
std::optional<QString> Preferences::windowsUpdatePendingInstaller() const {
  return getString(QString::fromLatin1(kWindowsUpdatePendingInstaller));
}
bool Preferences::setWindowsUpdatePendingInstaller(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdatePendingInstaller), value);
}
bool Preferences::removeWindowsUpdatePendingInstaller() {
  return remove(QString::fromLatin1(kWindowsUpdatePendingInstaller));
}

std::optional<QString> Preferences::windowsUpdatePendingInstallerHash() const {
  return getString(QString::fromLatin1(kWindowsUpdatePendingInstallerHash));
}
// As with the ready pair, the hash must be kept in step with its installer by the caller.
bool Preferences::setWindowsUpdatePendingInstallerHash(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdatePendingInstallerHash), value);
}
bool Preferences::removeWindowsUpdatePendingInstallerHash() {
  return remove(QString::fromLatin1(kWindowsUpdatePendingInstallerHash));
}

std::optional<QString> Preferences::windowsUpdatePendingReleaseId() const {
  return getString(QString::fromLatin1(kWindowsUpdatePendingReleaseId));
}
bool Preferences::setWindowsUpdatePendingReleaseId(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdatePendingReleaseId), value);
}
bool Preferences::removeWindowsUpdatePendingReleaseId() {
  return remove(QString::fromLatin1(kWindowsUpdatePendingReleaseId));
}

// Carries no build number beside it, so a caller that needs the build must take it from the ready
// set before that is removed.
std::optional<QString> Preferences::windowsUpdatePendingVersion() const {
  return getString(QString::fromLatin1(kWindowsUpdatePendingVersion));
}
bool Preferences::setWindowsUpdatePendingVersion(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdatePendingVersion), value);
}
bool Preferences::removeWindowsUpdatePendingVersion() {
  return remove(QString::fromLatin1(kWindowsUpdatePendingVersion));
}

std::optional<QString> Preferences::windowsUpdateCurrentInstaller() const {
  return getString(QString::fromLatin1(kWindowsUpdateCurrentInstaller));
}
// Overwrites the earlier value; no history of installers is kept.
bool Preferences::setWindowsUpdateCurrentInstaller(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateCurrentInstaller), value);
}
bool Preferences::removeWindowsUpdateCurrentInstaller() {
  return remove(QString::fromLatin1(kWindowsUpdateCurrentInstaller));
}

std::optional<QString> Preferences::windowsUpdateCurrentInstallerHash() const {
  return getString(QString::fromLatin1(kWindowsUpdateCurrentInstallerHash));
}
bool Preferences::setWindowsUpdateCurrentInstallerHash(const QString& value) {
  return setString(QString::fromLatin1(kWindowsUpdateCurrentInstallerHash), value);
}
// Leaves the current installer in place, so clearing the pair takes both removers.
bool Preferences::removeWindowsUpdateCurrentInstallerHash() {
  return remove(QString::fromLatin1(kWindowsUpdateCurrentInstallerHash));
}
