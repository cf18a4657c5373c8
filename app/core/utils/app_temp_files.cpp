/*
 * Finds or creates a per-user folder under the system temp folder and builds file paths in it.
 * filePath checks the name and then calls folder(), so the folder exists by the time a path is
 * returned, while existingFolder only looks. On Unix an existing entry is accepted only after its
 * type and owner are checked, because other users can create names in a shared temp folder.
 */
#include "core/utils/app_temp_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString AppTempFiles::folderName() {
  QString app = QCoreApplication::applicationName();
  if (app.isEmpty()) app = QStringLiteral("kavori");
#ifdef Q_OS_UNIX
  // The system temp folder is shared between users here: the user id keeps the
  // names apart.
  return app + QStringLiteral("-") + QString::number(::getuid());
#else
  return app;
#endif
}

std::optional<QString> AppTempFiles::existingFolder() {
  const QString path = QDir(QDir::tempPath()).filePath(folderName());
  const QFileInfo info(path);
  // isDir() follows links, so a link to a folder has to be ruled out separately.
  if (!info.isDir() || info.isSymLink()) return std::nullopt;
  return path;
}

QString AppTempFiles::folder() {
  const QString path = QDir(QDir::tempPath()).filePath(folderName());
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(path);
  // EEXIST is the normal case after the first use; the checks below decide whether the entry found
  // is acceptable.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    throw std::runtime_error("cannot create the temporary folder " + path.toStdString());
  }
  struct stat st {};
  // lstat looks at the entry itself, so a link to a folder fails S_ISDIR, where stat would report
  // the link's target.
  if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    throw std::runtime_error("the temporary folder " + path.toStdString() + " is not a private folder");
  }
  // Must come after the check above, since chmod follows links. A mode of 0755 leaves 0055 under
  // the mask and is narrowed to 0700; 0700 leaves 0 and skips the call.
  if ((st.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0) {
    throw std::runtime_error("cannot restrict the temporary folder " + path.toStdString());
  }
#else
  if (!QDir().mkpath(path)) throw std::runtime_error("cannot create the temporary folder " + path.toStdString());
#endif
  return path;
}

QString AppTempFiles::filePath(const QString& fileName) {
  // Both separators are refused on every platform, and a null character because it would end the
  // name early in C file calls.
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
      fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) || fileName.contains(QChar(u'\0'))) {
    throw std::invalid_argument("not a plain file name: " + fileName.toStdString());
  }
  return QDir(folder()).filePath(fileName);
}

const QStringList& AppTempFiles::exportPrefixes() {
  static const QStringList prefixes{QStringLiteral("Invoice_"),           QStringLiteral("Quotation_"),
                                    QStringLiteral("Repairs_Report_"),    QStringLiteral("Financial_Report_"),
                                    QStringLiteral("stock_report_"),      QStringLiteral("products_export_"),
                                    QStringLiteral("scale_plu_products_")};
  return prefixes;
}

bool AppTempFiles::hasExportPrefix(const QString& fileName) {
  for (const QString& p : exportPrefixes()) {
    // The match is case-sensitive: "Invoice_12.pdf" passes, "invoice_12.pdf" does not.
    if (fileName.startsWith(p)) return true;
  }
  return false;
}
