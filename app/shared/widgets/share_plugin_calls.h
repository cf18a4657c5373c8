#pragma once

// The calls of the sharing and printing plug-ins as tasks, for the screens that
// print a PDF or share a file or a text (the document share actions, the list
// reports): each plug-in call completes once, through its callback.

#include "printing/printing_plugin.h"
#include "sharing/sharing_plugin.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class ProviderContainer;
class QWidget;

namespace SharePluginCalls {

// The element's rectangle on the screen, the share sheet's origin; a 10 × 10
// rectangle at the screen's top-left corner when it has none (hidden, empty).
[[nodiscard]] SharingApi::Anchor originOf(const QWidget* element);
// The sharing plug-in; throws std::runtime_error when the device has none.
[[nodiscard]] SharingApi* sharingOf(ProviderContainer& container);

QCoro::Task<SharingApi::Result> shareText(SharingApi* api, QString text, QString subject, SharingApi::Anchor anchor);
QCoro::Task<SharingApi::Result> shareFile(SharingApi* api, QString path, QString subject, SharingApi::Anchor anchor);
QCoro::Task<bool> chatAppInstalled(SharingApi* api, SharingApi::ChatApp app);
QCoro::Task<SharingApi::Result> shareFileToChat(SharingApi* api, SharingApi::ChatApp app, QString path, QString phone,
                                                QString text);
// Opens the print dialog with the bytes under the job name; true when printed.
QCoro::Task<bool> printPdf(PrintingApi* api, QByteArray pdf, QString jobName);
// The same through the container's printing plug-in; throws std::runtime_error
// when the device has none.
QCoro::Task<bool> printPdf(ProviderContainer& container, QByteArray pdf, QString jobName);

// What a share's outcome tells the user: a failure is thrown to the action's
// own message; the desktop's clipboard and saved-file outcomes are named.
void reportShare(const SharingApi::Result& result);

// Writes the bytes to the file of that name in the app's own temporary folder,
// replacing one of the same name; its path. Throws std::runtime_error when it
// cannot be written.
QString writeTempFile(const QString& fileName, const QByteArray& bytes);

}  // namespace SharePluginCalls
