/*
 * Maps typed accessors onto fixed text keys and hands the work to one SecureStoreFile, the only
 * state of the service. The constructors decide where the encryption key comes from, then build
 * that file object over a path in the given folder. Accessors go through read(), write() and
 * remove(), which forward to the file and return its tasks. Accessors that must choose between
 * writing and removing, or convert what they read, are coroutines themselves. Results and failures
 * reach the caller by awaiting the returned task.
 */
#include "core/storage/secure_storage_service.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/storage/keychain_key_source.h"
#include "core/storage/secure_store_file.h"
#include "secure_storage/secure_storage_plugin.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

namespace {

constexpr const char* kFileName = "secure_store.bin";

// These texts name the entries inside the store; changing one makes the value saved under the old
// name unreachable by its accessor.
const QString kAccessToken = QStringLiteral("access_token");
const QString kRefreshToken = QStringLiteral("refresh_token");
const QString kUserData = QStringLiteral("user_data");
const QString kUserRole = QStringLiteral("user_role");
const QString kBusinessId = QStringLiteral("business_id");
// The "_v1" ending is part of the key, so a different ending would start a separate entry.
const QString kBusinessData = QStringLiteral("cached_business_data_v1");
const QString kPdfSettings = QStringLiteral("pdf_settings");
const QString kRepairConfig = QStringLiteral("repair_config");
const QString kDashboardShortcuts = QStringLiteral("dashboard_shortcuts");
const QString kRememberMe = QStringLiteral("remember_me");
const QString kAppLockEnabled = QStringLiteral("app_lock_enabled");
const QString kAppLockBiometrics = QStringLiteral("app_lock_biometrics_enabled");
const QString kAppLockPrompted = QStringLiteral("app_lock_prompted");
const QString kAppLockPin = QStringLiteral("app_lock_pin");

// Used both to write flags and to compare them on reading, so the two sides cannot drift apart.
QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

SecureStorageException::SecureStorageException(const QString& message) : std::runtime_error(message.toStdString()) {}

// toStdString() encoded the text as UTF-8, so it is decoded the same way here and non-ASCII
// letters survive.
QString SecureStorageException::message() const { return QString::fromUtf8(what()); }

SecureStorageService::SecureStorageService(SecureStorageApi* keychain, QString folder)
    : SecureStorageService(std::make_shared<KeychainKeySource>(keychain), std::move(folder)) {}

// Both public ways of building the service end here. QDir joins the parts with one separator:
// folder "/tmp/x" gives "/tmp/x/secure_store.bin".
SecureStorageService::SecureStorageService(std::shared_ptr<SecureStoreKeySource> keySource, QString folder)
    : m_file(std::make_unique<SecureStoreFile>(std::move(keySource),
                                               QDir(folder).filePath(QString::fromUtf8(kFileName)))) {}

SecureStorageService::~SecureStorageService() = default;
// Lets withKey() results be moved into a shared pointer. The moved-from service has a null m_file,
// so it may only be destroyed.
SecureStorageService::SecureStorageService(SecureStorageService&&) noexcept = default;

SecureStorageService SecureStorageService::withKey(QByteArray key, QString folder) {
  return SecureStorageService(std::make_shared<FixedKeySource>(std::move(key)), std::move(folder));
}

// The same folder that Preferences uses by default, so the two files lie side by side.
QString SecureStorageService::defaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString SecureStorageService::filePath() const { return m_file->path(); }

QCoro::Task<std::optional<QString>> SecureStorageService::read(QString key) { return m_file->read(std::move(key)); }
// Key and value are taken by value and moved on, so the caller's strings need not outlive the
// task.
QCoro::Task<> SecureStorageService::write(QString key, QString value) {
  return m_file->write(std::move(key), std::move(value));
}
QCoro::Task<> SecureStorageService::remove(QString key) { return m_file->remove(std::move(key)); }
QCoro::Task<> SecureStorageService::clearAll() { return m_file->clear(); }

QCoro::Task<> SecureStorageService::saveAccessToken(std::optional<QString> token) {
  // Passing none keeps the earlier token; a present but empty token is still written. To drop a
  // token, use remove() or clearAll().
  if (token) co_await write(kAccessToken, *token);
}
QCoro::Task<std::optional<QString>> SecureStorageService::getAccessToken() { return read(kAccessToken); }

QCoro::Task<> SecureStorageService::saveRefreshToken(std::optional<QString> token) {
  if (token) co_await write(kRefreshToken, *token);
}
QCoro::Task<std::optional<QString>> SecureStorageService::getRefreshToken() { return read(kRefreshToken); }

// Written as given, even when empty, unlike the business profile below.
QCoro::Task<> SecureStorageService::saveUser(QString userJson) { return write(kUserData, std::move(userJson)); }
QCoro::Task<std::optional<QString>> SecureStorageService::getUser() { return read(kUserData); }

QCoro::Task<> SecureStorageService::saveRole(QString role) { return write(kUserRole, std::move(role)); }
QCoro::Task<std::optional<QString>> SecureStorageService::getRole() { return read(kUserRole); }

QCoro::Task<> SecureStorageService::saveBusinessId(std::optional<QString> id) {
  // The test for none comes first, because id->isEmpty() may only be called on a present value.
  if (!id || id->isEmpty()) {
    co_await remove(kBusinessId);
  } else {
    co_await write(kBusinessId, *id);
  }
}
QCoro::Task<std::optional<QString>> SecureStorageService::getBusinessId() { return read(kBusinessId); }

QCoro::Task<> SecureStorageService::saveBusiness(QString businessJson) {
  // Deleting on empty text makes getBusiness() return none instead of an empty profile that would
  // fail to parse as JSON.
  if (businessJson.isEmpty()) {
    co_await deleteBusiness();
  } else {
    co_await write(kBusinessData, businessJson);
  }
}
QCoro::Task<std::optional<QString>> SecureStorageService::getBusiness() { return read(kBusinessData); }
QCoro::Task<> SecureStorageService::deleteBusiness() { return remove(kBusinessData); }

QCoro::Task<> SecureStorageService::savePdfSettings(QString settingsJson) {
  return write(kPdfSettings, std::move(settingsJson));
}

QCoro::Task<> SecureStorageService::saveRepairConfig(QString configJson) {
  return write(kRepairConfig, std::move(configJson));
}
QCoro::Task<std::optional<QString>> SecureStorageService::getRepairConfig() { return read(kRepairConfig); }

QCoro::Task<> SecureStorageService::saveDashboardShortcuts(QStringList keys) {
  // "sales" and "stock" are stored as "sales,stock". A key must not contain a comma, or it would
  // read back as two.
  return write(kDashboardShortcuts, keys.join(QLatin1Char(',')));
}
QCoro::Task<std::optional<QStringList>> SecureStorageService::getDashboardShortcuts() {
  const std::optional<QString> stored = co_await read(kDashboardShortcuts);
  // Splitting an empty text would give a list with one empty entry, so a saved empty list is
  // reported as none instead.
  if (!stored || stored->isEmpty()) co_return std::nullopt;
  co_return stored->split(QLatin1Char(','));
}

// Can only switch the flag on; it goes away through remove() or clearAll().
QCoro::Task<> SecureStorageService::saveRememberMe() { return write(kRememberMe, flagText(true)); }

QCoro::Task<> SecureStorageService::saveAppLockEnabled(bool enabled) {
  return write(kAppLockEnabled, flagText(enabled));
}
QCoro::Task<bool> SecureStorageService::getAppLockEnabled() {
  // An absent optional never equals a text, so a missing entry gives false without a check of its
  // own.
  co_return (co_await read(kAppLockEnabled)) == flagText(true);
}
QCoro::Task<> SecureStorageService::saveAppLockBiometricsEnabled(bool enabled) {
  return write(kAppLockBiometrics, flagText(enabled));
}
QCoro::Task<bool> SecureStorageService::getAppLockBiometricsEnabled() {
  co_return (co_await read(kAppLockBiometrics)) == flagText(true);
}
// One-way marker: once written, it reads true until the entry is removed or the store is cleared.
QCoro::Task<> SecureStorageService::saveAppLockPrompted() { return write(kAppLockPrompted, flagText(true)); }
QCoro::Task<bool> SecureStorageService::getAppLockPrompted() {
  co_return (co_await read(kAppLockPrompted)) == flagText(true);
}

QCoro::Task<> SecureStorageService::saveAppLockPin(std::optional<QString> pin) {
  // Only none removes the entry; an empty but present PIN is written, unlike an empty business id.
  if (!pin) {
    co_await remove(kAppLockPin);
  } else {
    co_await write(kAppLockPin, *pin);
  }
}
QCoro::Task<std::optional<QString>> SecureStorageService::getAppLockPin() { return read(kAppLockPin); }

const Provider<SecureStorageService> secureStorageProvider("secureStorageProvider", [](Ref& ref) {
  // The keychain interface is looked up in the plug-in registry while the service is being built,
  // so the registry provider must be usable by then.
  auto* keychain = ref.read(pluginRegistryProvider).get<SecureStorageApi>();
  return std::make_shared<SecureStorageService>(keychain, SecureStorageService::defaultFolder());
});

// A reference and not a second provider, so both names lead to the same object and an override of
// one holds for the other.
const Provider<SecureStorageService>& secureStorageServiceProvider = secureStorageProvider;
