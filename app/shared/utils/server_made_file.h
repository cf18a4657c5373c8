#pragma once

// A file the back end made (the catalogue workbook, the scale PLU sheet, the
// stock report CSV), handed on as the pages that fetch them do it: the bytes go
// to the app's own temporary folder (AppTempFiles: owner-only, wiped at sign
// out), then the file opens in its default program through the URL launching
// plug-in, or goes to the share sheet when nothing opened it (or at once, when
// asked to share).
//
// Nothing here touches a page or shows a toast: the container outlives every
// page, so a page closed while its file was on the way still gets the file saved
// and opened; the page reports the outcome only while it is shown.

#include "sharing/sharing_plugin.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class ProviderContainer;

namespace ServerMadeFile {

enum class HandOn {
  open,   // the default program; the share sheet when it does not report success
  share,  // the share sheet only
};

// The stages a page's status line follows.
enum class Stage { saving, opening };

struct Delivery {
  QByteArray bytes;
  // One path component starting with one of AppTempFiles::exportPrefixes().
  QString fileName;
  // The share sheet's subject.
  QString subject;
  // Where the share sheet points (ShareCalls::anchorOf of the page, taken before
  // the download ends); 0, 0, 10, 10 when there is none.
  SharingApi::Anchor anchor;
  HandOn handOn = HandOn::open;
};

struct Outcome {
  QString path;
  // The default program took the file.
  bool opened = false;
  // The share sheet's answer, when the file went there (shared, cancelled, or
  // the desktop's saved copy).
  std::optional<SharingApi::Result> shared;
};

// The file URL the launcher is given for a saved file.
[[nodiscard]] QString fileUrl(const QString& path);

// Saves and hands on the file. `stage`, when set, is told before each stage.
// Throws std::exception: a file that cannot be written, no share sheet on this
// device, the share sheet's failure (its detail, else "The file could not be
// shared.").
QCoro::Task<Outcome> deliver(ProviderContainer& container, Delivery delivery,
                             std::function<void(Stage)> stage = nullptr);

// A failure's text form as the export pages show it: the back-end client's
// failures (AppException and its kinds) their message alone, any other failure
// "Exception: " followed by its message.
[[nodiscard]] QString failureText(const std::exception& failure);
[[nodiscard]] QString failureText(const std::exception_ptr& failure);

}  // namespace ServerMadeFile
