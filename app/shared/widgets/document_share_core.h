#pragma once

// The five export and share actions of a shown document (an invoice, a
// quotation), over what the document's own helper supplies: its wording (the
// word "Invoice", the file prefix "Invoice_"), the working document, its PDF
// bytes and its public link. The PDF is printed through the printing plug-in,
// or written to the app's own temporary folder and shared through the sharing
// plug-in; the link goes to the share sheet or, through the URL launcher, to
// the chat app's click-to-chat address.
//
// Every action checks after each wait (the back end, a dialog, the layout, a
// pause) that the page is still shown, and stops quietly when it is not.

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class LoadingDialog;
class ProviderContainer;
class QWidget;

// The channel of a share: the chat app, a text message, or other apps. The
// document actions below offer only the chat app and other apps.
enum class ShareMode { whatsapp, sms, other };

// The document's word and file prefix, and every text made from them.
struct ShareWording {
  ShareWording(QString word, QString filePrefix);

  QString word;        // "Invoice"
  QString filePrefix;  // "Invoice_"

  // "Draft Invoice": the sheet's subtitle for a document without a number.
  [[nodiscard]] QString draftTitle() const;
  [[nodiscard]] QString notSavedToShare() const;   // "Please save this invoice as a draft first to share!"
  [[nodiscard]] QString notSavedToExport() const;  // "... first to export PDF!"
  // "Invoice_" + the number with every character but an ASCII letter or digit
  // made "_" + ".pdf".
  [[nodiscard]] QString fileName(const QString& number) const;
  // "Invoice_" + the number with every "/" made "_".
  [[nodiscard]] QString printJobName(const QString& number) const;
  [[nodiscard]] QString subject(const QString& number) const;  // "Invoice INV-0001"
  // "Dear <name>,\n\nTap to view your Invoice: <link>\n\nThank you for your business!"
  [[nodiscard]] QString shareMessage(const QString& customerName, const QString& link) const;
  // "Invoice <number> from <business name>"
  [[nodiscard]] QString chatText(const QString& number, const QString& businessName) const;
};

// The document an action works on, taken afresh at each action.
struct ShareDocument {
  QString id;
  QString number;
  QString customerName;
  QString phone;
  QString whatsAppNumber;
};

// What the loaded business profile gives the actions.
struct ShareBusiness {
  QString name;
  QString pageSize;  // the page size proposed for an export
};

// The document's side of the actions. The tasks are built from values at once
// (they hold nothing of the source), so they outlive a closed page safely.
class DocumentShareSource {
 public:
  virtual ~DocumentShareSource() = default;
  [[nodiscard]] virtual bool isSaved() const = 0;
  [[nodiscard]] virtual ShareDocument workingDocument() const = 0;
  // None while no business profile is loaded.
  [[nodiscard]] virtual std::optional<ShareBusiness> business() const = 0;
  // The working document's PDF on that page size ("A4", "A5").
  virtual QCoro::Task<QByteArray> buildPdf(QString pageSize) = 0;
  // The public link of the saved document with that id.
  virtual QCoro::Task<QString> shareLink(QString id) = 0;
};

class DocumentShareCore : public QObject {
  Q_OBJECT

 public:
  // Lives as a child of the page; the source and the dialog outlive it.
  DocumentShareCore(ProviderContainer& container, ShareWording wording, DocumentShareSource& source,
                    LoadingDialog& loadingDialog, QWidget* page);

  [[nodiscard]] const ShareWording& wording() const { return m_wording; }
  [[nodiscard]] QWidget* page() const;
  // Whether "Share PDF via WhatsApp" is offered: the sharing plug-in shares a
  // file straight into the chat app.
  [[nodiscard]] bool offersPdfToChat() const;

  // Opens the sheet; the chosen entry's action runs once it has closed.
  static QCoro::Task<> showActionsBottomSheet(QPointer<DocumentShareCore> self);
  static QCoro::Task<> sharePublicLink(QPointer<DocumentShareCore> self, ShareMode mode);
  static QCoro::Task<> shareOfflinePdf(QPointer<DocumentShareCore> self, ShareMode mode = ShareMode::other);
  static QCoro::Task<> exportPdf(QPointer<DocumentShareCore> self);

  // "+", blanks and "-" removed; no country prefix added.
  [[nodiscard]] static QString chatDigits(const QString& number);
  // The click-to-chat address: its host (a build setting), the digits as the
  // path, "?text=" and the message as a URI component.
  [[nodiscard]] static QString chatAddress(const QString& digits, const QString& message);
  // The number proposed to the customer: the chat number, else the phone.
  [[nodiscard]] static QString proposedNumber(const ShareDocument& document);

 private:
  ProviderContainer& m_container;
  ShareWording m_wording;
  DocumentShareSource& m_source;
  LoadingDialog& m_loading;
};
