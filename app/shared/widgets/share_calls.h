#pragma once

// The sharing and printing plug-ins' calls, awaited, and the server-made file
// routine: files the app hands on (a document's PDF, a report the back end
// made) are written to the app's own temporary folder and then shared or
// printed through these. The document share actions and the report exports
// use them alike.

#include "printing/printing_plugin.h"
#include "sharing/sharing_plugin.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

class ProviderContainer;
class QWidget;

namespace ShareCalls {

// Where a share sheet points: the element's rectangle on screen; 10 × 10 at the
// top left when it is not shown.
[[nodiscard]] SharingApi::Anchor anchorOf(const QWidget* element);
// The plug-ins; a missing one throws ("Sharing is not available on this
// device.", "Printing is not available on this device.").
[[nodiscard]] SharingApi* sharing(ProviderContainer& container);
[[nodiscard]] PrintingApi* printing(ProviderContainer& container);

QCoro::Task<SharingApi::Result> shareText(SharingApi* api, QString text, QString subject, SharingApi::Anchor anchor);
QCoro::Task<SharingApi::Result> shareFile(SharingApi* api, QString path, QString subject, SharingApi::Anchor anchor);
QCoro::Task<bool> chatAppInstalled(SharingApi* api, SharingApi::ChatApp app);
QCoro::Task<SharingApi::Result> shareFileToChat(SharingApi* api, SharingApi::ChatApp app, QString path, QString phone,
                                                QString text);
// The print dialog for the PDF unchanged; true when it was printed.
QCoro::Task<bool> printPdf(PrintingApi* api, QByteArray pdf, QString jobName);

// What a share's outcome tells the user: a failure is thrown (its detail, else
// "The document could not be shared."); the desktop's clipboard and saved-file
// outcomes are named in a toast.
void reportShare(const SharingApi::Result& result);

// The server-made file routine's first step: the bytes written to the app's
// temporary folder under the name (AppTempFiles), a file of that name there
// before removed, the file flushed; its path. Throws when it cannot be written.
QString saveFile(const QByteArray& bytes, const QString& fileName);

}  // namespace ShareCalls
