#include "core/utils/record_fields.h"

#include <QHash>
#include <QMutex>

QString recordFieldKey(const char* key) {
  // The tables are made once each, so the spellings are few; they are kept
  // (never freed) for as long as the program runs.
  static QMutex lock;
  static auto* const held = new QHash<QByteArray, QString>();
  const QMutexLocker locker(&lock);
  const QByteArray spelling(key);
  auto at = held->find(spelling);
  if (at == held->end()) at = held->insert(spelling, QString::fromLatin1(spelling));
  return QString::fromRawData(at->constData(), at->size());
}
