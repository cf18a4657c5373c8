/*
 * Keeps string entries in memory and mirrors them to one sealed file. Each public operation first
 * awaits waitForTurn() and holds the returned Turn until its coroutine ends, so operations that
 * suspend on the key source cannot interleave over the shared entries and key. read(), write() and
 * remove() then load the file through ensureLoaded(); changes go on to ensureKey() and persist(),
 * and replace m_entries only after the write has succeeded. clear() skips loading and just removes
 * the file.
 */
#include "core/storage/secure_store_file.h"

#include "core/storage/secure_storage_service.h"
#include "core/storage/secure_store_cipher.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPromise>
#include <QSaveFile>

#include <utility>

Q_LOGGING_CATEGORY(lcSecureStore, "kavori.storage.secure")

// Holds one operation's place in line; the next operation starts when it is gone.
class SecureStoreFile::Turn {
 public:
  Turn() { m_done.start(); }
  // Runs on an early return and on an exception too, so a failed operation still lets the next one
  // start.
  ~Turn() { m_done.finish(); }
  QFuture<void> future() { return m_done.future(); }

 private:
  QPromise<void> m_done;
};

SecureStoreFile::SecureStoreFile(std::shared_ptr<SecureStoreKeySource> keys, QString path)
    : m_keys(std::move(keys)), m_path(std::move(path)), m_tail(QtFuture::makeReadyFuture()) {}

SecureStoreFile::~SecureStoreFile() = default;

// Nothing suspends between reading m_tail and replacing it, so callers queue in call order: with A
// running, B waits on A's future and C on B's.
QCoro::Task<std::shared_ptr<SecureStoreFile::Turn>> SecureStoreFile::waitForTurn() {
  auto turn = std::make_shared<Turn>();
  QFuture<void> previous = m_tail;
  m_tail = turn->future();
  if (!previous.isFinished()) co_await previous;
  co_return turn;
}

QCoro::Task<> SecureStoreFile::ensureLoaded() {
  if (m_loaded) co_return;
  QFile file(m_path);
  if (!file.exists()) {
    // m_keyRead stays false here, so the first write looks for an existing key before making one.
    m_loaded = true;
    co_return;
  }
  if (!file.open(QIODevice::ReadOnly)) {
    throw SecureStorageException(QStringLiteral("Secure storage: cannot read %1: %2").arg(m_path, file.errorString()));
  }
  const QByteArray blob = file.readAll();
  file.close();

  // The flags are set only after this await: if reading the key throws, m_loaded stays false and
  // the next operation tries again.
  std::optional<QByteArray> key = co_await m_keys->readKey();
  m_key = key;
  m_keyRead = true;
  m_loaded = true;
  m_entries.clear();
  if (!key) {
    qCWarning(lcSecureStore) << "The secure store's key is missing from the keychain; the store is"
                                " treated as empty.";
    co_return;
  }
  const std::optional<QByteArray> plain = SecureStoreCipher::open(*key, blob);
  if (!plain) {
    qCWarning(lcSecureStore) << "The secure store could not be decrypted; it is treated as empty.";
    co_return;
  }
  const QJsonDocument doc = QJsonDocument::fromJson(*plain);
  if (!doc.isObject()) {
    qCWarning(lcSecureStore) << "The secure store's contents are unreadable; it is treated as empty.";
    co_return;
  }
  const QJsonObject object = doc.object();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (it.value().isString()) m_entries.insert(it.key(), it.value().toString());
  }
}

QCoro::Task<> SecureStoreFile::ensureKey() {
  if (m_key) co_return;
  if (!m_keyRead) {
    m_key = co_await m_keys->readKey();
    m_keyRead = true;
    if (m_key && m_key->size() != SecureStoreCipher::kKeySize) {
      qCWarning(lcSecureStore) << "The keychain holds an unusable secure store key; a new one is made.";
      m_key.reset();
    }
    if (m_key) co_return;
  }
  QByteArray fresh = SecureStoreCipher::generateKey();
  // Stored before it is kept in m_key: if this throws, m_key stays empty and no file gets sealed
  // with a key that was never stored.
  co_await m_keys->writeKey(fresh);
  m_key = std::move(fresh);
}

// Needs m_key set, so callers await ensureKey() first. It writes the map it is given, not
// m_entries.
void SecureStoreFile::persist(const QMap<QString, QString>& entries) {
  QJsonObject object;
  for (auto it = entries.begin(); it != entries.end(); ++it) object.insert(it.key(), it.value());
  const QByteArray plain = QJsonDocument(object).toJson(QJsonDocument::Compact);
  QByteArray blob;
  try {
    blob = SecureStoreCipher::seal(*m_key, plain);
  } catch (const std::exception& e) {
    throw SecureStorageException(QStringLiteral("Secure storage: %1").arg(QString::fromUtf8(e.what())));
  }
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  QSaveFile file(m_path);
  // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure before
  // that leaves the old file as it was. Permissions are narrowed to the owner before any data is
  // written.
  const bool ok = file.open(QIODevice::WriteOnly) &&
                  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                  file.write(blob) == blob.size() && file.commit();
  if (!ok) {
    throw SecureStorageException(QStringLiteral("Secure storage: cannot write %1: %2").arg(m_path, file.errorString()));
  }
}

QCoro::Task<std::optional<QString>> SecureStoreFile::read(QString key) {
  auto turn = co_await waitForTurn();
  co_await ensureLoaded();
  auto it = m_entries.constFind(key);
  if (it == m_entries.constEnd()) co_return std::nullopt;
  co_return *it;
}

QCoro::Task<> SecureStoreFile::write(QString key, QString value) {
  auto turn = co_await waitForTurn();
  co_await ensureLoaded();
  co_await ensureKey();
  QMap<QString, QString> next = m_entries;
  next.insert(key, value);
  persist(next);
  m_entries = std::move(next);
}

QCoro::Task<> SecureStoreFile::remove(QString key) {
  auto turn = co_await waitForTurn();
  co_await ensureLoaded();
  // An absent entry ends here, with no key created and no file rewritten.
  if (!m_entries.contains(key)) co_return;
  co_await ensureKey();
  QMap<QString, QString> next = m_entries;
  next.remove(key);
  persist(next);
  m_entries = std::move(next);
}

QCoro::Task<> SecureStoreFile::clear() {
  auto turn = co_await waitForTurn();
  QFile file(m_path);
  if (file.exists() && !file.remove()) {
    throw SecureStorageException(
        QStringLiteral("Secure storage: cannot remove %1: %2").arg(m_path, file.errorString()));
  }
  m_entries.clear();
  // The empty map now matches the missing file, so the next operation has nothing to load. m_key
  // is left as it is for later writes.
  m_loaded = true;
}
