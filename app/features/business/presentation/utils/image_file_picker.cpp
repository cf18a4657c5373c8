/*
 * Turns the plug-in's callback answer into an awaitable path; a missing registry or dialog logs a
 * warning and ends like a cancel, with none.
 */
#include "features/business/presentation/utils/image_file_picker.h"

#include "core/providers/plugin_call.h"
#include "engine/plugin_registrar.h"
#include "file_open_dialog/file_open_dialog_plugin.h"

#include <QCoroFuture>
#include <QLoggingCategory>

#include <string>

Q_LOGGING_CATEGORY(lcImagePicker, "kavori.business.picker")

QCoro::Task<std::optional<QString>> ImageFilePicker::pickImage(PluginRegistry* registry, QString title) {
  FileOpenDialogApi* dialog = registry ? registry->get<FileOpenDialogApi>() : nullptr;
  if (!dialog) {
    qCWarning(lcImagePicker) << "no file-open dialog is available";
    co_return std::nullopt;
  }
  // The coroutine keeps this copy alive for the lambda's reference across the wait.
  const std::string caption = title.toStdString();
  QFuture<std::optional<std::string>> answer = pluginCall<std::optional<std::string>>(
      [&](FileOpenDialogApi::PickCallback done) { dialog->openImage(caption, std::move(done)); });
  const std::optional<std::string> path = co_await answer;
  // An empty path counts as cancelled too.
  if (!path || path->empty()) co_return std::nullopt;
  co_return QString::fromStdString(*path);
}
