/*
 * Keeps one process-wide table from key to font family and a count of additions, both behind one
 * mutex that the public methods hold for their whole body.
 */
#include "shared/utils/pdf/pdf_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace pdf {

namespace {

QMutex& mutex() {
  static QMutex m;
  return m;
}

QHash<QString, QString>& families() {
  static QHash<QString, QString> h;
  return h;
}

int& count() {
  static int n = 0;
  return n;
}

}  // namespace

QString PdfFonts::registerFont(const QString& key, const QByteArray& bytes) {
  QMutexLocker lock(&mutex());
  if (auto it = families().constFind(key); it != families().constEnd()) return *it;
  if (bytes.isEmpty()) return {};
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  if (id < 0) return {};
  ++count();
  const QStringList names = QFontDatabase::applicationFontFamilies(id);
  const QString family = names.isEmpty() ? QString() : names.front();
  // Empty or refused bytes return before this line, so their key can be tried again. A font that
  // names no family is stored as an empty string and is not added twice.
  families().insert(key, family);
  return family;
}

QString PdfFonts::familyOf(const QString& key) {
  QMutexLocker lock(&mutex());
  return families().value(key);
}

int PdfFonts::registrations() {
  QMutexLocker lock(&mutex());
  return count();
}

}  // namespace pdf
