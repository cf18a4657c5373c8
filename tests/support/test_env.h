#pragma once

#include <QByteArray>
#include <QString>

namespace testenv {

// Root of this test process's private folder tree (HOME, XDG folders, TMPDIR all live below it).
QString root();

// A fresh empty folder below root().
QString makeDir(const QString& name);

// The bytes of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

// The build folder (programs under bin/, helper programs under tests/).
QString buildDir();

// Folder where tests put screenshots and other files worth looking at after a run.
QString artifactsDir();

}  // namespace testenv
