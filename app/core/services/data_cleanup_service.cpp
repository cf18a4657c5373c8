#include "core/services/data_cleanup_service.h"

#include "core/services/business_logo_storage_service.h"
#include "core/storage/clearable_store.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/app_temp_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCleanup, "kavori.core.cleanup")

namespace {

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

DataCleanupService::DataCleanupService(std::shared_ptr<SecureStorageService> secureStorage,
                                       std::shared_ptr<ClearableStore> localStore,
                                       std::shared_ptr<Preferences> preferences)
    : m_secureStorage(std::move(secureStorage)),
      m_localStore(std::move(localStore)),
      m_preferences(std::move(preferences)) {}

QCoro::Task<> DataCleanupService::wipeAllData() {
  // 1. The point of sale's local store. Sales not uploaded yet stay: deleting
  // them takes the user's own consent, asked before the sign-out begins.
  try {
    if (!m_localStore) throw std::runtime_error("no local store");
    co_await m_localStore->clearForSignOut();
    qCDebug(lcCleanup) << "POS local store cleared.";
  } catch (const std::exception& e) {
    qCDebug(lcCleanup).noquote() << QStringLiteral("Error clearing POS local store: ") + errorText(e);
  }

  // 2. The secure store.
  try {
    if (!m_secureStorage) throw std::runtime_error("no secure store");
    co_await m_secureStorage->clearAll();
    qCDebug(lcCleanup).noquote() << QStringLiteral("✅ Secure storage cleared successfully.");
  } catch (const std::exception& e) {
    qCDebug(lcCleanup).noquote() << QStringLiteral("⚠️ Error clearing secure storage: ") + errorText(e);
  }

  // 3. Every preference but the installation's first-run mark: the mark belongs
  // to the installation, not to the session. Without it the next start would
  // count as a first run and empty the secure store, session of the next user
  // included.
  try {
    if (!m_preferences) throw std::runtime_error("no preferences store");
    const std::optional<bool> firstRun = m_preferences->isAppInstalledFirstRun();
    if (!m_preferences->clearAll()) throw std::runtime_error("the preferences file could not be written");
    if (firstRun && !m_preferences->setIsAppInstalledFirstRun(*firstRun)) {
      throw std::runtime_error("the first-run mark could not be written back");
    }
    qCDebug(lcCleanup) << "Preferences cleared.";
  } catch (const std::exception& e) {
    qCDebug(lcCleanup).noquote() << QStringLiteral("Error clearing preferences: ") + errorText(e);
  }

  // 4. The export files in the application's own temp folder.
  try {
    if (const auto folder = AppTempFiles::existingFolder()) {
      const QFileInfoList entries = QDir(*folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
      int removed = 0;
      for (const QFileInfo& entry : entries) {
        if (!AppTempFiles::hasExportPrefix(entry.fileName())) continue;
        // A file still in use elsewhere stays where it is.
        if (QFile::remove(entry.filePath())) ++removed;
      }
      qCDebug(lcCleanup) << "Temporary export files removed:" << removed;
    }
  } catch (const std::exception& e) {
    qCDebug(lcCleanup).noquote() << QStringLiteral("Error clearing temporary files: ") + errorText(e);
  }

  // 5. The logo cache, on disk and in memory.
  try {
    BusinessLogoStorageService::clearMemory();
    QDir branding(BusinessLogoStorageService::folderPath());
    if (branding.exists()) {
      if (!branding.removeRecursively()) throw std::runtime_error("could not remove " + branding.path().toStdString());
      qCDebug(lcCleanup) << "Business branding folder removed.";
    }
  } catch (const std::exception& e) {
    qCDebug(lcCleanup).noquote() << QStringLiteral("Error clearing business branding: ") + errorText(e);
  }
}

const Provider<DataCleanupService> dataCleanupServiceProvider("dataCleanupServiceProvider", [](Ref& ref) {
  return std::make_shared<DataCleanupService>(ref.readShared(secureStorageProvider),
                                              ref.readShared(clearableStoreProvider),
                                              ref.readShared(preferencesProvider));
});
