#pragma once

// The image picker of the pages: one image file through the file-open-dialog
// plug-in. None when the user cancelled or no such plug-in is registered.

#include <QCoroTask>
#include <QString>

#include <optional>

class PluginRegistry;

namespace ImageFilePicker {

[[nodiscard]] QCoro::Task<std::optional<QString>> pickImage(PluginRegistry* registry, QString title);

}  // namespace ImageFilePicker
