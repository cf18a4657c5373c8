#pragma once

// A local key-value store of named collections, kept in one SQLite file (WAL,
// synchronous=FULL, one table per collection, values as JSON text).
//
// Every collection is loaded into memory when it is opened: get, keys, values,
// length and isEmpty are synchronous and served from memory, keys in ascending
// order (text compared code unit by code unit). Writes go to the file first:
// each put, putAll, remove and clear is one transaction, committed and synced
// before the call returns, and only then applied to memory and announced on the
// collection's change signal (once per write). Writes that belong together go
// through one LocalStore::Transaction: one commit, then memory and notices.
//
// All SQL runs on the store's own worker thread, on its own connection: the
// awaited writes and openAsync() leave the event loop running while the file is
// written or read, and resume on the application's main thread (where the
// store is used) once the commit is on disk. Writes run in the order they were
// started; memory takes them in the same order. The worker keeps its own copy
// of each collection as committed (sharing the values with memory), so that a
// large putAll reaches memory as a finished map instead of record by record.
// The *Now variants, open() and collection() of a name not loaded yet wait for
// the worker instead (for code without an event loop). A store destroyed while
// a write is awaited still finishes the write, but does not resume its waiter.
//
// A file that cannot be opened, is not a store or is corrupt makes open() throw
// LocalStoreException; the file is never replaced or repaired on its own.
//
// Tests: LocalStore::open(<a path in the test's own folder>).

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class LocalStore;

class LocalStoreException : public std::runtime_error {
 public:
  explicit LocalStoreException(const QString& message);
  [[nodiscard]] QString message() const { return m_message; }

 private:
  QString m_message;
};

// What one write changed. Listeners usually read the collection again.
struct LocalStoreEvent {
  // replaceAll: the collection's whole content was replaced by the keys listed.
  enum class Kind { put, putAll, remove, clear, replaceAll };
  Kind kind = Kind::put;
  QStringList keys;  // the keys written or removed; empty for clear
};

using LocalStoreEntries = std::vector<std::pair<QString, QJsonValue>>;

class LocalCollection : public QObject {
  Q_OBJECT

 public:
  ~LocalCollection() override;

  [[nodiscard]] const QString& name() const { return m_name; }

  // Synchronous reads from memory.
  [[nodiscard]] std::optional<QJsonValue> get(const QString& key) const;
  [[nodiscard]] bool containsKey(const QString& key) const;
  [[nodiscard]] QStringList keys() const;
  [[nodiscard]] QList<QJsonValue> values() const;
  [[nodiscard]] int length() const { return static_cast<int>(m_entries.size()); }
  [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
  [[nodiscard]] bool isNotEmpty() const { return !m_entries.empty(); }
  // The entries in key order, without copying.
  [[nodiscard]] const std::map<QString, QJsonValue>& entries() const { return m_entries; }

  // Writes; each is durable when it completes and throws LocalStoreException
  // when the file could not be written (memory is then unchanged).
  QCoro::Task<> put(QString key, QJsonValue value);
  QCoro::Task<> putAll(LocalStoreEntries entries);
  QCoro::Task<> remove(QString key);
  QCoro::Task<> clear();

  // The same writes, finished on return (for code without an event loop).
  void putNow(const QString& key, const QJsonValue& value);
  void putAllNow(const LocalStoreEntries& entries);
  void removeNow(const QString& key);
  void clearNow();

 signals:
  void changed(const LocalStoreEvent& event);

 private:
  friend class LocalStore;
  LocalCollection(LocalStore* store, QString name, std::map<QString, QJsonValue> entries);

  LocalStore* m_store;
  QString m_name;
  std::map<QString, QJsonValue> m_entries;
};

class LocalStore {
 public:
  class Transaction;

  // What a connection of the store reports about its own settings.
  struct ConnectionSettings {
    int synchronous = -1;  // PRAGMA synchronous: 2 is FULL
    QString journalMode;   // PRAGMA journal_mode, lower case
  };

  // Opens the store file, creating it (and its folder) when missing; waits
  // for the worker.
  static std::unique_ptr<LocalStore> open(const QString& filePath);
  // The same, and loads the named collections, all off the calling thread.
  static QCoro::Task<std::unique_ptr<LocalStore>> openAsync(QString filePath, QStringList collections);
  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  [[nodiscard]] const QString& filePath() const { return m_path; }

  // Opens (creating when missing) and loads the named collection; the same
  // object for the store's lifetime. Names are letters, digits and "_".
  LocalCollection& collection(const QString& name);

  // A unit of work over any collections of this store.
  [[nodiscard]] Transaction transaction();

  // Transactions committed since the store was opened.
  [[nodiscard]] qint64 commitCount() const { return m_commits.load(); }

  // The settings of every connection the store writes through, read from the
  // connections themselves.
  [[nodiscard]] std::vector<ConnectionSettings> connectionSettings();

  // The text form of a stored value, and back (throws LocalStoreException).
  static QByteArray encode(const QJsonValue& value);
  static QJsonValue decode(const QByteArray& text);

 private:
  friend class LocalCollection;
  struct Op;
  struct Job;
  struct JobAwaiter;
  class Connection;
  class Worker;

  explicit LocalStore(QString path);

  LocalCollection& addCollection(const QString& name, std::map<QString, QJsonValue> entries);
  void submit(const std::shared_ptr<Job>& job);
  void runNow(const std::shared_ptr<Job>& job);
  static QCoro::Task<> runAsync(LocalStore* store, std::shared_ptr<Job> job);
  void drain(bool resumeLater);
  void applyCommitted(Job& job);

  QString m_path;
  std::atomic<qint64> m_commits{0};
  std::shared_ptr<LocalStore*> m_self;  // cleared on destruction; posted work checks it
  std::unique_ptr<Worker> m_worker;
  std::deque<std::shared_ptr<Job>> m_pending;  // started writes, in order, not yet in memory
  std::map<QString, std::unique_ptr<LocalCollection>> m_collections;
};

// Writes to several collections of one store that reach the file in one
// commit, or not at all. Nothing is written before commit(); a transaction
// dropped without commit leaves file and memory as they were, and a commit
// that fails rolls every write of it back. Memory and the change notices
// (one per write, in order) follow only after the commit is on disk. Reads
// inside a transaction see the collections as committed.
class LocalStore::Transaction {
 public:
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&& other) noexcept;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Transaction& put(LocalCollection& collection, QString key, QJsonValue value);
  Transaction& putAll(LocalCollection& collection, LocalStoreEntries entries);
  Transaction& remove(LocalCollection& collection, QString key);
  Transaction& clear(LocalCollection& collection);
  // The collection's content becomes exactly these entries: one write, one
  // change notice (kind replaceAll); a failed commit keeps the old content.
  Transaction& replaceAll(LocalCollection& collection, LocalStoreEntries entries);

  // Durable when it completes; throws LocalStoreException when the file could
  // not be written (nothing of the transaction is then in file or memory).
  [[nodiscard]] QCoro::Task<> commit();
  void commitNow();

  [[nodiscard]] bool isEmpty() const;

 private:
  friend class LocalStore;
  explicit Transaction(LocalStore* store);
  void add(LocalCollection& collection, Op op);
  std::vector<Op> take();

  LocalStore* m_store;
  std::vector<Op> m_ops;
};
