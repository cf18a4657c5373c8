/*
 * Builds the test folders on one process-wide root, which setRoot must store before makeDir
 * resolves names against it.
 */
#include "support/test_env.h"

#include <QDir>
#include <QFile>

namespace testenv {

namespace {
QString g_root;
}

void setRoot(const QString& path) { g_root = path; }

QString root() { return g_root; }

QString makeDir(const QString& name) {
  const QString path = QDir(g_root).filePath(name);
  // Deletes what an earlier call with the same name left, so the folder returned starts empty.
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path;
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString buildDir() { return QStringLiteral(KAVORI_BUILD_DIR); }

QString artifactsDir() {
  const QString path = buildDir() + QStringLiteral("/test-artifacts");
  QDir().mkpath(path);
  return path;
}

}  // namespace testenv
