#include "core/storage/local_store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// Store format version (PRAGMA user_version). Later format changes add numbered
// steps that upgrade a file from the version it holds.
constexpr int kFormatVersion = 1;

// A prepared statement that is finalised when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const QByteArray& sql) {
    m_rc = sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &m_stmt, nullptr);
  }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  [[nodiscard]] bool ok() const { return m_rc == SQLITE_OK && m_stmt; }
  sqlite3_stmt* get() const { return m_stmt; }

 private:
  sqlite3_stmt* m_stmt = nullptr;
  int m_rc = SQLITE_ERROR;
};

QString sqliteMessage(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

}  // namespace

LocalStoreException::LocalStoreException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

// ---------------------------------------------------------------------------
// LocalStore

LocalStore::LocalStore(QString path, sqlite3* db) : m_path(std::move(path)), m_db(db) {
  sqlite3_commit_hook(m_db, &LocalStore::onCommit, this);
}

LocalStore::~LocalStore() {
  m_collections.clear();
  sqlite3_close_v2(m_db);
}

int LocalStore::onCommit(void* self) {
  ++static_cast<LocalStore*>(self)->m_commits;
  return 0;  // go on with the commit
}

void LocalStore::fail(const QString& what) const {
  throw LocalStoreException(QStringLiteral("Local store %1: %2 (%3)").arg(m_path, what, sqliteMessage(m_db)));
}

void LocalStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const QString text = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    throw LocalStoreException(QStringLiteral("Local store %1: %2 failed (%3)")
                                  .arg(m_path, QString::fromUtf8(sql), text));
  }
}

std::unique_ptr<LocalStore> LocalStore::open(const QString& filePath) {
  const QFileInfo info(filePath);
  if (!QDir().mkpath(info.absolutePath())) {
    throw LocalStoreException(QStringLiteral("Local store %1: cannot create its folder").arg(filePath));
  }
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(filePath).constData(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString text = db ? sqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    throw LocalStoreException(QStringLiteral("Local store %1: cannot open (%2)").arg(filePath, text));
  }
  std::unique_ptr<LocalStore> store(new LocalStore(filePath, db));
  sqlite3_busy_timeout(db, 5000);

  // The first statements read the file header: a file that is not a database
  // fails here.
  {
    Statement mode(db, "PRAGMA journal_mode=WAL");
    if (!mode.ok() || sqlite3_step(mode.get()) != SQLITE_ROW) store->fail(QStringLiteral("not a readable store"));
    const QString journal = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)));
    if (journal.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
      throw LocalStoreException(QStringLiteral("Local store %1: write-ahead log not available").arg(filePath));
    }
  }
  store->exec("PRAGMA synchronous=FULL");
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check.ok()) store->fail(QStringLiteral("integrity check could not run"));
    QStringList problems;
    int step;
    while ((step = sqlite3_step(check.get())) == SQLITE_ROW) {
      const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)));
      if (line != QLatin1String("ok")) problems << line;
    }
    if (step != SQLITE_DONE) store->fail(QStringLiteral("integrity check failed"));
    if (!problems.isEmpty()) {
      throw LocalStoreException(
          QStringLiteral("Local store %1: the file is damaged (%2)").arg(filePath, problems.join(QStringLiteral("; "))));
    }
  }
  {
    Statement version(db, "PRAGMA user_version");
    if (!version.ok() || sqlite3_step(version.get()) != SQLITE_ROW) store->fail(QStringLiteral("cannot read version"));
    const int stored = sqlite3_column_int(version.get(), 0);
    if (stored > kFormatVersion) {
      throw LocalStoreException(
          QStringLiteral("Local store %1: written by a newer version (format %2)").arg(filePath).arg(stored));
    }
    if (stored == 0) store->exec("PRAGMA user_version=1");
  }
  return store;
}

LocalCollection& LocalStore::collection(const QString& name) {
  auto it = m_collections.find(name);
  if (it != m_collections.end()) return *it->second;

  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!valid.match(name).hasMatch()) {
    throw std::invalid_argument("collection names are letters, digits and underscores");
  }
  const QString table = QStringLiteral("c_") + name;
  exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                      "WITHOUT ROWID")
           .arg(table)
           .toUtf8()
           .constData());
  std::unique_ptr<LocalCollection> c(new LocalCollection(this, name, table));
  c->load();
  return *m_collections.emplace(name, std::move(c)).first->second;
}

QByteArray LocalStore::encode(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Object:
      return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    case QJsonValue::Array:
      return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    case QJsonValue::Undefined:
      return QByteArrayLiteral("null");
    default: {
      // A scalar: its text inside a one-element array, without the brackets.
      const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
      return wrapped.mid(1, wrapped.size() - 2);
    }
  }
}

QJsonValue LocalStore::decode(const QByteArray& text) {
  const bool container = !text.isEmpty() && (text.front() == '{' || text.front() == '[');
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(container ? text : '[' + text + ']', &error);
  if (error.error != QJsonParseError::NoError) {
    throw LocalStoreException(QStringLiteral("unreadable stored value (%1)").arg(error.errorString()));
  }
  if (doc.isObject()) return doc.object();
  if (container) return doc.array();
  const QJsonArray wrapped = doc.array();
  if (wrapped.size() != 1) throw LocalStoreException(QStringLiteral("unreadable stored value"));
  return wrapped.first();
}

// ---------------------------------------------------------------------------
// LocalCollection

LocalCollection::LocalCollection(LocalStore* store, QString name, QString table)
    : m_store(store), m_name(std::move(name)), m_table(std::move(table)) {}

LocalCollection::~LocalCollection() = default;

void LocalCollection::load() {
  Statement select(m_store->m_db, QStringLiteral("SELECT key, value FROM \"%1\"").arg(m_table).toUtf8());
  if (!select.ok()) m_store->fail(QStringLiteral("cannot read collection %1").arg(m_name));
  int step;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const int keySize = sqlite3_column_bytes(select.get(), 0);
    const auto* valueText = static_cast<const char*>(sqlite3_column_blob(select.get(), 1));
    const int valueSize = sqlite3_column_bytes(select.get(), 1);
    QJsonValue value;
    try {
      value = LocalStore::decode(QByteArray(valueText, valueSize));
    } catch (const LocalStoreException& e) {
      throw LocalStoreException(QStringLiteral("Local store %1: collection %2 holds a damaged value: %3")
                                    .arg(m_store->m_path, m_name, e.message()));
    }
    m_entries.emplace_hint(m_entries.end(), QString::fromUtf8(keyText, keySize), std::move(value));
  }
  if (step != SQLITE_DONE) m_store->fail(QStringLiteral("cannot read collection %1").arg(m_name));
}

std::optional<QJsonValue> LocalCollection::get(const QString& key) const {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return std::nullopt;
  return it->second;
}

bool LocalCollection::containsKey(const QString& key) const { return m_entries.count(key) != 0; }

QStringList LocalCollection::keys() const {
  QStringList out;
  out.reserve(length());
  for (const auto& [k, v] : m_entries) out.append(k);
  return out;
}

QList<QJsonValue> LocalCollection::values() const {
  QList<QJsonValue> out;
  out.reserve(length());
  for (const auto& [k, v] : m_entries) out.append(v);
  return out;
}

namespace {

// Runs the body inside one transaction; rolls back and rethrows on failure.
template <class Body>
void inTransaction(sqlite3* db, const QString& path, Body&& body) {
  char* error = nullptr;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK) {
    const QString text = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    throw LocalStoreException(QStringLiteral("Local store %1: cannot start a write (%2)").arg(path, text));
  }
  try {
    body();
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
      const QString text = QString::fromUtf8(error ? error : "unknown error");
      sqlite3_free(error);
      throw LocalStoreException(QStringLiteral("Local store %1: cannot commit (%2)").arg(path, text));
    }
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void bindText(sqlite3_stmt* stmt, int index, const QByteArray& bytes) {
  sqlite3_bind_text(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

}  // namespace

void LocalCollection::putAllNow(const LocalStoreEntries& entries) {
  if (entries.empty()) return;
  sqlite3* db = m_store->m_db;
  inTransaction(db, m_store->m_path, [&] {
    Statement insert(db, QStringLiteral("INSERT OR REPLACE INTO \"%1\" (key, value) VALUES (?, ?)").arg(m_table).toUtf8());
    if (!insert.ok()) m_store->fail(QStringLiteral("cannot write collection %1").arg(m_name));
    for (const auto& [key, value] : entries) {
      bindText(insert.get(), 1, key.toUtf8());
      bindText(insert.get(), 2, LocalStore::encode(value));
      if (sqlite3_step(insert.get()) != SQLITE_DONE) m_store->fail(QStringLiteral("cannot write collection %1").arg(m_name));
      sqlite3_reset(insert.get());
    }
  });
  LocalStoreEvent event;
  event.kind = LocalStoreEvent::Kind::putAll;
  event.keys.reserve(static_cast<int>(entries.size()));
  for (const auto& [key, value] : entries) {
    m_entries.insert_or_assign(key, value);
    event.keys.append(key);
  }
  emit changed(event);
}

void LocalCollection::putNow(const QString& key, const QJsonValue& value) {
  sqlite3* db = m_store->m_db;
  inTransaction(db, m_store->m_path, [&] {
    Statement insert(db, QStringLiteral("INSERT OR REPLACE INTO \"%1\" (key, value) VALUES (?, ?)").arg(m_table).toUtf8());
    if (!insert.ok()) m_store->fail(QStringLiteral("cannot write collection %1").arg(m_name));
    bindText(insert.get(), 1, key.toUtf8());
    bindText(insert.get(), 2, LocalStore::encode(value));
    if (sqlite3_step(insert.get()) != SQLITE_DONE) m_store->fail(QStringLiteral("cannot write collection %1").arg(m_name));
  });
  m_entries.insert_or_assign(key, value);
  emit changed(LocalStoreEvent{LocalStoreEvent::Kind::put, {key}});
}

void LocalCollection::removeNow(const QString& key) {
  sqlite3* db = m_store->m_db;
  inTransaction(db, m_store->m_path, [&] {
    Statement del(db, QStringLiteral("DELETE FROM \"%1\" WHERE key = ?").arg(m_table).toUtf8());
    if (!del.ok()) m_store->fail(QStringLiteral("cannot write collection %1").arg(m_name));
    bindText(del.get(), 1, key.toUtf8());
    if (sqlite3_step(del.get()) != SQLITE_DONE) m_store->fail(QStringLiteral("cannot write collection %1").arg(m_name));
  });
  m_entries.erase(key);
  emit changed(LocalStoreEvent{LocalStoreEvent::Kind::remove, {key}});
}

void LocalCollection::clearNow() {
  sqlite3* db = m_store->m_db;
  inTransaction(db, m_store->m_path, [&] {
    Statement del(db, QStringLiteral("DELETE FROM \"%1\"").arg(m_table).toUtf8());
    if (!del.ok() || sqlite3_step(del.get()) != SQLITE_DONE) {
      m_store->fail(QStringLiteral("cannot clear collection %1").arg(m_name));
    }
  });
  m_entries.clear();
  emit changed(LocalStoreEvent{LocalStoreEvent::Kind::clear, {}});
}

QCoro::Task<> LocalCollection::put(QString key, QJsonValue value) {
  putNow(key, value);
  co_return;
}

QCoro::Task<> LocalCollection::putAll(LocalStoreEntries entries) {
  putAllNow(entries);
  co_return;
}

QCoro::Task<> LocalCollection::remove(QString key) {
  removeNow(key);
  co_return;
}

QCoro::Task<> LocalCollection::clear() {
  clearNow();
  co_return;
}
