#pragma once

// Saves an exported report where the user chooses: the system's save dialog
// ("Save report", the suggested name, one file type of the name's extension),
// then all the bytes written to the chosen path (a file there is replaced) and
// flushed to disk.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class PluginRegistry;

namespace reports {

// True once written; false when the user cancelled the dialog. A file that
// cannot be written, or no save dialog at all, throws std::runtime_error.
QCoro::Task<bool> saveReportFile(PluginRegistry* registry, QByteArray bytes, QString suggestedName);

}  // namespace reports
