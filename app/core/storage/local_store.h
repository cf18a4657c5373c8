#pragma once

// A local key-value store of named collections, kept in one SQLite file (WAL,
// synchronous=FULL, one table per collection, values as JSON text).
//
// Every collection is loaded into memory when it is opened: get, keys, values,
// length and isEmpty are synchronous and served from memory, keys in ascending
// order (text compared code unit by code unit). Writes go to the file first:
// each put, putAll, remove and clear is one transaction, committed and synced
// before the call returns, and only then applied to memory and announced on the
// collection's change signal (once per write).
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

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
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
  enum class Kind { put, putAll, remove, clear };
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
  LocalCollection(LocalStore* store, QString name, QString table);
  void load();

  LocalStore* m_store;
  QString m_name;
  QString m_table;
  std::map<QString, QJsonValue> m_entries;
};

class LocalStore {
 public:
  // Opens the store file, creating it (and its folder) when missing.
  static std::unique_ptr<LocalStore> open(const QString& filePath);
  ~LocalStore();
  LocalStore(const LocalStore&) = delete;
  LocalStore& operator=(const LocalStore&) = delete;

  [[nodiscard]] const QString& filePath() const { return m_path; }

  // Opens (creating when missing) and loads the named collection; the same
  // object for the store's lifetime. Names are letters, digits and "_".
  LocalCollection& collection(const QString& name);

  // Transactions committed since the store was opened.
  [[nodiscard]] qint64 commitCount() const { return m_commits; }

  // The text form of a stored value, and back (throws LocalStoreException).
  static QByteArray encode(const QJsonValue& value);
  static QJsonValue decode(const QByteArray& text);

 private:
  friend class LocalCollection;
  LocalStore(QString path, sqlite3* db);

  void exec(const char* sql);
  [[noreturn]] void fail(const QString& what) const;
  static int onCommit(void* self);

  QString m_path;
  sqlite3* m_db;
  qint64 m_commits = 0;
  std::map<QString, std::unique_ptr<LocalCollection>> m_collections;
};
