#pragma once

// The application's own folder under the system temp folder, for export and
// share files. It is created owner-only (0700 on POSIX) at first use; files go
// directly in it, named with one of exportPrefixes(), so that the sign-out wipe
// removes exactly them and nothing of other programs.

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct AppTempFiles {
  // The folder, created when missing. Throws std::runtime_error when it cannot
  // be created or is not a private folder of this user (a link, another owner).
  static QString folder();
  // The folder when it exists (never creates it).
  static std::optional<QString> existingFolder();

  // A path in the folder for a file name of one path component (no separators,
  // not "." or ".."). Throws std::invalid_argument for any other name.
  static QString filePath(const QString& fileName);

  // The name prefixes of the files the application writes there.
  static const QStringList& exportPrefixes();
  static bool hasExportPrefix(const QString& fileName);

  // The folder's name under the system temp folder.
  static QString folderName();
};
