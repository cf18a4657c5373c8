#include "core/storage/local_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStringEncoder>
#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <coroutine>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

Q_LOGGING_CATEGORY(lcLocalStore, "kavori.storage.local")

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

// Every row's key and value of the table, in the file's key order, until
// `visit` answers false; false when the table could not be read.
bool scanRows(sqlite3* db, const QString& table, const std::function<bool(const QString&, const QByteArray&)>& visit) {
  Statement select(db, QStringLiteral("SELECT key, value FROM \"%1\"").arg(table).toUtf8());
  if (!select.ok()) return false;
  int step;
  QByteArray bytes;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const int keySize = sqlite3_column_bytes(select.get(), 0);
    // The row's text, without a copy: valid until the next step.
    bytes.setRawData(static_cast<const char*>(sqlite3_column_blob(select.get(), 1)),
                     sqlite3_column_bytes(select.get(), 1));
    if (!visit(QString::fromUtf8(keyText, keySize), bytes)) return true;
  }
  return step == SQLITE_DONE;
}

QString columnText(sqlite3_stmt* stmt, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

void bindText(sqlite3_stmt* stmt, int index, const QByteArray& bytes) {
  sqlite3_bind_text(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void checkName(const QString& name) {
  static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]+$"));
  if (!valid.match(name).hasMatch()) {
    throw std::invalid_argument("collection names are letters, digits and underscores");
  }
}

QString tableOf(const QString& name) { return QStringLiteral("c_") + name; }
// The table a refill of the collection writes its parts to.
QString refillTableOf(const QString& name) { return QStringLiteral("r_") + name; }

// Encoded values by key (null bytes for a collection kept in the file).
using Entries = std::map<QString, QByteArray>;

// A putAll of at least this many records reaches memory as a whole new map,
// built on the worker; smaller writes are applied in place.
constexpr std::size_t kLargeWrite = 4096;

// What memory let go of; freed on the worker, so that dropping a large
// collection costs the event loop nothing.
struct Garbage {
  std::vector<QByteArray> values;
  std::vector<Entries> maps;
  std::vector<QStringList> keyLists;
  std::vector<LocalStoreEntries> written;
  [[nodiscard]] bool empty() const { return values.empty() && maps.empty() && keyLists.empty() && written.empty(); }
};

}  // namespace

LocalStoreException::LocalStoreException(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

// ---------------------------------------------------------------------------
// The parts that cross to the worker

// A refill as the worker sees it; touched on the worker only.
struct LocalStore::Refill::State {
  QString name;          // the collection's
  bool started = false;  // its table was emptied of an earlier refill's parts
};

// One write of a transaction, to one collection.
struct LocalStore::Op {
  LocalCollection* target = nullptr;  // touched on the opening thread only
  QString name;                       // the collection's name, for the worker
  LocalStoreEvent::Kind kind = LocalStoreEvent::Kind::put;
  LocalStoreEntries entries;        // put: one; putAll: all (sorted by key on the worker); remove: the key
  std::vector<QByteArray> encoded;  // the entries' values as written (by the worker, beside `entries`)
  QStringList keys;                 // the notice's keys, in the caller's order
  bool keptInFile = false;          // the collection's values stay in the file
  // Set by the worker after the commit for a collection that took a large
  // write: its whole new content, on the last write to it in the job; the
  // earlier writes to it are then marked `inSnapshot`.
  std::optional<Entries> snapshot;
  bool inSnapshot = false;
  // replaceWith: the refill whose parts become the collection's content.
  std::shared_ptr<Refill::State> refill;
};

// Work for the worker. Once `done` is set (under the worker's mutex) the
// worker no longer touches it, and the opening thread takes its result.
struct LocalStore::Job {
  std::function<void(Connection&, Job&)> work;
  std::vector<Op> ops;  // written by `work`; applied to memory after the commit
  // Instead of applying `ops`: what the opening thread does with the finished
  // job (its error included).
  std::function<void(LocalStore&, Job&)> adopt;
  std::exception_ptr error;
  bool done = false;
  bool handBack = false;           // taken from the event loop even when nobody awaits it
  std::coroutine_handle<> waiter;  // the coroutine that awaits this job, if any
};

namespace {

// Applies one committed write to a map: its keys with their encoded values
// (`withBytes`), or with null bytes (a collection kept in the file). The
// written entries are sorted by key. Displaced values go to `garbage` when given.
template <class Op>  // LocalStore::Op
void applyWrite(Entries& entries, const Op& op, bool withBytes, Garbage* garbage) {
  switch (op.kind) {
    case LocalStoreEvent::Kind::replaceAll:
      if (garbage) garbage->maps.push_back(std::move(entries));
      entries.clear();
      [[fallthrough]];
    case LocalStoreEvent::Kind::put:
    case LocalStoreEvent::Kind::putAll: {
      // Sorted input: each key usually goes right before the hint.
      auto hint = entries.begin();
      for (std::size_t i = 0; i < op.entries.size(); ++i) {
        const QByteArray bytes = withBytes ? op.encoded[i] : QByteArray();
        const std::size_t before = entries.size();
        auto it = entries.try_emplace(hint, op.entries[i].first, bytes);
        if (entries.size() == before) {
          QByteArray old = std::exchange(it->second, bytes);
          if (garbage && !old.isNull()) garbage->values.push_back(std::move(old));
        }
        hint = std::next(it);
      }
      return;
    }
    case LocalStoreEvent::Kind::remove: {
      auto it = entries.find(op.entries.front().first);
      if (it == entries.end()) return;
      if (garbage && !it->second.isNull()) garbage->values.push_back(std::move(it->second));
      entries.erase(it);
      return;
    }
    case LocalStoreEvent::Kind::clear:
      if (garbage) garbage->maps.push_back(std::move(entries));
      entries.clear();
      return;
  }
}

QJsonValue decodeOrLog(const QString& collection, const QString& key, const QByteArray& bytes, bool* ok) {
  try {
    *ok = true;
    return LocalStore::decode(bytes);
  } catch (const LocalStoreException& e) {
    qCWarning(lcLocalStore).noquote() << "Collection" << collection << "holds an unreadable value under" << key << ":"
                                      << e.message();
    *ok = false;
    return {};
  }
}

}  // namespace

// The store's one SQLite connection, and a copy of every loaded collection as
// committed (sharing the values with memory); used on the worker thread only.
class LocalStore::Connection {
 public:
  Connection(QString path, std::atomic<qint64>* commits) : m_path(std::move(path)), m_commits(commits) {}
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void open();
  void close();
  Entries load(const QString& name, bool keptInFile);
  void write(std::vector<Op>& ops);
  void writePart(Refill::State& refill, const LocalStoreEncodedEntries& part);
  void scan(const QString& name, const std::function<bool(const QString&, const QByteArray&)>& visit);
  ConnectionSettings settings();

 private:
  [[noreturn]] void fail(const QString& what) const;
  void exec(const char* sql);
  void writeOne(const Op& op);
  void startRefill(Refill::State& refill);
  void mirror(std::vector<Op>& ops);
  Entries keysOf(const QString& name);
  sqlite3_stmt* insertInto(const QString& name);
  static int onCommit(void* counter);

  QString m_path;
  std::atomic<qint64>* m_commits;
  sqlite3* m_db = nullptr;
  std::map<QString, Entries> m_committed;      // by collection name; in-memory collections only
  std::map<QString, sqlite3_stmt*> m_inserts;  // by collection name, prepared once
  QByteArray m_keyBytes;                       // a key's UTF-8 while it is bound
  QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

// The read-only connection of the opening thread, for the values of the
// collections kept in the file.
class LocalStore::Reader {
 public:
  explicit Reader(QString path) : m_path(std::move(path)) {}
  ~Reader() {
    for (auto& [table, statement] : m_lookups) sqlite3_finalize(statement);
    if (m_db) sqlite3_close_v2(m_db);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The stored text under the key; none when the file has no such row.
  std::optional<QByteArray> value(const QString& table, const QString& key);
  // Every row of the table, in the file's key order, until `visit` answers false.
  void scan(const QString& table, const std::function<bool(const QString&, const QByteArray&)>& visit);

 private:
  sqlite3* db();
  [[noreturn]] void fail(const QString& what) const {
    throw LocalStoreException(QStringLiteral("Local store %1: %2 (%3)")
                                  .arg(m_path, what, m_db ? sqliteMessage(m_db) : QStringLiteral("not open")));
  }

  QString m_path;
  sqlite3* m_db = nullptr;
  std::map<QString, sqlite3_stmt*> m_lookups;  // by table
};

// One thread that runs jobs in the order they were submitted.
class LocalStore::Worker {
 public:
  Worker(QString path, std::atomic<qint64>* commits, std::weak_ptr<LocalStore*> owner)
      : m_connection(std::move(path), commits), m_owner(std::move(owner)), m_thread([this] { run(); }) {}

  // Runs what was submitted, then closes the connection.
  ~Worker() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  void submit(std::shared_ptr<Job> job) {
    {
      std::lock_guard lock(m_mutex);
      m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
  }

  void wait(const Job& job) {
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [&job] { return job.done; });
  }

  bool isDone(const Job& job) {
    std::lock_guard lock(m_mutex);
    return job.done;
  }

 private:
  void run() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty()) break;
        job = std::move(m_queue.front());
        m_queue.pop_front();
      }
      try {
        job->work(m_connection, *job);
      } catch (...) {
        job->error = std::current_exception();
      }
      job->work = nullptr;  // what it carried is freed here, not on the opening thread
      const bool awaited = job->waiter || job->handBack;
      {
        std::lock_guard lock(m_mutex);
        job->done = true;
      }
      m_finished.notify_all();
      if (awaited) handBack();
    }
    m_connection.close();
  }

  // Lets the opening thread take the finished jobs, from its event loop.
  void handBack() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [owner = m_owner] {
          if (const std::shared_ptr<LocalStore*> self = owner.lock()) (*self)->drain(false);
        },
        Qt::QueuedConnection);
  }

  Connection m_connection;
  std::weak_ptr<LocalStore*> m_owner;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_finished;
  std::deque<std::shared_ptr<Job>> m_queue;
  bool m_stopping = false;
  std::thread m_thread;  // last: starts once the rest is built
};

// Submits the job when the coroutine suspends; rethrows its error on resume.
struct LocalStore::JobAwaiter {
  LocalStore* store;
  std::shared_ptr<Job> job;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiter) {
    job->waiter = waiter;
    store->submit(job);
  }
  void await_resume() const {
    if (job->error) std::rethrow_exception(job->error);
  }
};

// Waits for the background opening; rethrows its error on resume.
struct LocalStore::OpenAwaiter {
  LocalStore* store;
  std::shared_ptr<Job> job;  // the opening while it runs; it outlives the store

  bool await_ready() {
    job = store->m_opening;
    return !job;
  }
  void await_suspend(std::coroutine_handle<> waiter) { store->m_openWaiters.push_back(waiter); }
  void await_resume() const {
    const std::exception_ptr error = job ? job->error : store->m_openError;
    if (error) std::rethrow_exception(error);
  }
};

// ---------------------------------------------------------------------------
// Connection (worker thread)

int LocalStore::Connection::onCommit(void* counter) {
  ++*static_cast<std::atomic<qint64>*>(counter);
  return 0;  // go on with the commit
}

void LocalStore::Connection::fail(const QString& what) const {
  throw LocalStoreException(QStringLiteral("Local store %1: %2 (%3)").arg(m_path, what, sqliteMessage(m_db)));
}

void LocalStore::Connection::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const QString text = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    throw LocalStoreException(
        QStringLiteral("Local store %1: %2 failed (%3)").arg(m_path, QString::fromUtf8(sql), text));
  }
}

void LocalStore::Connection::close() {
  for (auto& [name, statement] : m_inserts) sqlite3_finalize(statement);
  m_inserts.clear();
  if (m_db) sqlite3_close_v2(m_db);
  m_db = nullptr;
}

void LocalStore::Connection::open() {
  const QFileInfo info(m_path);
  if (!QDir().mkpath(info.absolutePath())) {
    throw LocalStoreException(QStringLiteral("Local store %1: cannot create its folder").arg(m_path));
  }
  const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString text = m_db ? sqliteMessage(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
    close();
    throw LocalStoreException(QStringLiteral("Local store %1: cannot open (%2)").arg(m_path, text));
  }
  sqlite3_commit_hook(m_db, &Connection::onCommit, m_commits);
  sqlite3_busy_timeout(m_db, 5000);

  // The first statements read the file header: a file that is not a database
  // fails here.
  {
    Statement mode(m_db, "PRAGMA journal_mode=WAL");
    if (!mode.ok() || sqlite3_step(mode.get()) != SQLITE_ROW) fail(QStringLiteral("not a readable store"));
    if (columnText(mode.get(), 0).compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
      throw LocalStoreException(QStringLiteral("Local store %1: write-ahead log not available").arg(m_path));
    }
  }
  exec("PRAGMA synchronous=FULL");
  {
    Statement check(m_db, "PRAGMA quick_check");
    if (!check.ok()) fail(QStringLiteral("integrity check could not run"));
    QStringList problems;
    int step;
    while ((step = sqlite3_step(check.get())) == SQLITE_ROW) {
      const QString line = columnText(check.get(), 0);
      if (line != QLatin1String("ok")) problems << line;
    }
    if (step != SQLITE_DONE) fail(QStringLiteral("integrity check failed"));
    if (!problems.isEmpty()) {
      throw LocalStoreException(
          QStringLiteral("Local store %1: the file is damaged (%2)").arg(m_path, problems.join(QStringLiteral("; "))));
    }
  }
  {
    Statement version(m_db, "PRAGMA user_version");
    if (!version.ok() || sqlite3_step(version.get()) != SQLITE_ROW) fail(QStringLiteral("cannot read version"));
    const int stored = sqlite3_column_int(version.get(), 0);
    if (stored > kFormatVersion) {
      throw LocalStoreException(
          QStringLiteral("Local store %1: written by a newer version (format %2)").arg(m_path).arg(stored));
    }
    if (stored == 0) exec("PRAGMA user_version=1");
  }
}

Entries LocalStore::Connection::load(const QString& name, bool keptInFile) {
  const QString table = tableOf(name);
  exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                      "WITHOUT ROWID")
           .arg(table)
           .toUtf8()
           .constData());
  if (keptInFile) return keysOf(name);
  Entries entries;
  Statement select(m_db, QStringLiteral("SELECT key, value FROM \"%1\"").arg(table).toUtf8());
  if (!select.ok()) fail(QStringLiteral("cannot read collection %1").arg(name));
  int step;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const int keySize = sqlite3_column_bytes(select.get(), 0);
    const auto* valueText = static_cast<const char*>(sqlite3_column_blob(select.get(), 1));
    const int valueSize = sqlite3_column_bytes(select.get(), 1);
    QByteArray bytes(valueText, valueSize);
    try {
      LocalStore::decode(bytes);  // a damaged value fails the opening, as before any read
    } catch (const LocalStoreException& e) {
      throw LocalStoreException(
          QStringLiteral("Local store %1: collection %2 holds a damaged value: %3").arg(m_path, name, e.message()));
    }
    entries.emplace_hint(entries.end(), QString::fromUtf8(keyText, keySize), std::move(bytes));
  }
  if (step != SQLITE_DONE) fail(QStringLiteral("cannot read collection %1").arg(name));
  m_committed.insert_or_assign(name, entries);
  return entries;
}

Entries LocalStore::Connection::keysOf(const QString& name) {
  Entries entries;
  Statement select(m_db, QStringLiteral("SELECT key FROM \"%1\"").arg(tableOf(name)).toUtf8());
  if (!select.ok()) fail(QStringLiteral("cannot read collection %1").arg(name));
  int step;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    const int keySize = sqlite3_column_bytes(select.get(), 0);
    entries.emplace_hint(entries.end(), QString::fromUtf8(keyText, keySize), QByteArray());
  }
  if (step != SQLITE_DONE) fail(QStringLiteral("cannot read collection %1").arg(name));
  return entries;
}

sqlite3_stmt* LocalStore::Connection::insertInto(const QString& name) {
  sqlite3_stmt*& insert = m_inserts[name];
  if (!insert) {
    const QByteArray sql =
        QStringLiteral("INSERT OR REPLACE INTO \"%1\" (key, value) VALUES (?, ?)").arg(tableOf(name)).toUtf8();
    if (sqlite3_prepare_v3(m_db, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &insert,
                           nullptr) != SQLITE_OK) {
      sqlite3_finalize(insert);
      insert = nullptr;
      fail(QStringLiteral("cannot write collection %1").arg(name));
    }
  }
  return insert;
}

void LocalStore::Connection::write(std::vector<Op>& ops) {
  // A putAll goes to file and memory in key order: the later of two equal keys
  // stays behind the earlier one and wins, as in the caller's order.
  for (Op& op : ops) {
    if (op.kind != LocalStoreEvent::Kind::putAll && op.kind != LocalStoreEvent::Kind::replaceAll) continue;
    op.keys.reserve(static_cast<qsizetype>(op.entries.size()));
    for (const auto& entry : op.entries) op.keys.append(entry.first);
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    // A catalogue usually arrives in key order already.
    if (!std::is_sorted(op.entries.begin(), op.entries.end(), byKey)) {
      std::stable_sort(op.entries.begin(), op.entries.end(), byKey);
    }
  }
  for (Op& op : ops) {
    if (op.kind == LocalStoreEvent::Kind::remove || op.kind == LocalStoreEvent::Kind::clear) continue;
    op.encoded.reserve(op.entries.size());
    for (const auto& entry : op.entries) op.encoded.push_back(LocalStore::encode(entry.second));
  }

  char* error = nullptr;
  if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK) {
    const QString text = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    throw LocalStoreException(QStringLiteral("Local store %1: cannot start a write (%2)").arg(m_path, text));
  }
  try {
    for (const Op& op : ops) writeOne(op);
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) {
      const QString text = QString::fromUtf8(error ? error : "unknown error");
      sqlite3_free(error);
      throw LocalStoreException(QStringLiteral("Local store %1: cannot commit (%2)").arg(m_path, text));
    }
  } catch (...) {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  mirror(ops);
  for (Op& op : ops) {
    if (!op.refill) continue;
    // Memory takes the new keys, built here; the notice lists them.
    op.snapshot = keysOf(op.name);
    op.keys.reserve(static_cast<qsizetype>(op.snapshot->size()));
    for (const auto& entry : *op.snapshot) op.keys.append(entry.first);
  }
}

void LocalStore::Connection::scan(const QString& name,
                                  const std::function<bool(const QString&, const QByteArray&)>& visit) {
  if (!scanRows(m_db, tableOf(name), visit)) fail(QStringLiteral("cannot read collection %1").arg(name));
}

void LocalStore::Connection::startRefill(Refill::State& refill) {
  if (refill.started) return;
  const QString table = refillTableOf(refill.name);
  exec(QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
                      "WITHOUT ROWID")
           .arg(table)
           .toUtf8()
           .constData());
  exec(QStringLiteral("DELETE FROM \"%1\"").arg(table).toUtf8().constData());
  refill.started = true;
}

void LocalStore::Connection::writePart(Refill::State& refill, const LocalStoreEncodedEntries& part) {
  // A part is not the collection's content yet: its commit is left to the
  // next synced one (at the latest the commit that puts it in place).
  exec("PRAGMA synchronous=NORMAL");
  const bool wasStarted = refill.started;
  try {
    exec("BEGIN IMMEDIATE");
    try {
      startRefill(refill);
      Statement insert(m_db, QStringLiteral("INSERT OR REPLACE INTO \"%1\" (key, value) VALUES (?, ?)")
                                 .arg(refillTableOf(refill.name))
                                 .toUtf8());
      if (!insert.ok()) fail(QStringLiteral("cannot write collection %1").arg(refill.name));
      for (const auto& [key, value] : part) {
        m_keyBytes.resize(m_utf8.requiredSpace(key.size()));
        const qsizetype keySize = m_utf8.appendToBuffer(m_keyBytes.data(), key) - m_keyBytes.data();
        sqlite3_bind_text(insert.get(), 1, m_keyBytes.constData(), static_cast<int>(keySize), SQLITE_STATIC);
        sqlite3_bind_text(insert.get(), 2, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
          fail(QStringLiteral("cannot write collection %1").arg(refill.name));
        sqlite3_reset(insert.get());
      }
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      refill.started = wasStarted;
      throw;
    }
  } catch (...) {
    sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    throw;
  }
  exec("PRAGMA synchronous=FULL");
}

void LocalStore::Connection::mirror(std::vector<Op>& ops) {
  std::map<QString, std::size_t> lastWrite;  // collections that took a large write
  for (const Op& op : ops) {
    const bool many = op.kind == LocalStoreEvent::Kind::putAll || op.kind == LocalStoreEvent::Kind::replaceAll;
    if (many && op.entries.size() >= kLargeWrite) lastWrite[op.name] = 0;
  }
  for (std::size_t i = 0; i < ops.size(); ++i) {
    Op& op = ops[i];
    const auto large = lastWrite.find(op.name);
    // A collection kept in the file has no copy here; memory holds its keys only.
    if (!op.keptInFile) applyWrite(m_committed[op.name], op, /*withBytes=*/true, nullptr);
    if (large != lastWrite.end()) {
      large->second = i;
      op.inSnapshot = true;
    }
    // Memory takes the encoded values from the copy (or the snapshot), or none.
    if (op.keptInFile || large != lastWrite.end()) std::vector<QByteArray>().swap(op.encoded);
  }
  for (const auto& [name, last] : lastWrite) {
    ops[last].snapshot = ops[last].keptInFile ? keysOf(name) : m_committed[name];
  }
}

void LocalStore::Connection::writeOne(const Op& op) {
  const QString table = tableOf(op.name);
  if (op.refill) {
    // The parts' table becomes the collection's (the same schema).
    startRefill(*op.refill);
    exec(QStringLiteral("DROP TABLE \"%1\"").arg(table).toUtf8().constData());
    exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%2\"").arg(refillTableOf(op.name), table).toUtf8().constData());
    return;
  }
  switch (op.kind) {
    case LocalStoreEvent::Kind::replaceAll: {
      Statement del(m_db, QStringLiteral("DELETE FROM \"%1\"").arg(table).toUtf8());
      if (!del.ok() || sqlite3_step(del.get()) != SQLITE_DONE) {
        fail(QStringLiteral("cannot clear collection %1").arg(op.name));
      }
    }
      [[fallthrough]];
    case LocalStoreEvent::Kind::put:
    case LocalStoreEvent::Kind::putAll: {
      sqlite3_stmt* insert = insertInto(op.name);
      // The statement is kept for the next write: reset and unbound on every way out.
      const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> release(insert, [](sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
      });
      for (std::size_t i = 0; i < op.entries.size(); ++i) {
        // Both texts stay put until the step is done: SQLite reads them in place.
        const QString& key = op.entries[i].first;
        m_keyBytes.resize(m_utf8.requiredSpace(key.size()));
        const qsizetype keySize = m_utf8.appendToBuffer(m_keyBytes.data(), key) - m_keyBytes.data();
        const QByteArray& value = op.encoded[i];
        sqlite3_bind_text(insert, 1, m_keyBytes.constData(), static_cast<int>(keySize), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) fail(QStringLiteral("cannot write collection %1").arg(op.name));
        sqlite3_reset(insert);
      }
      return;
    }
    case LocalStoreEvent::Kind::remove: {
      Statement del(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE key = ?").arg(table).toUtf8());
      if (!del.ok()) fail(QStringLiteral("cannot write collection %1").arg(op.name));
      bindText(del.get(), 1, op.entries.front().first.toUtf8());
      if (sqlite3_step(del.get()) != SQLITE_DONE) fail(QStringLiteral("cannot write collection %1").arg(op.name));
      return;
    }
    case LocalStoreEvent::Kind::clear: {
      Statement del(m_db, QStringLiteral("DELETE FROM \"%1\"").arg(table).toUtf8());
      if (!del.ok() || sqlite3_step(del.get()) != SQLITE_DONE) {
        fail(QStringLiteral("cannot clear collection %1").arg(op.name));
      }
      return;
    }
  }
}

LocalStore::ConnectionSettings LocalStore::Connection::settings() {
  ConnectionSettings settings;
  Statement sync(m_db, "PRAGMA synchronous");
  if (!sync.ok() || sqlite3_step(sync.get()) != SQLITE_ROW) fail(QStringLiteral("cannot read its settings"));
  settings.synchronous = sqlite3_column_int(sync.get(), 0);
  Statement mode(m_db, "PRAGMA journal_mode");
  if (!mode.ok() || sqlite3_step(mode.get()) != SQLITE_ROW) fail(QStringLiteral("cannot read its settings"));
  settings.journalMode = columnText(mode.get(), 0).toLower();
  return settings;
}

// ---------------------------------------------------------------------------
// Reader (opening thread)

sqlite3* LocalStore::Reader::db() {
  if (m_db) return m_db;
  const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const QString text = m_db ? sqliteMessage(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw LocalStoreException(QStringLiteral("Local store %1: cannot open for reading (%2)").arg(m_path, text));
  }
  sqlite3_busy_timeout(m_db, 5000);
  return m_db;
}

std::optional<QByteArray> LocalStore::Reader::value(const QString& table, const QString& key) {
  sqlite3* connection = db();
  sqlite3_stmt*& lookup = m_lookups[table];
  if (!lookup) {
    const QByteArray sql = QStringLiteral("SELECT value FROM \"%1\" WHERE key = ?").arg(table).toUtf8();
    if (sqlite3_prepare_v3(connection, sql.constData(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &lookup, nullptr) != SQLITE_OK) {
      sqlite3_finalize(lookup);
      lookup = nullptr;
      fail(QStringLiteral("cannot read %1").arg(table));
    }
  }
  const QByteArray keyBytes = key.toUtf8();
  sqlite3_bind_text(lookup, 1, keyBytes.constData(), static_cast<int>(keyBytes.size()), SQLITE_STATIC);
  const int step = sqlite3_step(lookup);
  std::optional<QByteArray> out;
  if (step == SQLITE_ROW) {
    out = QByteArray(static_cast<const char*>(sqlite3_column_blob(lookup, 0)), sqlite3_column_bytes(lookup, 0));
  }
  sqlite3_reset(lookup);
  sqlite3_clear_bindings(lookup);
  if (step != SQLITE_ROW && step != SQLITE_DONE) fail(QStringLiteral("cannot read %1").arg(table));
  return out;
}

void LocalStore::Reader::scan(const QString& table,
                              const std::function<bool(const QString&, const QByteArray&)>& visit) {
  if (!scanRows(db(), table, visit)) fail(QStringLiteral("cannot read %1").arg(table));
}

// ---------------------------------------------------------------------------
// LocalStore

LocalStore::LocalStore(QString path)
    : m_path(std::move(path)),
      m_self(std::make_shared<LocalStore*>(this)),
      m_worker(std::make_unique<Worker>(m_path, &m_commits, m_self)) {}

LocalStore::~LocalStore() {
  m_self.reset();
  // Writes already started still reach the file; their awaiting coroutines
  // are not resumed any more (the store is gone).
  m_worker.reset();
  m_collections.clear();
}

std::unique_ptr<LocalStore> LocalStore::open(const QString& filePath) {
  std::unique_ptr<LocalStore> store(new LocalStore(filePath));
  auto job = std::make_shared<Job>();
  job->work = [](Connection& connection, Job&) { connection.open(); };
  store->runNow(job);
  return store;
}

QCoro::Task<std::unique_ptr<LocalStore>> LocalStore::openAsync(QString filePath, QStringList collections) {
  LocalStoreLayout layout;
  layout.collections = std::move(collections);
  std::unique_ptr<LocalStore> store = openInBackground(std::move(filePath), std::move(layout));
  OpenAwaiter opening{store.get(), nullptr};  // named: GCC 12 destroys a temporary awaiter twice
  co_await opening;
  co_return store;
}

std::unique_ptr<LocalStore> LocalStore::openInBackground(QString filePath, LocalStoreLayout layout) {
  for (const QString& name : layout.collections) checkName(name);
  std::unique_ptr<LocalStore> store(new LocalStore(std::move(filePath)));
  auto loaded = std::make_shared<std::vector<Entries>>();
  auto shared = std::make_shared<LocalStoreLayout>(std::move(layout));
  auto job = std::make_shared<Job>();
  job->work = [loaded, shared](Connection& connection, Job&) {
    if (shared->beforeOpen) shared->beforeOpen();
    connection.open();
    for (const QString& name : shared->collections) {
      loaded->push_back(connection.load(name, shared->keptInFile.contains(name)));
    }
  };
  job->adopt = [loaded, shared](LocalStore& self, Job& done) {
    if (done.error) {
      self.m_openError = done.error;
      self.m_openState = OpenState::failed;
      return;
    }
    for (std::size_t i = 0; i < loaded->size(); ++i) {
      const QString& name = shared->collections.at(static_cast<qsizetype>(i));
      self.addCollection(name, std::move((*loaded)[i]), shared->keptInFile.contains(name));
    }
    self.m_openState = OpenState::open;
  };
  job->handBack = true;
  store->m_openState = OpenState::opening;
  store->m_opening = job;
  store->submit(job);
  return store;
}

QCoro::Task<> LocalStore::opened() {
  OpenAwaiter opening{this, nullptr};  // named, see openAsync
  co_await opening;
}

void LocalStore::waitUntilOpen() {
  if (const std::shared_ptr<Job> opening = m_opening) {
    m_worker->wait(*opening);
    drain(true);
  }
  if (m_openError) std::rethrow_exception(m_openError);
}

LocalCollection& LocalStore::collection(const QString& name) { return collection(name, false); }

LocalCollection& LocalStore::collection(const QString& name, bool keptInFile) {
  if (m_opening) waitUntilOpen();
  auto it = m_collections.find(name);
  if (it != m_collections.end()) return *it->second;

  checkName(name);
  auto loaded = std::make_shared<Entries>();
  auto job = std::make_shared<Job>();
  job->work = [loaded, name, keptInFile](Connection& connection, Job&) { *loaded = connection.load(name, keptInFile); };
  runNow(job);
  return addCollection(name, std::move(*loaded), keptInFile);
}

LocalCollection& LocalStore::addCollection(const QString& name, Entries entries, bool keptInFile) {
  auto it = m_collections.find(name);
  if (it != m_collections.end()) return *it->second;
  std::unique_ptr<LocalCollection> c(new LocalCollection(this, name, std::move(entries), keptInFile));
  return *m_collections.emplace(name, std::move(c)).first->second;
}

LocalStore::Reader& LocalStore::reader() const {
  if (!m_reader) m_reader = std::make_unique<Reader>(m_path);
  return *m_reader;
}

std::vector<LocalStore::ConnectionSettings> LocalStore::connectionSettings() {
  auto settings = std::make_shared<ConnectionSettings>();
  auto job = std::make_shared<Job>();
  job->work = [settings](Connection& connection, Job&) { *settings = connection.settings(); };
  runNow(job);
  return {*settings};
}

LocalStore::Transaction LocalStore::transaction() { return Transaction(this); }

void LocalStore::submit(const std::shared_ptr<Job>& job) {
  m_pending.push_back(job);
  m_worker->submit(job);
}

void LocalStore::runNow(const std::shared_ptr<Job>& job) {
  submit(job);
  m_worker->wait(*job);
  drain(true);
  if (job->error) std::rethrow_exception(job->error);
}

QCoro::Task<> LocalStore::runAsync(LocalStore* store, std::shared_ptr<Job> job) {
  JobAwaiter awaiter{store, std::move(job)};  // named, see openAsync
  co_await awaiter;
}

void LocalStore::drain(bool resumeLater) {
  // Jobs finish in the order they were submitted; memory takes them in that
  // order too, whichever path (event loop or a waiting *Now call) gets here.
  std::vector<std::coroutine_handle<>> ready;
  while (!m_pending.empty() && m_worker->isDone(*m_pending.front())) {
    std::shared_ptr<Job> job = std::move(m_pending.front());
    m_pending.pop_front();
    if (job->adopt) {
      job->adopt(*this, *job);
    } else if (!job->error) {
      applyCommitted(*job);
    }
    if (job->waiter) ready.push_back(job->waiter);
    if (job == m_opening) {
      m_opening.reset();
      ready.insert(ready.end(), m_openWaiters.begin(), m_openWaiters.end());
      m_openWaiters.clear();
    }
  }
  // A resumed coroutine may destroy the store: only locals from here on.
  for (std::coroutine_handle<> waiter : ready) {
    if (!resumeLater) {
      waiter.resume();
    } else if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(
          app, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
  }
}

void LocalStore::applyCommitted(Job& job) {
  Garbage garbage;
  for (Op& op : job.ops) {
    Entries& entries = op.target->m_entries;
    if (op.snapshot) {
      garbage.maps.push_back(std::exchange(entries, std::move(*op.snapshot)));
    } else if (!op.inSnapshot) {
      applyWrite(entries, op, /*withBytes=*/!op.keptInFile, &garbage);
    }
    std::vector<QByteArray>().swap(op.encoded);
  }
  for (Op& op : job.ops) {
    const bool written =
        !op.refill && (op.kind == LocalStoreEvent::Kind::put || op.kind == LocalStoreEvent::Kind::putAll ||
                       op.kind == LocalStoreEvent::Kind::replaceAll);
    const LocalStoreEvent event{op.kind, std::move(op.keys), written ? &op.entries : nullptr};
    emit op.target->changed(event);
    if (event.keys.size() >= static_cast<qsizetype>(kLargeWrite)) garbage.keyLists.push_back(event.keys);
    if (op.entries.size() >= kLargeWrite) garbage.written.push_back(std::move(op.entries));
  }
  if (!garbage.empty()) {
    auto disposal = std::make_shared<Job>();
    disposal->work = [held = std::make_shared<Garbage>(std::move(garbage))](Connection&, Job&) {};
    m_worker->submit(std::move(disposal));
  }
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

namespace {

// Where the JSON value starting at `at` ends (one past it), skipping strings,
// nested containers and scalars; -1 when the text is not well formed there.
qsizetype skipValue(const QByteArray& text, qsizetype at) {
  const qsizetype n = text.size();
  int depth = 0;
  for (qsizetype i = at; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      if (i >= n) return -1;
      if (depth == 0) return i + 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      if (depth == 0) return i;  // the end of the enclosing container: a scalar ended here
      if (--depth == 0) return i + 1;
    } else if (depth == 0 && c == ',') {
      return i;
    }
  }
  return depth == 0 ? n : -1;
}

qsizetype skipSpace(const QByteArray& text, qsizetype at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) ++at;
  return at;
}

}  // namespace

std::optional<QJsonObject> LocalStore::decodeMembers(const QByteArray& text, const QList<QByteArray>& names) {
  // The wanted members' text copied into a small object, which the JSON reader
  // then reads as it would the whole: same values, a fraction of the work.
  const auto whole = [&]() -> std::optional<QJsonObject> {
    const QJsonValue value = decode(text);
    if (!value.isObject()) return std::nullopt;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (names.contains(it.key().toUtf8())) out.insert(it.key(), it.value());
    }
    return out;
  };
  QByteArray picked("{");
  qsizetype i = skipSpace(text, 0);
  if (i >= text.size() || text[i] != '{') return whole();
  i = skipSpace(text, i + 1);
  bool plain = true;
  while (plain && i < text.size() && text[i] != '}') {
    if (text[i] != '"') {
      plain = false;
      break;
    }
    const qsizetype keyEnd = text.indexOf('"', i + 1);
    if (keyEnd < 0) {
      plain = false;
      break;
    }
    const QByteArrayView key(text.constData() + i + 1, keyEnd - i - 1);
    if (key.contains('\\')) {
      plain = false;  // an escaped name: the full reader decides
      break;
    }
    const qsizetype colon = skipSpace(text, keyEnd + 1);
    if (colon >= text.size() || text[colon] != ':') {
      plain = false;
      break;
    }
    const qsizetype valueStart = skipSpace(text, colon + 1);
    const qsizetype valueEnd = skipValue(text, valueStart);
    if (valueEnd < 0 || valueEnd == valueStart) {
      plain = false;
      break;
    }
    if (names.contains(key)) {
      if (picked.size() > 1) picked += ',';
      picked += QByteArrayView(text.constData() + i, valueEnd - i);
    }
    i = skipSpace(text, valueEnd);
    if (i < text.size() && text[i] == ',') i = skipSpace(text, i + 1);
  }
  if (!plain || i >= text.size()) return whole();
  picked += '}';
  return decode(picked).toObject();
}

// ---------------------------------------------------------------------------
// Transaction

LocalStore::Transaction::Transaction(LocalStore* store) : m_store(store) {}

LocalStore::Transaction::Transaction(Transaction&& other) noexcept
    : m_store(std::exchange(other.m_store, nullptr)), m_ops(std::move(other.m_ops)) {}

LocalStore::Transaction& LocalStore::Transaction::operator=(Transaction&& other) noexcept {
  if (this != &other) {
    m_store = std::exchange(other.m_store, nullptr);
    m_ops = std::move(other.m_ops);
  }
  return *this;
}

// Nothing was written before commit(): dropping the writes rolls them back.
LocalStore::Transaction::~Transaction() = default;

bool LocalStore::Transaction::isEmpty() const { return m_ops.empty(); }

void LocalStore::Transaction::add(LocalCollection& collection, Op op) {
  if (!m_store) throw std::logic_error("the local store transaction was already committed");
  if (collection.m_store != m_store) throw std::invalid_argument("the collection belongs to another local store");
  op.target = &collection;
  op.name = collection.name();
  op.keptInFile = collection.isKeptInFile();
  m_ops.push_back(std::move(op));
}

LocalStore::Transaction& LocalStore::Transaction::put(LocalCollection& collection, QString key, QJsonValue value) {
  Op op;
  op.kind = LocalStoreEvent::Kind::put;
  op.keys = QStringList{key};
  op.entries.emplace_back(std::move(key), std::move(value));
  add(collection, std::move(op));
  return *this;
}

LocalStore::Transaction& LocalStore::Transaction::putAll(LocalCollection& collection, LocalStoreEntries entries) {
  if (entries.empty()) return *this;  // nothing to write, nothing to announce
  Op op;
  op.kind = LocalStoreEvent::Kind::putAll;
  op.entries = std::move(entries);
  add(collection, std::move(op));
  return *this;
}

LocalStore::Transaction& LocalStore::Transaction::remove(LocalCollection& collection, QString key) {
  Op op;
  op.kind = LocalStoreEvent::Kind::remove;
  op.keys = QStringList{key};
  op.entries.emplace_back(std::move(key), QJsonValue());
  add(collection, std::move(op));
  return *this;
}

LocalStore::Transaction& LocalStore::Transaction::clear(LocalCollection& collection) {
  Op op;
  op.kind = LocalStoreEvent::Kind::clear;
  add(collection, std::move(op));
  return *this;
}

LocalStore::Transaction& LocalStore::Transaction::replaceAll(LocalCollection& collection, LocalStoreEntries entries) {
  Op op;
  op.kind = LocalStoreEvent::Kind::replaceAll;
  op.entries = std::move(entries);
  add(collection, std::move(op));
  return *this;
}

LocalStore::Transaction& LocalStore::Transaction::replaceWith(Refill refill) {
  if (!refill.m_state) throw std::logic_error("the local store refill was already put in place");
  Op op;
  op.kind = LocalStoreEvent::Kind::replaceAll;
  op.refill = std::move(refill.m_state);
  add(*refill.m_collection, std::move(op));
  return *this;
}

std::vector<LocalStore::Op> LocalStore::Transaction::take() {
  if (!m_store) throw std::logic_error("the local store transaction was already committed");
  m_store = nullptr;
  return std::exchange(m_ops, {});
}

namespace {
QCoro::Task<> nothingToWrite() { co_return; }
}  // namespace

QCoro::Task<> LocalStore::Transaction::commit() {
  LocalStore* store = m_store;
  std::vector<Op> ops = take();
  if (ops.empty()) return nothingToWrite();
  auto job = std::make_shared<Job>();
  job->ops = std::move(ops);
  job->work = [](Connection& connection, Job& self) { connection.write(self.ops); };
  return runAsync(store, std::move(job));
}

void LocalStore::Transaction::commitNow() {
  LocalStore* store = m_store;
  std::vector<Op> ops = take();
  if (ops.empty()) return;
  auto job = std::make_shared<Job>();
  job->ops = std::move(ops);
  job->work = [](Connection& connection, Job& self) { connection.write(self.ops); };
  store->runNow(job);
}

QCoro::Task<> LocalStore::readOnWorker(LocalCollection& collection,
                                       std::function<bool(const QString& key, const QByteArray& text)> visit,
                                       std::function<void()> done) {
  if (collection.m_store != this) throw std::invalid_argument("the collection belongs to another local store");
  auto job = std::make_shared<Job>();
  job->work = [name = collection.name(), visit = std::move(visit), done = std::move(done)](Connection& connection,
                                                                                           Job&) {
    connection.scan(name, visit);
    if (done) done();
  };
  return runAsync(this, std::move(job));
}

// ---------------------------------------------------------------------------
// Refill

LocalStore::Refill LocalStore::refill(LocalCollection& collection) {
  if (collection.m_store != this) throw std::invalid_argument("the collection belongs to another local store");
  if (!collection.isKeptInFile()) throw std::invalid_argument("only a collection kept in the file is refilled");
  return Refill(this, &collection);
}

LocalStore::Refill::Refill(LocalStore* store, LocalCollection* collection)
    : m_store(store), m_collection(collection), m_state(std::make_shared<State>()) {
  m_state->name = collection->name();
}

LocalStore::Refill::Refill(Refill&& other) noexcept = default;
LocalStore::Refill& LocalStore::Refill::operator=(Refill&& other) noexcept = default;
LocalStore::Refill::~Refill() = default;

QCoro::Task<> LocalStore::Refill::write(std::function<LocalStoreEncodedEntries()> produce) {
  if (!m_state) throw std::logic_error("the local store refill was already put in place");
  auto job = std::make_shared<Job>();
  job->work = [state = m_state, produce = std::move(produce)](Connection& connection, Job&) {
    const LocalStoreEncodedEntries part = produce();
    connection.writePart(*state, part);
  };
  return runAsync(m_store, std::move(job));
}

// ---------------------------------------------------------------------------
// LocalCollection

LocalCollection::LocalCollection(LocalStore* store, QString name, Entries entries, bool keptInFile)
    : m_store(store), m_name(std::move(name)), m_entries(std::move(entries)), m_keptInFile(keptInFile) {}

LocalCollection::~LocalCollection() = default;

std::optional<QJsonValue> LocalCollection::get(const QString& key) const {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return std::nullopt;
  QByteArray bytes = it->second;
  if (m_keptInFile) {
    try {
      std::optional<QByteArray> stored = m_store->reader().value(tableOf(m_name), key);
      if (!stored) return std::nullopt;  // removed by a write not announced yet
      bytes = std::move(*stored);
    } catch (const LocalStoreException& e) {
      qCWarning(lcLocalStore).noquote() << e.message();
      return std::nullopt;
    }
  }
  bool ok = false;
  QJsonValue value = decodeOrLog(m_name, key, bytes, &ok);
  if (!ok) return std::nullopt;
  return value;
}

bool LocalCollection::containsKey(const QString& key) const { return m_entries.count(key) != 0; }

QStringList LocalCollection::keys() const {
  QStringList out;
  out.reserve(length());
  for (const auto& [k, v] : m_entries) out.append(k);
  return out;
}

void LocalCollection::forEach(const std::function<bool(const QString& key, const QJsonValue& value)>& visit) const {
  bool ok = false;
  if (!m_keptInFile) {
    for (const auto& [key, bytes] : m_entries) {
      const QJsonValue value = decodeOrLog(m_name, key, bytes, &ok);
      if (ok && !visit(key, value)) return;
    }
    return;
  }
  // The file's rows, in its key order (UTF-8 bytes, which is the order of the
  // keys' text for every key without characters beyond U+FFFF); a row whose key
  // memory does not hold yet belongs to a write not announced yet.
  try {
    m_store->reader().scan(tableOf(m_name), [&](const QString& key, const QByteArray& bytes) {
      if (m_entries.count(key) == 0) return true;
      const QJsonValue value = decodeOrLog(m_name, key, bytes, &ok);
      return !ok || visit(key, value);
    });
  } catch (const LocalStoreException& e) {
    qCWarning(lcLocalStore).noquote() << e.message();
  }
}

void LocalCollection::forEachEncoded(
    const std::function<bool(const QString& key, const QByteArray& text)>& visit) const {
  if (!m_keptInFile) {
    for (const auto& [key, bytes] : m_entries) {
      if (!visit(key, bytes)) return;
    }
    return;
  }
  try {
    m_store->reader().scan(tableOf(m_name), [&](const QString& key, const QByteArray& bytes) {
      return m_entries.count(key) == 0 || visit(key, bytes);
    });
  } catch (const LocalStoreException& e) {
    qCWarning(lcLocalStore).noquote() << e.message();
  }
}

LocalStoreEntries LocalCollection::entries() const {
  LocalStoreEntries out;
  out.reserve(m_entries.size());
  forEach([&out](const QString& key, const QJsonValue& value) {
    out.emplace_back(key, value);
    return true;
  });
  return out;
}

QList<QJsonValue> LocalCollection::values() const {
  QList<QJsonValue> out;
  out.reserve(length());
  forEach([&out](const QString&, const QJsonValue& value) {
    out.append(value);
    return true;
  });
  return out;
}

void LocalCollection::putNow(const QString& key, const QJsonValue& value) {
  m_store->transaction().put(*this, key, value).commitNow();
}

void LocalCollection::putAllNow(const LocalStoreEntries& entries) {
  m_store->transaction().putAll(*this, entries).commitNow();
}

void LocalCollection::removeNow(const QString& key) { m_store->transaction().remove(*this, key).commitNow(); }

void LocalCollection::clearNow() { m_store->transaction().clear(*this).commitNow(); }

QCoro::Task<> LocalCollection::put(QString key, QJsonValue value) {
  return m_store->transaction().put(*this, std::move(key), std::move(value)).commit();
}

QCoro::Task<> LocalCollection::putAll(LocalStoreEntries entries) {
  return m_store->transaction().putAll(*this, std::move(entries)).commit();
}

QCoro::Task<> LocalCollection::remove(QString key) {
  return m_store->transaction().remove(*this, std::move(key)).commit();
}

QCoro::Task<> LocalCollection::clear() { return m_store->transaction().clear(*this).commit(); }
