/*
 * Turns a document into a printed PDF, a shared file or a shared link, with each action written as
 * a coroutine that the page may outlive or not. The actions are static and take a QPointer,
 * because the core is deleted with its page and a member coroutine would be left with a dangling
 * `this`. A usual run goes from the sheet to one action, which reads the source, waits for dialogs
 * and back-end work, and hands the result to the plug-ins through ShareCalls. ShareWording builds
 * the texts on the way, and failures derived from std::exception end as an error toast.
 */
#include "shared/widgets/document_share_core.h"

#include "core/errors/error_text.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/utils/app_temp_files.h"
#include "core/utils/app_toast.h"
#include "core/utils/url_launcher.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/panel_parts.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "printing/printing_plugin.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/loading_dialog.h"
#include "shared/widgets/phone_input_dialog.h"
#include "shared/widgets/share_calls.h"
#include "sharing/sharing_plugin.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <memory>
#include <stdexcept>

#ifndef KAVORI_CHAT_LINK_ADDRESS
// The value must be a plain string literal, since chatAddress passes it to QStringLiteral.
#define KAVORI_CHAT_LINK_ADDRESS "https://wa.me"
#endif

Q_LOGGING_CATEGORY(lcDocumentShare, "kavori.shared.share")

namespace {

using namespace std::chrono_literals;

}  // namespace

ShareWording::ShareWording(QString w, QString prefix) : word(std::move(w)), filePrefix(std::move(prefix)) {}

QString ShareWording::draftTitle() const { return QStringLiteral("Draft ") + word; }

QString ShareWording::notSavedToShare() const {
  return QStringLiteral("Please save this ") + word.toLower() + QStringLiteral(" as a draft first to share!");
}

QString ShareWording::notSavedToExport() const {
  return QStringLiteral("Please save this ") + word.toLower() + QStringLiteral(" as a draft first to export PDF!");
}

// Works on a copy, so the caller's number stays as it is. "INV/0001-A" with prefix "Invoice_"
// gives "Invoice_INV_0001_A.pdf"; an empty number gives "Invoice_.pdf". Different numbers can meet
// in one name: "A/1" and "A-1" both become "A_1".
QString ShareWording::fileName(const QString& number) const {
  QString safe = number;
  for (QChar& c : safe) {
    // The ranges are spelled out because QChar's own letter test also accepts letters outside
    // ASCII; here "é" turns into "_".
    const bool letterOrDigit = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                               (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    if (!letterOrDigit) c = QLatin1Char('_');
  }
  return filePrefix + safe + QStringLiteral(".pdf");
}

// Milder than fileName: "INV/0001-A" gives "Invoice_INV_0001-A", with the hyphen kept and no
// extension. The temporary QString is there because replace edits in place.
QString ShareWording::printJobName(const QString& number) const {
  return filePrefix + QString(number).replace(QLatin1Char('/'), QLatin1Char('_'));
}

QString ShareWording::subject(const QString& number) const { return word + QLatin1Char(' ') + number; }

QString ShareWording::shareMessage(const QString& customerName, const QString& link) const {
  return QStringLiteral("Dear ") + customerName + QStringLiteral(",\n\nTap to view your ") + word +
         QStringLiteral(": ") + link + QStringLiteral("\n\nThank you for your business!");
}

QString ShareWording::chatText(const QString& number, const QString& businessName) const {
  return word + QLatin1Char(' ') + number + QStringLiteral(" from ") + businessName;
}

// The page becomes the QObject parent, so closing it destroys this object and clears the QPointers
// that the running actions test. The container, source and loading dialog are held by reference
// and not owned.
DocumentShareCore::DocumentShareCore(ProviderContainer& container, ShareWording wording, DocumentShareSource& source,
                                     LoadingDialog& loadingDialog, QWidget* page)
    : QObject(page),
      m_container(container),
      m_wording(std::move(wording)),
      m_source(source),
      m_loading(loadingDialog) {}

QWidget* DocumentShareCore::page() const { return qobject_cast<QWidget*>(parent()); }

// False as well when no sharing plug-in is registered. The answer decides whether the sheet gets
// its entry for sending the PDF to the chat app.
bool DocumentShareCore::offersPdfToChat() const {
  auto* api = m_container.read(pluginRegistryProvider).get<SharingApi>();
  return api && api->offersDirectFileShare();
}

// "+1 555-0100" becomes "15550100". Other signs, such as brackets, stay in and are left to the
// percent-encoding in chatAddress.
QString DocumentShareCore::chatDigits(const QString& number) {
  QString digits = number;
  digits.remove(QLatin1Char('+')).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
  return digits;
}

// Trailing slashes of the host are cut first, so a build setting that ends in "/" does not give a
// double one. Digits "15550100" and a message starting "Dear Ann," give the host, then
// "/15550100?text=Dear%20Ann%2C". Percent-encoded text is pure ASCII, so fromLatin1 loses nothing.
QString DocumentShareCore::chatAddress(const QString& digits, const QString& message) {
  QString host = QStringLiteral(KAVORI_CHAT_LINK_ADDRESS);
  while (host.endsWith(QLatin1Char('/'))) host.chop(1);
  return host + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(digits)) + QStringLiteral("?text=") +
         QString::fromLatin1(QUrl::toPercentEncoding(message));
}

// Tests only for emptiness, so a chat number made of blanks still wins over the phone. With
// neither set, the result is empty and the user has to type a number.
QString DocumentShareCore::proposedNumber(const ShareDocument& d) {
  if (!d.whatsAppNumber.isEmpty()) return d.whatsAppNumber;
  if (!d.phone.isEmpty()) return d.phone;
  return QString();
}

QCoro::Task<> DocumentShareCore::showActionsBottomSheet(QPointer<DocumentShareCore> self) {
  if (!self) co_return;
  QPointer<QWidget> page = self->page();
  const ShareDocument document = self->m_source.workingDocument();
  const QString subtitle = document.number.isEmpty() ? self->m_wording.draftTitle() : document.number;
  auto* sheet = new ExportActionsBottomSheet(subtitle, self->offersPdfToChat(), PanelParts::isDark(page));
  OverlayOptions options;
  options.title = QStringLiteral("Export & Share");
  const std::optional<ExportAction> chosen = co_await OverlayHost::showBottomSheet<ExportAction>(page, sheet, options);
  // No value means the sheet closed without a choice, which ends the flow without a message.
  if (!self || !chosen) co_return;
  // The action is awaited here, so this task finishes when the chosen action does. Each action
  // reads the document again instead of using the copy taken for the subtitle.
  switch (*chosen) {
    case ExportAction::exportPdf:
      co_await exportPdf(self);
      break;
    case ExportAction::pdfToChat:
      co_await shareOfflinePdf(self, ShareMode::whatsapp);
      break;
    case ExportAction::pdfToOtherApps:
      co_await shareOfflinePdf(self, ShareMode::other);
      break;
    case ExportAction::linkToChat:
      co_await sharePublicLink(self, ShareMode::whatsapp);
      break;
    case ExportAction::linkToOtherApps:
      co_await sharePublicLink(self, ShareMode::other);
      break;
  }
}

// Asks the source for the link, wraps it in the customer message and sends that text either to the
// share sheet or to a chat with the entered number. The link is requested by document id, hence
// the saved check before anything else.
QCoro::Task<> DocumentShareCore::sharePublicLink(QPointer<DocumentShareCore> self, ShareMode mode) {
  if (!self) co_return;
  if (!self->m_source.isSaved()) {
    AppToast::showWarning(self->m_wording.notSavedToShare());
    co_return;
  }
  const ShareDocument document = self->m_source.workingDocument();
  if (!self->m_source.business()) {
    AppToast::showError(QStringLiteral("Error: No active business profile loaded."));
    co_return;
  }
  AppToast::show(QStringLiteral("Generating public share link..."));
  // Taken now, while the page surely exists, and kept for the share calls that come after the
  // waits.
  const SharingApi::Anchor anchor = ShareCalls::anchorOf(self->page());
  try {
    QCoro::Task<QString> request = self->m_source.shareLink(document.id);
    const QString link = co_await std::move(request);
    if (!self) co_return;
    AppToast::dismiss();
    const QString message = self->m_wording.shareMessage(document.customerName, link);
    if (mode == ShareMode::other) {
      SharingApi* api = ShareCalls::sharing(self->m_container);
      const SharingApi::Result result = co_await ShareCalls::shareText(api, message, QString(), anchor);
      if (self) ShareCalls::reportShare(result);
      co_return;
    }
    const QString proposed = proposedNumber(document);
    const std::optional<QString> number = co_await showPhoneInputDialog(self->page(), document.customerName, proposed);
    // A cancelled dialog and an empty number both end the action without a message.
    if (!self || !number || number->isEmpty()) co_return;
    const QString address = chatAddress(chatDigits(*number), message);
    // A successful launch finishes the job; otherwise the same message falls through to the
    // general text share below.
    if (UrlLauncher::launch(self->m_container, address)) co_return;
    SharingApi* api = ShareCalls::sharing(self->m_container);
    const SharingApi::Result result = co_await ShareCalls::shareText(api, message, QString(), anchor);
    if (self) ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    // With the page gone there is nobody to tell, so the error is dropped.
    if (!self) co_return;
    AppToast::dismiss();
    AppToast::showError(QStringLiteral("Failed to share: ") + ErrorText::userMessage(e));
  }
}

// Has no isSaved check, unlike the other two actions: the PDF is built from the working document,
// so an unsaved draft can be sent too. The steps are page size, layout, file, then share sheet or
// chat. File name, subject and chat text use the number read here, before the size dialog opens.
QCoro::Task<> DocumentShareCore::shareOfflinePdf(QPointer<DocumentShareCore> self, ShareMode mode) {
  if (!self) co_return;
  const ShareDocument document = self->m_source.workingDocument();
  const std::optional<ShareBusiness> business = self->m_source.business();
  if (!business) {
    AppToast::showError(QStringLiteral("Error: No active business profile loaded."));
    co_return;
  }
  const SharingApi::Anchor anchor = ShareCalls::anchorOf(self->page());
  const std::optional<QString> size = co_await showPdfPageSizeDialog(self->page(), business->pageSize);
  if (!self || !size) co_return;
  self->m_loading.show(self->page());
  // Returns to the event loop, so the loading dialog can be drawn before the layout starts.
  // Together with the 500 ms pause after saving, a share takes at least 750 ms plus the layout
  // time once the size is chosen.
  co_await QCoro::sleepFor(250ms);
  if (!self) co_return;
  try {
    QCoro::Task<QByteArray> layout = self->m_source.buildPdf(*size);
    const QByteArray bytes = co_await std::move(layout);
    if (!self) co_return;
    self->m_loading.dismiss();
    const QString name = self->m_wording.fileName(document.number);
    AppToast::dismiss();
    const QString path = ShareCalls::saveFile(bytes, name);
    co_await QCoro::sleepFor(500ms);
    if (!self) co_return;
    const QString subject = self->m_wording.subject(document.number);
    if (mode == ShareMode::other) {
      SharingApi* api = ShareCalls::sharing(self->m_container);
      const SharingApi::Result result = co_await ShareCalls::shareFile(api, path, subject, anchor);
      if (self) ShareCalls::reportShare(result);
      co_return;
    }
    const QString proposed = proposedNumber(document);
    const std::optional<QString> number = co_await showPhoneInputDialog(self->page(), document.customerName, proposed);
    if (!self || !number || number->isEmpty()) co_return;
    const QString digits = chatDigits(*number);
    SharingApi* api = ShareCalls::sharing(self->m_container);
    // The sheet leaves this entry out when direct sharing is not offered, but the action can also
    // be called without the sheet. The throw lands in the catch below and so is shown as a toast.
    if (!api->offersDirectFileShare()) {
      throw std::runtime_error("This device cannot share a file straight into a chat app.");
    }
    // The business app is looked up only when the ordinary one is not found, so the ordinary one
    // wins where both are installed.
    std::optional<SharingApi::ChatApp> app;
    if (co_await ShareCalls::chatAppInstalled(api, SharingApi::ChatApp::whatsApp)) {
      app = SharingApi::ChatApp::whatsApp;
    } else if (co_await ShareCalls::chatAppInstalled(api, SharingApi::ChatApp::whatsAppBusiness)) {
      app = SharingApi::ChatApp::whatsAppBusiness;
    }
    // One check covers both lookups, since nothing between them reads `self`.
    if (!self) co_return;
    if (app && QFileInfo::exists(path)) {
      const SharingApi::Result result =
          co_await ShareCalls::shareFileToChat(api, *app, QFileInfo(path).absoluteFilePath(), digits,
                                               self->m_wording.chatText(document.number, business->name));
      if (self) ShareCalls::reportShare(result);
      co_return;
    }
    // Without a direct chat the user is told and then still gets the general share sheet with the
    // same file.
    AppToast::showError(QStringLiteral("WhatsApp is not installed on this device"));
    const SharingApi::Result result = co_await ShareCalls::shareFile(api, path, subject, anchor);
    if (self) ShareCalls::reportShare(result);
  } catch (const std::exception& e) {
    if (!self) co_return;
    // The failure may come before or after the normal dismissal above, so the dialog is dismissed
    // here as well.
    self->m_loading.dismiss();
    AppToast::dismiss();
    AppToast::showError(QStringLiteral("Failed to share PDF: ") + ErrorText::userMessage(e));
  }
}

// Follows the same size, loading and layout steps as shareOfflinePdf, but needs a saved document
// and passes the bytes to the printing plug-in without writing a file itself.
QCoro::Task<> DocumentShareCore::exportPdf(QPointer<DocumentShareCore> self) {
  if (!self) co_return;
  if (!self->m_source.isSaved()) {
    AppToast::showWarning(self->m_wording.notSavedToExport());
    co_return;
  }
  const std::optional<ShareBusiness> business = self->m_source.business();
  if (!business) {
    AppToast::showError(QStringLiteral("Error: No active business profile loaded."));
    co_return;
  }
  const std::optional<QString> size = co_await showPdfPageSizeDialog(self->page(), business->pageSize);
  if (!self || !size) co_return;
  self->m_loading.show(self->page());
  co_await QCoro::sleepFor(250ms);
  if (!self) co_return;
  try {
    // Read after the size dialog and the pause, right before the layout, so the job name carries
    // the number as it stands when the PDF is built.
    const ShareDocument document = self->m_source.workingDocument();
    QCoro::Task<QByteArray> layout = self->m_source.buildPdf(*size);
    const QByteArray bytes = co_await std::move(layout);
    if (!self) co_return;
    self->m_loading.dismiss();
    PrintingApi* printing = ShareCalls::printing(self->m_container);
    // The result is only logged: a print that did not happen brings no toast. `self` is not used
    // after this wait, so it needs no further check.
    const bool printed = co_await ShareCalls::printPdf(printing, bytes, self->m_wording.printJobName(document.number));
    qCDebug(lcDocumentShare) << "print dialog closed, printed:" << printed;
  } catch (const std::exception& e) {
    if (!self) co_return;
    self->m_loading.dismiss();
    AppToast::showError(QStringLiteral("PDF Export failed: ") + ErrorText::userMessage(e));
  }
}
