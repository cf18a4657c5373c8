/*
 * Asks the user for a path through the save dialog plugin, waits for the answer without blocking,
 * then writes the bytes there through a QSaveFile. Cancelling yields false, while a missing dialog
 * or a failed write throws.
 */
#include "features/reports/presentation/utils/save_report_file.h"

#include "core/providers/plugin_call.h"
#include "engine/plugin_registrar.h"
#include "file_open_dialog/file_open_dialog_plugin.h"

#include <QCoroFuture>
#include <QSaveFile>

#include <optional>
#include <stdexcept>
#include <string>

QCoro::Task<bool> reports::saveReportFile(PluginRegistry* registry, QByteArray bytes, QString suggestedName) {
  FileOpenDialogApi* dialog = registry ? registry->get<FileOpenDialogApi>() : nullptr;
  if (!dialog) throw std::runtime_error("No file save dialog is available.");
  // The extension is what follows the last dot: "cashSales_20250102_030405.pdf" gives "pdf", and a
  // name without a dot gives an empty one.
  const qsizetype dot = suggestedName.lastIndexOf(QLatin1Char('.'));
  const std::string extension = dot >= 0 ? suggestedName.mid(dot + 1).toStdString() : std::string();
  const std::string title = "Save report";
  const std::string name = suggestedName.toStdString();
  QFuture<std::optional<std::string>> answer = pluginCall<std::optional<std::string>>(
      [&](FileOpenDialogApi::PickCallback done) { dialog->saveFile(title, name, extension, std::move(done)); });
  const std::optional<std::string> path = co_await answer;
  if (!path || path->empty()) co_return false;
  QSaveFile file(QString::fromStdString(*path));
  // The bytes go to a temporary file that replaces the chosen one at commit, so a short write
  // leaves an existing file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw std::runtime_error("Could not write the report file: " + file.errorString().toStdString());
  }
  co_return true;
}
