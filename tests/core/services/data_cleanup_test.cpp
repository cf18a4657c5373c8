/*
 * Fills the secure store, the preferences, a local store and the temp and documents folders, runs
 * the wipe and checks both what is gone and what is left. The fixture opens the stores, and fill()
 * writes the data to be removed next to similar data that must survive. The cleanup service gets
 * the stores as shared pointers, built by hand or through a provider container, so a test inspects
 * the very objects the service worked on. Separate tests cover the temp folder's permissions and
 * name checks, and a push service that must send no request.
 */
#include "core/config/api_config.h"
#include "core/services/business_logo_storage_service.h"
#include "core/services/data_cleanup_service.h"
#include "core/services/fcm_service.h"
#include "core/storage/clearable_store.h"
#include "core/storage/local_store.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/utils/app_temp_files.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope_core.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A real local store of three collections, cleared the way the sign-out wipe
// clears the point of sale's: one collection after the other.
class CollectionsStore final : public ClearableStore {
 public:
  // The constructor, clearAllData() and the check after the wipe all loop over this list, so a
  // name added here is opened, cleared and checked; fill() has to write to it separately.
  static constexpr const char* kNames[] = {"sales_queue", "products", "sync_meta"};

  explicit CollectionsStore(const QString& folder)
      : m_store(LocalStore::open(folder + QStringLiteral("/store.sqlite"))) {
    for (const char* name : kNames) m_store->collection(QString::fromLatin1(name));
  }
  // Each clear is awaited before the next starts. An exception from one leaves the loop, and the
  // collections after it keep their data.
  QCoro::Task<> clearAllData() override {
    for (const char* name : kNames) co_await m_store->collection(QString::fromLatin1(name)).clear();
  }
  LocalCollection& collection(const char* name) { return m_store->collection(QString::fromLatin1(name)); }

 private:
  std::unique_ptr<LocalStore> m_store;
};

// Creates missing parent folders, then writes one byte. The ASSERT returns from this helper only,
// so a caller goes on after a failure, though the test is marked as failed.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("x");
}

class DataCleanupTest : public ::testing::Test {
 protected:
  // The secure folder's path is kept so that a test can open a second store on the same files.
  // AppTempFiles::folder() also creates the folder, which is why the test with nothing to remove
  // deletes it first.
  DataCleanupTest() {
    secureFolder = testenv::freshDir(QStringLiteral("secure"));
    secure = testscope::openSecureStore(secureFolder);
    prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/p.ini"));
    pos = std::make_shared<CollectionsStore>(testenv::makeDir(QStringLiteral("pos")));
    temp = AppTempFiles::folder();
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  }

  // Of the preferences written here, only the first-run mark is meant to outlast a wipe.
  void fill() {
    tasktest::awaitTask(secure->saveAccessToken(QStringLiteral("token")), "storing the access token");
    tasktest::awaitTask(secure->saveRole(QStringLiteral("business_owner")), "storing the role");
    prefs->setIsAppInstalledFirstRun(false);
    prefs->setThemeMode(QStringLiteral("dark"));
    prefs->setSelectedLanguageCode(QStringLiteral("si"));
    prefs->setBool(QStringLiteral("windows_update_install_on_next_launch"), true);
    pos->collection("sales_queue").putNow(QStringLiteral("sale-1"), QJsonObject{{"total", 10}});
    pos->collection("products").putNow(QStringLiteral("p1"), QJsonObject{{"name", "Tea"}});
    pos->collection("sync_meta").putNow(QStringLiteral("last_pos_sale_number"), QStringLiteral("POS-00042"));

    // Writes one file for each prefix in the application's own list, so a prefix added there is
    // covered without a change here.
    for (const QString& prefix : AppTempFiles::exportPrefixes()) touch(temp + QLatin1Char('/') + prefix + "1.pdf");
    // These three must survive: a name without an export prefix, one that differs from a prefix
    // only in case, and a folder whose name begins like an export.
    touch(temp + QStringLiteral("/notes.txt"));
    touch(temp + QStringLiteral("/invoice_lowercase.pdf"));
    touch(temp + QStringLiteral("/Invoice_folder/inside.pdf"));
    // Another program's file with an export prefix, in the shared temp folder.
    touch(QDir::tempPath() + QStringLiteral("/Invoice_other_program.pdf"));

    tasktest::awaitTask(BusinessLogoStorageService::saveLogo("PNG", QStringLiteral("/uploads/logo.png")),
                        "saving the logo");
    // A nested file besides the logo's own: deleting only the known logo files would leave it, and
    // the folder, behind.
    touch(documents + QStringLiteral("/business_branding/extra/file.bin"));
    // An export name outside the temp folder, which must be kept because the wipe goes by place as
    // well as by name.
    touch(documents + QStringLiteral("/My invoices/Invoice_kept.pdf"));
    touch(documents + QStringLiteral("/budget.xlsx"));
  }

  // Hidden entries are listed too, so a leftover dot file would show up, and the sorting lets a
  // test compare the whole list.
  QStringList tempEntries() const {
    return QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }

  QString secureFolder;
  std::shared_ptr<SecureStorageService> secure;
  std::shared_ptr<Preferences> prefs;
  std::shared_ptr<CollectionsStore> pos;
  QString temp;
  QString documents;
};

TEST_F(DataCleanupTest, RemovesExactlyWhatTheApplicationWrote) {
  fill();
  // These two asserts end the test before the wipe if the temp folder lies outside the test
  // environment, where the wipe could delete real files.
  ASSERT_TRUE(temp.startsWith(QDir::tempPath()));
  ASSERT_TRUE(temp.startsWith(testenv::root()));
  DataCleanupService service(secure, pos, prefs);
  tasktest::awaitTask(service.wipeAllData(), "the wipe");

  for (const char* name : CollectionsStore::kNames) EXPECT_TRUE(pos->collection(name).isEmpty()) << name;
  // A second store on the same folder reads what is really on disk; the first could report empty
  // values from memory while the file still held them.
  auto reopened = testscope::openSecureStore(secureFolder);
  EXPECT_FALSE(tasktest::awaitTask(reopened->getAccessToken(), "reading the access token").has_value());
  EXPECT_FALSE(tasktest::awaitTask(reopened->getRole(), "reading the role").has_value());
  // Only the installation's first-run mark stays: the next start is no first run.
  EXPECT_EQ(prefs->keys(), QStringList{QStringLiteral("is_app_installed_first_run")});
  // Reading the file through a new object shows that the mark was saved with its value false, not
  // merely held in memory.
  EXPECT_EQ(Preferences(prefs->filePath()).isAppInstalledFirstRun(), false);

  EXPECT_EQ(tempEntries(), (QStringList{QStringLiteral("Invoice_folder"), QStringLiteral("invoice_lowercase.pdf"),
                                        QStringLiteral("notes.txt")}));
  EXPECT_TRUE(QFile::exists(QDir::tempPath() + QStringLiteral("/Invoice_other_program.pdf")));

  EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/business_branding")));
  EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/My invoices/Invoice_kept.pdf")));
  EXPECT_TRUE(QFile::exists(documents + QStringLiteral("/budget.xlsx")));
  // The next user never sees the previous business's logo.
  EXPECT_FALSE(BusinessLogoStorageService::memoryBytes().has_value());
  // Asking without an address returns any cached copy, so an empty answer here means that nothing
  // was left to fall back on.
  EXPECT_FALSE(
      tasktest::awaitTask(BusinessLogoStorageService::getLogoBytes(std::nullopt), "reading the logo").has_value());
}

TEST_F(DataCleanupTest, AFailingStepDoesNotStopTheNext) {
  fill();
  // The secure store's file is a folder that cannot be removed as a file, and
  // there is no POS store: both steps fail.
  const QString file = secure->filePath();
  // The file has to go first, because a folder of the same name cannot be created while it exists.
  // The blocker inside then keeps the folder from being removed as an empty one.
  QFile::remove(file);
  touch(file + QStringLiteral("/blocker"));
  DataCleanupService service(secure, nullptr, prefs);
  tasktest::awaitTask(service.wipeAllData(), "the wipe");

  // The folder is still there, so the secure store's step really did fail and the checks below
  // concern steps that ran in spite of it.
  EXPECT_TRUE(QFileInfo(file).isDir());
  EXPECT_EQ(prefs->keys(), QStringList{QStringLiteral("is_app_installed_first_run")});
  // The three survivors from fill(): the notes, the lowercase name and the folder.
  EXPECT_EQ(tempEntries().size(), 3);
  EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/business_branding")));
}

TEST_F(DataCleanupTest, CompletesWithNothingToRemove) {
  QDir(temp).removeRecursively();
  DataCleanupService service(secure, pos, prefs);
  tasktest::awaitTask(service.wipeAllData(), "the wipe");
  EXPECT_FALSE(QFileInfo::exists(temp));  // the wipe never creates the folder
  EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/business_branding")));
}

TEST_F(DataCleanupTest, ProviderBuildsFromTheStoresOfTheContainer) {
  fill();
  // The provider is given no store directly; it has to find all three through these overrides. The
  // checks on pos and prefs would fail if it built stores of its own.
  ProviderContainer container({secureStorageProvider.overrideWithValue(secure),
                               clearableStoreProvider.overrideWithValue(pos),
                               preferencesProvider.overrideWithValue(prefs)});
  tasktest::awaitTask(container.read(dataCleanupServiceProvider).wipeAllData(), "the wipe");
  EXPECT_TRUE(pos->collection("sales_queue").isEmpty());
  EXPECT_EQ(prefs->keys(), QStringList{QStringLiteral("is_app_installed_first_run")});
}

// With no local store bound the first step fails on its own; the rest still runs.
TEST_F(DataCleanupTest, ProviderWithoutABoundLocalStoreStillWipesTheRest) {
  fill();
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(secure), preferencesProvider.overrideWithValue(prefs)});
  // Confirms the premise: without an override the store throws when it is cleared, so the wipe
  // below does meet a failing step.
  EXPECT_THROW(tasktest::awaitTask(container.read(clearableStoreProvider).clearAllData(), "clearing the unbound store"),
               std::runtime_error);
  tasktest::awaitTask(container.read(dataCleanupServiceProvider).wipeAllData(), "the wipe");
  // This store was filled but never bound to the container, so its data has to be untouched.
  EXPECT_FALSE(pos->collection("sales_queue").isEmpty());
  EXPECT_FALSE(tasktest::awaitTask(secure->getAccessToken(), "reading the access token").has_value());
  EXPECT_EQ(prefs->keys(), QStringList{QStringLiteral("is_app_installed_first_run")});
  EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/business_branding")));
}

TEST(AppTempFiles, OwnerOnlyFolderAndPlainNamesOnly) {
  const QString folder = AppTempFiles::folder();
  EXPECT_EQ(QFileInfo(folder).absolutePath(), QDir(QDir::tempPath()).absolutePath());
  struct stat st {};
  ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &st), 0);
  // The mask keeps only the permission bits; 0700 gives the owner full access and group and others
  // none.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder someone loosened is tightened again.
  ::chmod(folder.toLocal8Bit().constData(), 0755);
  // Called for its effect alone: it has to bring the existing folder from 0755 back to 0700.
  AppTempFiles::folder();
  ASSERT_EQ(::stat(folder.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(AppTempFiles::filePath(QStringLiteral("Invoice_INV-1.pdf")), folder + QStringLiteral("/Invoice_INV-1.pdf"));
  // Covers both kinds of slash, the two dot names and the empty name. "../Invoice_x.pdf", for one,
  // would land in the shared temp folder, so filePath() throws instead of returning a path.
  for (const char* bad : {"../Invoice_x.pdf", "a/b.pdf", "..", ".", "", "x\\y.pdf"}) {
    EXPECT_THROW(AppTempFiles::filePath(QString::fromLatin1(bad)), std::invalid_argument) << bad;
  }
  EXPECT_TRUE(AppTempFiles::hasExportPrefix(QStringLiteral("scale_plu_products_2025.xlsx")));
  // Prefixes are compared with case, which is why the wipe leaves "invoice_lowercase.pdf" alone.
  EXPECT_FALSE(AppTempFiles::hasExportPrefix(QStringLiteral("invoice_1.pdf")));
}

TEST(AppTempFiles, ALinkInPlaceOfTheFolderIsRefused) {
  const QString target = testenv::makeDir(QStringLiteral("elsewhere"));
  const QString path = QDir(QDir::tempPath()).filePath(AppTempFiles::folderName());
  // A link cannot be created over an existing entry, so any folder left by an earlier test is
  // removed first.
  QDir(path).removeRecursively();
  ASSERT_TRUE(QFile::link(target, path));
  // Following the link would put exports into a folder the application did not create. folder()
  // throws, while existingFolder() reports that there is none, so neither hands out a path.
  EXPECT_THROW(AppTempFiles::folder(), std::runtime_error);
  EXPECT_FALSE(AppTempFiles::existingFolder().has_value());
}

TEST(FcmService, NothingReachesTheBackEnd) {
  TestBackend backend;
  // The route is scripted to succeed, so a registration that was sent by mistake would be answered
  // normally; it is the empty request list at the end that reveals it.
  backend.onJson("POST", "/api/v1/notification/register-token", 200, QJsonObject{});
  ApiConfig::setBaseUrl(backend.baseUrl());
  ProviderContainer container;
  FcmService& fcm = container.read(fcmServiceProvider);
  EXPECT_FALSE(fcm.isInitialized());
  tasktest::awaitTask(fcm.init(), "starting the push service");
  EXPECT_TRUE(fcm.isInitialized());
  tasktest::awaitTask(fcm.fetchAndRegisterToken(), "fetching the push token");
  // Even after init() and a fetch there is no token, so the registration below passes one of its
  // own to show that a given token is not sent either.
  EXPECT_FALSE(tasktest::awaitTask(fcm.getFcmToken(), "reading the push token").has_value());
  tasktest::awaitTask(fcm.registerTokenWithBackend(QStringLiteral("t")), "registering the push token");
  tasktest::awaitTask(fcm.unregisterTokenWithBackend(), "unregistering the push token");
  tasktest::awaitTask(FcmService::handleBackgroundMessage(QStringLiteral("{}")), "handling a push message");
  EXPECT_TRUE(backend.requests().empty());
}

}  // namespace
