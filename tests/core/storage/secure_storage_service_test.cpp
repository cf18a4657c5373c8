/*
 * Tests an encrypted key-value store whose file is sealed with a 32-byte key, either handed in
 * directly or kept in an OS keychain. The store's calls are coroutines, so the tests drive them
 * with a blocking wait that runs the event loop, which the in-memory keychain also needs to
 * deliver its answers. Restarts are imitated by building another store over the same folder. The
 * later tests follow the key itself: when it is created, when it is reused, and what happens when
 * the keychain loses it, cannot be reached or stays silent.
 */
#include "core/storage/secure_storage_service.h"

#include "core/storage/keychain_key_source.h"
#include "secure_storage/secure_storage_plugin.h"
#include "support/silent_keychain.h"
#include "support/task_result.h"
#include "support/test_env.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

// Fixed key for the tests that need no keychain; it has the same 32-byte length that the generated
// key is checked for further down.
const QByteArray kKey(32, 'k');
// Three parts joined by dots; the encryption test looks for the whole text and also for the middle
// part alone.
constexpr const char* kToken = "eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXBheWxvYWQ.c2lnbmF0dXJl";

// Records warnings so the tests can see what the store logged.
struct WarningLog {
  // A Qt message handler is a plain function pointer and cannot carry an object, so the lines live
  // in a static that all instances share.
  static std::vector<QString>& lines() {
    static std::vector<QString> v;
    return v;
  }
  static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    // Messages of other types are dropped while the log is installed, and nothing is passed on to
    // the previous handler.
    if (type == QtWarningMsg) lines().push_back(msg);
  }
  WarningLog() {
    // Emptying the shared list first makes the count start at zero for each log, whatever an
    // earlier test left in it.
    lines().clear();
    previous = qInstallMessageHandler(&WarningLog::handler);
  }
  // Puts back the handler that was active before, so nested logs would have to end in reverse
  // order of their creation.
  ~WarningLog() { qInstallMessageHandler(previous); }
  QtMessageHandler previous;
};

// A keychain in memory that answers on the next turn of the event loop, as the
// real one does.
class FakeKeychain : public SecureStorageApi {
 public:
  // The result is settled at the time of the call and only its delivery is delayed, so changing
  // the secrets or the flag afterwards does not alter an answer already on its way. Being
  // unavailable is tested first, so notFound comes only from a keychain that could be reached.
  void readSecret(const std::string& service, const std::string& key, Callback done) override {
    ++reads;
    Result result;
    if (unavailable) {
      result.status = Status::unavailable;
    } else if (auto it = secrets.find(service + "/" + key); it != secrets.end()) {
      result.status = Status::ok;
      result.value = it->second;
    } else {
      result.status = Status::notFound;
    }
    // The callback and result are captured by value because this method has returned by the time
    // the timer fires. Without a running event loop the answer would not arrive.
    QTimer::singleShot(0, [done, result] { done(result); });
  }
  void writeSecret(const std::string& service, const std::string& key, const std::string& value,
                   Callback done) override {
    // Failed attempts count too, so the counter shows how often a write was asked for, not how
    // many secrets were stored.
    ++writes;
    Result result;
    result.status = unavailable ? Status::unavailable : Status::ok;
    // The secret is in the map before the caller hears about it; an unavailable keychain leaves
    // the map as it was.
    if (!unavailable) secrets[service + "/" + key] = value;
    QTimer::singleShot(0, [done, result] { done(result); });
  }
  void deleteSecret(const std::string& service, const std::string& key, Callback done) override {
    // Erasing a name that is not there does nothing and still reports ok, and the unavailable flag
    // has no effect here.
    secrets.erase(service + "/" + key);
    QTimer::singleShot(0, [done] { done(Result{Status::ok, {}, {}}); });
  }

  // Keyed by service and key name joined with a slash, as in "service/key".
  std::map<std::string, std::string> secrets;
  bool unavailable = false;
  int reads = 0;
  int writes = 0;
};

TEST(SecureStorageServiceTest, TypedAccessorsFollowTheirRules) {
  auto store = SecureStorageService::withKey(kKey, testenv::makeDir("store"));

  QCoro::waitFor(store.saveBusinessId(QStringLiteral("b1")));
  // Saving an empty business id removes the earlier "b1" instead of keeping it or storing empty
  // text.
  QCoro::waitFor(store.saveBusinessId(QString()));
  EXPECT_EQ(QCoro::waitFor(store.getBusinessId()), std::nullopt);

  // An empty list is stored as an entry with empty text, so the raw read gives a value while the
  // typed getter reports nothing. With two shortcuts the raw text is the names joined by a comma.
  QCoro::waitFor(store.saveDashboardShortcuts({}));
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("dashboard_shortcuts"))), QString());
  EXPECT_EQ(QCoro::waitFor(store.getDashboardShortcuts()), std::nullopt);
  QCoro::waitFor(store.saveDashboardShortcuts({QStringLiteral("pos"), QStringLiteral("invoices")}));
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("dashboard_shortcuts"))), QStringLiteral("pos,invoices"));
  EXPECT_EQ(QCoro::waitFor(store.getDashboardShortcuts()),
            (QStringList{QStringLiteral("pos"), QStringLiteral("invoices")}));

  // Only the exact text "true" counts as on, so "True" with a capital reads as false.
  QCoro::waitFor(store.write(QStringLiteral("app_lock_enabled"), QStringLiteral("True")));
  EXPECT_FALSE(QCoro::waitFor(store.getAppLockEnabled()));
  QCoro::waitFor(store.saveAppLockEnabled(true));
  EXPECT_TRUE(QCoro::waitFor(store.getAppLockEnabled()));
  QCoro::waitFor(store.saveAppLockBiometricsEnabled(false));
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("app_lock_biometrics_enabled"))), QStringLiteral("false"));
  EXPECT_FALSE(QCoro::waitFor(store.getAppLockPrompted()));
  QCoro::waitFor(store.saveAppLockPrompted());
  EXPECT_TRUE(QCoro::waitFor(store.getAppLockPrompted()));
  QCoro::waitFor(store.saveRememberMe());
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("remember_me"))), QStringLiteral("true"));

  QCoro::waitFor(store.saveAccessToken(QStringLiteral("first")));
  // For both tokens, saving no value keeps the old one: "first" and "r1" are still there
  // afterwards. The PIN below behaves differently, as saving no value removes it.
  QCoro::waitFor(store.saveAccessToken(std::nullopt));
  EXPECT_EQ(QCoro::waitFor(store.getAccessToken()), QStringLiteral("first"));
  QCoro::waitFor(store.saveRefreshToken(QStringLiteral("r1")));
  QCoro::waitFor(store.saveRefreshToken(std::nullopt));
  EXPECT_EQ(QCoro::waitFor(store.getRefreshToken()), QStringLiteral("r1"));

  // The leading zero shows that the PIN is kept as text; stored as a number, 0420 would come back
  // as 420.
  QCoro::waitFor(store.saveAppLockPin(QStringLiteral("0420")));
  EXPECT_EQ(QCoro::waitFor(store.getAppLockPin()), QStringLiteral("0420"));
  QCoro::waitFor(store.saveAppLockPin(std::nullopt));
  EXPECT_EQ(QCoro::waitFor(store.getAppLockPin()), std::nullopt);

  QCoro::waitFor(store.saveBusiness(QStringLiteral(R"({"name":"Shop"})")));
  EXPECT_EQ(QCoro::waitFor(store.getBusiness()), QStringLiteral(R"({"name":"Shop"})"));
  QCoro::waitFor(store.saveBusiness(QString()));
  EXPECT_EQ(QCoro::waitFor(store.getBusiness()), std::nullopt);

  QCoro::waitFor(store.saveUser(QStringLiteral(R"({"id":"u1"})")));
  QCoro::waitFor(store.saveRole(QStringLiteral("owner")));
  QCoro::waitFor(store.saveRepairConfig(QStringLiteral("[]")));
  QCoro::waitFor(store.savePdfSettings(QStringLiteral("{}")));
  EXPECT_EQ(QCoro::waitFor(store.getUser()), QStringLiteral(R"({"id":"u1"})"));
  EXPECT_EQ(QCoro::waitFor(store.getRole()), QStringLiteral("owner"));
  EXPECT_EQ(QCoro::waitFor(store.getRepairConfig()), QStringLiteral("[]"));
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("pdf_settings"))), QStringLiteral("{}"));
}

TEST(SecureStorageServiceTest, ClearAllRemovesEveryEntryIncludingUnlistedKeys) {
  const QString folder = testenv::makeDir("store");
  auto store = SecureStorageService::withKey(kKey, folder);
  QCoro::waitFor(store.saveAccessToken(QStringLiteral("a")));
  QCoro::waitFor(store.saveRefreshToken(QStringLiteral("r")));
  QCoro::waitFor(store.saveAppLockEnabled(true));
  QCoro::waitFor(store.saveAppLockPrompted());
  QCoro::waitFor(store.saveDashboardShortcuts({QStringLiteral("pos")}));
  // Written through the generic call under a name that has no typed accessor in this test, so a
  // clear that walked a fixed list of names would leave it behind.
  QCoro::waitFor(store.write(QStringLiteral("legacy_key"), QStringLiteral("x")));

  QCoro::waitFor(store.clearAll());

  EXPECT_EQ(QCoro::waitFor(store.getAccessToken()), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(store.getRefreshToken()), std::nullopt);
  EXPECT_FALSE(QCoro::waitFor(store.getAppLockEnabled()));
  EXPECT_FALSE(QCoro::waitFor(store.getAppLockPrompted()));
  EXPECT_EQ(QCoro::waitFor(store.getDashboardShortcuts()), std::nullopt);
  EXPECT_EQ(QCoro::waitFor(store.read(QStringLiteral("legacy_key"))), std::nullopt);
  // A fresh instance over the same folder sees the clear too.
  auto reopened = SecureStorageService::withKey(kKey, folder);
  EXPECT_EQ(QCoro::waitFor(reopened.read(QStringLiteral("legacy_key"))), std::nullopt);
}

TEST(SecureStorageServiceTest, FileIsEncryptedOwnerOnlyAndSurvivesARestart) {
  const QString folder = testenv::makeDir("store");
  {
    auto store = SecureStorageService::withKey(kKey, folder);
    QCoro::waitFor(store.saveAccessToken(QString::fromLatin1(kToken)));
    QCoro::waitFor(store.saveAppLockPin(QStringLiteral("908172")));
  }
  const QString path = QDir(folder).filePath(QStringLiteral("secure_store.bin"));
  const QByteArray bytes = testenv::readFile(path);
  ASSERT_FALSE(bytes.isEmpty());
  // Neither the whole token, its middle part nor the PIN may appear in the raw bytes. The entry
  // name is searched for too, so the names must be encrypted along with the values.
  EXPECT_FALSE(bytes.contains(kToken));
  EXPECT_FALSE(bytes.contains("c2VjcmV0LXBheWxvYWQ"));
  EXPECT_FALSE(bytes.contains("908172"));
  EXPECT_FALSE(bytes.contains("access_token"));
  // Masks out everything but the read bits of group and others. Mode 0600 leaves nothing and
  // passes, while 0644 leaves both bits and fails.
  EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  // Only the store's own file lies in the folder: no key beside it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("secure_store.bin")});

  auto reopened = SecureStorageService::withKey(kKey, folder);
  EXPECT_EQ(QCoro::waitFor(reopened.getAccessToken()), QString::fromLatin1(kToken));
}

TEST(SecureStorageServiceTest, UndecryptableStoreReadsAsEmptyAndIsLogged) {
  const QString folder = testenv::makeDir("store");
  {
    auto store = SecureStorageService::withKey(kKey, folder);
    QCoro::waitFor(store.saveAccessToken(QStringLiteral("a")));
  }
  // Installed after the first store has written its file, so the single warning expected below
  // comes from opening that file with the wrong key.
  WarningLog log;
  // The wrong key has the right length, so the failure comes from decryption and not from a check
  // of the key's size.
  auto otherKey = SecureStorageService::withKey(QByteArray(32, 'z'), folder);
  EXPECT_EQ(QCoro::waitFor(otherKey.getAccessToken()), std::nullopt);
  // Must be an ASSERT, because front() on an empty list is undefined behaviour.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.lines().front().contains(QStringLiteral("could not be decrypted")));

  // The store is usable again with the key it now has.
  QCoro::waitFor(otherKey.saveRole(QStringLiteral("manager")));
  auto reopened = SecureStorageService::withKey(QByteArray(32, 'z'), folder);
  EXPECT_EQ(QCoro::waitFor(reopened.getRole()), QStringLiteral("manager"));
  // The token saved under the old key stays gone: the save above started from an empty store and
  // did not bring back what it could not read.
  EXPECT_EQ(QCoro::waitFor(reopened.getAccessToken()), std::nullopt);

  // A damaged file (one byte flipped) is also treated as empty.
  const QString path = reopened.filePath();
  QByteArray bytes = testenv::readFile(path);
  // XOR with 1 flips the lowest bit, so the byte is certain to change while the file keeps its
  // size; 0x41 becomes 0x40, for example.
  bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Closing flushes the damaged bytes to disk before the next store reads the file.
  f.close();
  auto damaged = SecureStorageService::withKey(QByteArray(32, 'z'), folder);
  EXPECT_EQ(QCoro::waitFor(damaged.getRole()), std::nullopt);
}

// A QCoro task starts running as soon as it is called, so all three saves are under way before the
// first co_await. Awaiting each call directly would run them one after another, and the overlap on
// creating the key would not be tested.
QCoro::Task<> saveThree(SecureStorageService* store) {
  auto a = store->saveAccessToken(QStringLiteral("a"));
  auto b = store->saveRefreshToken(QStringLiteral("r"));
  auto c = store->saveRole(QStringLiteral("owner"));
  co_await a;
  co_await b;
  co_await c;
}

TEST(SecureStorageServiceTest, KeyIsCreatedOnceInTheKeychainAndReused) {
  FakeKeychain keychain;
  const QString folder = testenv::makeDir("store");
  {
    SecureStorageService store(&keychain, folder);
    // Nothing stored yet: reading needs no key and creates none.
    EXPECT_EQ(QCoro::waitFor(store.getAccessToken()), std::nullopt);
    EXPECT_EQ(keychain.writes, 0);
    // Saves that overlap share one new key.
    QCoro::waitFor(saveThree(&store));
    EXPECT_EQ(keychain.writes, 1);
    ASSERT_EQ(keychain.secrets.size(), 1u);
    // The keychain holds text, so the key is stored as Base64 and must decode to 32 bytes.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(keychain.secrets.begin()->second)).size(), 32);
  }
  SecureStorageService restarted(&keychain, folder);
  EXPECT_EQ(QCoro::waitFor(restarted.getRole()), QStringLiteral("owner"));
  EXPECT_EQ(QCoro::waitFor(restarted.getRefreshToken()), QStringLiteral("r"));
  // Still one write after the restart, so the new store fetched the existing key and did not
  // replace it.
  EXPECT_EQ(keychain.writes, 1);

  // A keychain that lost the key: the store reads as empty and a save makes a new key.
  keychain.secrets.clear();
  SecureStorageService lost(&keychain, folder);
  EXPECT_EQ(QCoro::waitFor(lost.getRole()), std::nullopt);
  QCoro::waitFor(lost.saveRole(QStringLiteral("cashier")));
  // One write for the first key and one for its replacement make two; the failed read of the role
  // in between added none.
  EXPECT_EQ(keychain.writes, 2);
  SecureStorageService again(&keychain, folder);
  // Reading the role through yet another store shows that the file was sealed with the key now in
  // the keychain.
  EXPECT_EQ(QCoro::waitFor(again.getRole()), QStringLiteral("cashier"));
}

TEST(SecureStorageServiceTest, WithoutAKeychainSavingFailsAndNothingIsWritten) {
  FakeKeychain unavailable;
  unavailable.unavailable = true;
  // Having no keychain object and having one that reports unavailable must end in the same
  // failure. The casts give both list elements one type, which a braced list in a range-for needs.
  for (SecureStorageApi* keychain :
       {static_cast<SecureStorageApi*>(nullptr), static_cast<SecureStorageApi*>(&unavailable)}) {
    const QString folder = testenv::makeDir("store");
    SecureStorageService store(keychain, folder);
    // With no file there is nothing to decrypt, so reading gives an empty result and not an error,
    // even though no key can be had.
    EXPECT_EQ(QCoro::waitFor(store.getAccessToken()), std::nullopt);
    const auto saved = tasktest::run(store.saveAccessToken(QStringLiteral("a")));
    const auto error = tasktest::errorAs<SecureStorageException>(saved.error);
    ASSERT_TRUE(error.has_value()) << "saving without a keychain did not fail as expected";
    EXPECT_TRUE(error->message().contains(QStringLiteral("no OS keychain could be reached"))) << error->what();
    // Hidden files are listed as well, so a leftover temporary file with a dotted name would also
    // fail the test.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(QCoro::waitFor(store.getAccessToken()), std::nullopt);
  }
}

// A keychain that never answers: each call gives up at the time limit with the
// store's message; its late answers change nothing, and once it answers again
// the store works.
TEST(SecureStorageServiceTest, AKeychainThatNeverAnswersFailsAtTheTimeLimit) {
  using namespace std::chrono_literals;
  // Declared before the stores, so it is destroyed after them and the raw pointer they reach it
  // through stays valid.
  testenv::SilentKeychain keychain;
  const QString folder = testenv::makeDir("store");
  // Each call builds a new key source and store over the same folder and keychain, which stands
  // for a new run of the program. The 200 ms limit keeps the test short and shows up in the
  // expected message as 0.2 s.
  const auto storeOver = [&] {
    return std::make_unique<SecureStorageService>(
        std::make_shared<KeychainKeySource>(&keychain, QStringLiteral("Kavori"), QStringLiteral("key"), 200ms), folder);
  };
  const auto expectTimedOut = [](const auto& outcome, const char* what) {
    // An empty outcome means the task was still running after the outer 5000 ms, far beyond the
    // store's own limit. Without that outer limit, a store that never gave up would hang the test.
    ASSERT_TRUE(outcome.has_value()) << what << ": still waiting after 5 s";
    const auto error = tasktest::errorAs<SecureStorageException>(outcome->error);
    ASSERT_TRUE(error.has_value()) << what;
    EXPECT_TRUE(
        error->message().startsWith(QStringLiteral("Secure storage is unavailable: the OS keychain did "
                                                   "not answer within 0.2 s")))
        << error->what();
  };

  // Saving the first value: the key cannot be read.
  auto store = storeOver();
  QElapsedTimer clock;
  clock.start();
  expectTimedOut(tasktest::runWithin(store->saveAccessToken(QStringLiteral("a")), 5000), "save");
  // The lower bound shows that the call really waited and did not fail at once. It is 190 and not
  // 200 because Qt's coarse timers may fire up to 5% early: 200 ms less 5% is 190 ms.
  EXPECT_GE(clock.elapsed(), 190);
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
  keychain.answerLate();
  // Runs the event loop for a while so that the late answers, and whatever they might set off, are
  // handled before the folder and keychain are checked.
  QCoro::waitFor(QCoro::sleepFor(50ms));
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(keychain.secrets.empty());

  // The keychain answers: the next save works. Silent again, a new run cannot
  // open what was saved, and says so in time.
  keychain.setAnswering(true);
  // Uses the same store that timed out before, so one timeout must not leave it unable to save.
  QCoro::waitFor(store->saveAccessToken(QStringLiteral("a")));
  keychain.setAnswering(false);
  auto restarted = storeOver();
  // Unlike the first read of an empty folder, there is now a file to open, so the key is needed
  // and the read fails instead of reporting no value.
  expectTimedOut(tasktest::runWithin(restarted->getAccessToken(), 5000), "read");
  keychain.setAnswering(true);
  // The same object succeeds on its next try, so the failed key read was not kept as a final
  // answer.
  EXPECT_EQ(QCoro::waitFor(restarted->getAccessToken()), QStringLiteral("a"));

  // A new key that the keychain never confirms storing: nothing is sealed with it.
  QDir(folder).removeRecursively();
  // With both the file and the key gone, the next save has to create a key. Reads are still
  // answered at this point and only writes stay silent, so the time limit is reached while storing
  // the key and not while looking for it.
  keychain.secrets.clear();
  keychain.answerWrites = false;
  auto fresh = storeOver();
  expectTimedOut(tasktest::runWithin(fresh->saveAccessToken(QStringLiteral("b")), 5000), "key write");
  // Data sealed with a key that may never have been stored could not be opened on the next run, so
  // no file may exist after this failure.
  EXPECT_FALSE(QFileInfo::exists(fresh->filePath()));
}

}  // namespace
