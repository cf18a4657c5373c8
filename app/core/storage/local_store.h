#pragma once

// A local key-value store of named collections, kept in one SQLite file (WAL,
// synchronous=FULL, one table per collection, values as JSON text).
//
// Every collection's keys are loaded into memory when it is opened; its values
// are held as their encoded text and decoded on each read, or, for a collection
// kept in the file (a large one: the catalogue), not held at all and read by key
// from the file. get, keys, values, length and isEmpty are synchronous, keys in
// ascending order (text compared code unit by code unit). Writes go to the file
// first: each put, putAll, remove and clear is one transaction, committed and
// synced before the call returns, and only then applied to memory and announced
// on the collection's change signal (once per write, with the values written).
// Writes that belong together go through one LocalStore::Transaction: one
// commit, then memory and notices. A collection kept in the file reads its
// values from the file as committed: between a commit and its notice (while the
// event loop has not taken the finished write yet) it may show the new value of
// a key a moment early; its keys follow the notices like any other collection.
//
// All writing runs on the store's own worker thread, on its own connection: the
// awaited writes and the opening leave the event loop running while the file is
// written or read, and resume on the application's main thread (where the store
// is used) once the commit is on disk. Writes run in the order they were
// started; memory takes them in the same order. The worker keeps its own copy
// of each in-memory collection as committed (sharing the encoded values with
// memory), so that a large putAll reaches memory as a finished map instead of
// record by record. Reads of a collection kept in the file go through a second,
// read-only connection of the main thread. The *Now variants, open(),
// waitUntilOpen() and collection() of a name not loaded yet wait for the worker
// instead (for code without an event loop). A store destroyed while a write is
// awaited still finishes the write, but does not resume its waiter.
//
// A file that cannot be opened, is not a store or is corrupt makes open() throw
// LocalStoreException; the file is never replaced or repaired on its own.
//
// Tests: LocalStore::open(<a path in the test's own folder>).

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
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

using LocalStoreEntries = std::vector<std::pair<QString, QJsonValue>>;
// Keys with their values already in stored form (as LocalStore::encode writes them).
using LocalStoreEncodedEntries = std::vector<std::pair<QString, QByteArray>>;

// What one write changed. Listeners read the values written here, or the
// collection again.
struct LocalStoreEvent {
  // replaceAll: the collection's whole content was replaced by the keys listed.
  enum class Kind { put, putAll, remove, clear, replaceAll };
  Kind kind = Kind::put;
  QStringList keys;  // the keys written or removed; empty for clear
  // put, putAll and replaceAll: the entries written, in key order (of two equal
  // keys the later, which the collection keeps, comes last); valid only while
  // the notice is delivered. None for remove and clear, and for a replaceAll
  // that put a refill in place (LocalStore::Refill: the values stay in the file).
  const LocalStoreEntries* values = nullptr;
};

// Which collections a store loads when it opens, and how.
struct LocalStoreLayout {
  LocalStoreLayout() = default;  // not an aggregate: it is passed to coroutines
  QStringList collections;       // opened and loaded with the store
  QStringList keptInFile;        // of those, the ones whose values stay in the file
  // Run on the worker before the file is opened (tests: an opening held back).
  std::function<void()> beforeOpen;
};

class LocalCollection : public QObject {
  Q_OBJECT

 public:
  ~LocalCollection() override;

  [[nodiscard]] const QString& name() const { return m_name; }

  // Synchronous reads: keys from memory, values decoded from memory or read
  // from the file (a collection kept in the file). A stored value that cannot
  // be decoded any more reads as absent (and is logged).
  [[nodiscard]] std::optional<QJsonValue> get(const QString& key) const;
  [[nodiscard]] bool containsKey(const QString& key) const;
  [[nodiscard]] QStringList keys() const;
  [[nodiscard]] QList<QJsonValue> values() const;
  [[nodiscard]] int length() const { return static_cast<int>(m_entries.size()); }
  [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
  [[nodiscard]] bool isNotEmpty() const { return !m_entries.empty(); }
  // The entries in key order, decoded (a copy: for small collections).
  [[nodiscard]] LocalStoreEntries entries() const;
  // Each entry in key order, decoded one at a time and none of them kept, until
  // `visit` answers false.
  void forEach(const std::function<bool(const QString& key, const QJsonValue& value)>& visit) const;
  // The same with each entry's stored text, undecoded (valid during the call only).
  void forEachEncoded(const std::function<bool(const QString& key, const QByteArray& text)>& visit) const;
  // True when the values stay in the file and are read by key.
  [[nodiscard]] bool isKeptInFile() const { return m_keptInFile; }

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
  // Encoded values by key; null bytes for a collection kept in the file.
  using Entries = std::map<QString, QByteArray>;
  LocalCollection(LocalStore* store, QString name, Entries entries, bool keptInFile);

  LocalStore* m_store;
  QString m_name;
  Entries m_entries;
  bool m_keptInFile = false;
};

class LocalStore {
 public:
  class Transaction;
  class Refill;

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
  // Returns at once; the worker opens the file and loads the layout's
  // collections meanwhile. opened() awaits that, waitUntilOpen() waits for it;
  // both throw the opening's LocalStoreException. collection() of a name of the
  // layout waits for the opening too.
  static std::unique_ptr<LocalStore> openInBackground(QString filePath, LocalStoreLayout layout);
  [[nodiscard]] bool isOpen() const { return m_openState == OpenState::open; }
  [[nodiscard]] QCoro::Task<> opened();
  void waitUntilOpen();
  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  [[nodiscard]] const QString& filePath() const { return m_path; }

  // Opens (creating when missing) and loads the named collection; the same
  // object for the store's lifetime. Names are letters, digits and "_".
  LocalCollection& collection(const QString& name);
  // The same, its values kept in the file when `keptInFile` (on its first opening).
  LocalCollection& collection(const QString& name, bool keptInFile);

  // A unit of work over any collections of this store.
  [[nodiscard]] Transaction transaction();
  // A whole new content for a collection kept in the file, written in parts
  // (see Refill). One refill of a collection at a time.
  [[nodiscard]] Refill refill(LocalCollection& collection);
  // Every stored entry of the collection, in key order and undecoded, handed to
  // `visit` on the store's worker (after the writes started before), until it
  // answers false; then `done` runs there too. For work that reads a large
  // collection whole away from the event loop; what it learns may already be
  // older than memory when it ends.
  [[nodiscard]] QCoro::Task<> readOnWorker(LocalCollection& collection,
                                           std::function<bool(const QString& key, const QByteArray& text)> visit,
                                           std::function<void()> done = {});

  // Transactions committed since the store was opened.
  [[nodiscard]] qint64 commitCount() const { return m_commits.load(); }

  // The settings of every connection the store writes through, read from the
  // connections themselves.
  [[nodiscard]] std::vector<ConnectionSettings> connectionSettings();

  // The text form of a stored value, and back (throws LocalStoreException).
  static QByteArray encode(const QJsonValue& value);
  static QJsonValue decode(const QByteArray& text);
  // Only the members of these names of a stored object, as decode() would read
  // them, found without decoding the rest: a cheap read of a few fields of a
  // large record. None for a value that is no object; throws
  // LocalStoreException for damaged text.
  static std::optional<QJsonObject> decodeMembers(const QByteArray& text, const QList<QByteArray>& names);

 private:
  friend class LocalCollection;
  struct Op;
  struct Job;
  struct JobAwaiter;
  struct OpenAwaiter;
  class Connection;
  class Reader;
  class Worker;
  enum class OpenState { opening, open, failed };

  explicit LocalStore(QString path);

  LocalCollection& addCollection(const QString& name, LocalCollection::Entries entries, bool keptInFile);
  Reader& reader() const;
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
  OpenState m_openState = OpenState::open;
  std::shared_ptr<Job> m_opening;  // the background opening, until it is taken
  std::exception_ptr m_openError;
  std::vector<std::coroutine_handle<>> m_openWaiters;
  mutable std::unique_ptr<Reader> m_reader;  // opened at the first read from the file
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
  // The collection's content becomes what the refill's parts wrote: one change
  // notice (kind replaceAll, every key, no values); a failed commit keeps the
  // old content and the parts. The refill's collection, and its only write here.
  Transaction& replaceWith(Refill refill);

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

// A collection's whole new content, written part by part away from the event
// loop while the collection keeps its old content for readers, writers and
// notices: each write() is one transaction of its own into a table beside the
// collection's (synced lazily: until the content is put in place, a crash
// loses only a refill). Transaction::replaceWith puts the content in place in
// one commit, without the values passing through memory. A refill dropped, or
// one whose part failed, leaves the collection as it was; its parts are
// cleared by the collection's next refill.
class LocalStore::Refill {
 public:
  Refill(Refill&& other) noexcept;
  Refill& operator=(Refill&& other) noexcept;
  Refill(const Refill&) = delete;
  Refill& operator=(const Refill&) = delete;
  ~Refill();

  // Runs `produce` on the store's worker and adds the entries it gives to the
  // new content, in one write (a key given again replaces the earlier value).
  // Throws what `produce` throws, or LocalStoreException when the file could
  // not be written; the parts written before stay.
  [[nodiscard]] QCoro::Task<> write(std::function<LocalStoreEncodedEntries()> produce);

  struct State;  // the worker's side (local_store.cpp)

 private:
  friend class LocalStore;
  Refill(LocalStore* store, LocalCollection* collection);

  LocalStore* m_store = nullptr;
  LocalCollection* m_collection = nullptr;
  std::shared_ptr<State> m_state;
};
