#pragma once

// The secure store's one encrypted file: every entry in one sealed record, so a
// clear needs no listing. The decrypted entries are kept in memory after the first
// read; each change rewrites the whole file.

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class SecureStoreKeySource;

class SecureStoreFile {
 public:
  SecureStoreFile(std::shared_ptr<SecureStoreKeySource> keys, QString path);
  ~SecureStoreFile();

  [[nodiscard]] QString path() const { return m_path; }

  QCoro::Task<std::optional<QString>> read(QString key);
  QCoro::Task<> write(QString key, QString value);
  QCoro::Task<> remove(QString key);
  QCoro::Task<> clear();

 private:
  class Turn;
  QCoro::Task<std::shared_ptr<Turn>> waitForTurn();
  QCoro::Task<> ensureLoaded();
  QCoro::Task<> ensureKey();
  void persist(const QMap<QString, QString>& entries);

  std::shared_ptr<SecureStoreKeySource> m_keys;
  QString m_path;
  QFuture<void> m_tail;  // the last operation in line
  bool m_loaded = false;
  bool m_keyRead = false;
  std::optional<QByteArray> m_key;
  QMap<QString, QString> m_entries;
};
