/*
 * Makes 24-digit hexadecimal ids from the clock, random bytes and a counter shared by the whole
 * process, and checks texts for that form.
 */
#include "core/utils/object_id_helper.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Returns a reference, so generate and setCounterForTesting work on one value, which starts at a
// random point. Nothing locks it, so calls must not overlap between threads.
quint32& counter() {
  static quint32 value = QRandomGenerator::global()->bounded(ObjectIdHelper::kCounterModulus);
  return value;
}

}  // namespace

QString ObjectIdHelper::generate() {
  const qint64 seconds = QDateTime::currentSecsSinceEpoch();
  QString id = QStringLiteral("%1").arg(static_cast<qulonglong>(seconds), 8, 16, QLatin1Char('0'));
  for (int i = 0; i < 5; ++i) {
    id += QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(256u), 2, 16, QLatin1Char('0'));
  }
  // Advanced before use: after setting 16777214 the next id ends in "000000".
  counter() = (counter() + 1) % kCounterModulus;
  id += QStringLiteral("%1").arg(counter(), 6, 16, QLatin1Char('0'));
  return id.toLower();
}

// Upper-case digits pass too, though generate writes lower case.
bool ObjectIdHelper::isValid(const std::optional<QString>& text) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{24}")));
  return text.has_value() && pattern.match(*text).hasMatch();
}

void ObjectIdHelper::setCounterForTesting(quint32 value) { counter() = value % kCounterModulus; }
