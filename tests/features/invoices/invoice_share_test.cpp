// Sharing and export of a shown invoice: the names and texts the share core
// makes, the number dialog's check, the chat address, the PDF printed through
// the printing plug-in at the page size chosen over the invoice's own settings,
// the file shared from the app's own temporary folder, the public link on the
// back end's host, and the actions an unsaved invoice refuses.

#include "features/business/presentation/providers/business_provider.h"
#include "features/documents/document_screens_fixture.h"
#include "features/invoices/presentation/utils/invoice_share_helper.h"

#include "core/providers/detached_task.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "shared/widgets/document_share_core.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/phone_input_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

namespace {

using namespace documentstest;

// The file name turns both "/" and "-" into "_", while the print job name changes the "/" alone:
// "INV/24-001" gives "Invoice_INV_24_001.pdf" but the job "Invoice_INV_24-001". An empty number is
// no error and leaves the bare prefix, "Invoice_.pdf".
TEST(InvoiceShareTexts, NamesMessagesNumbersAndTheChatAddress) {
  const ShareWording w = InvoiceShareHelper::wording();
  struct Case {
    const char* number;
    const char* subtitle;
    const char* file;
    const char* job;
  };
  for (const Case& c : {Case{"INV/24-001", "INV/24-001", "Invoice_INV_24_001.pdf", "Invoice_INV_24-001"},
                        Case{"", "Draft Invoice", "Invoice_.pdf", "Invoice_"},
                        Case{"INV-0001", "INV-0001", "Invoice_INV_0001.pdf", "Invoice_INV-0001"}}) {
    const QString number = QString::fromLatin1(c.number);
    // An empty number takes the draft wording, which is how the second row comes to "Draft
    // Invoice".
    EXPECT_EQ(number.isEmpty() ? w.draftTitle() : number, c.subtitle);
    EXPECT_EQ(w.fileName(number), c.file);
    EXPECT_EQ(w.printJobName(number), c.job);
  }
  EXPECT_EQ(InvoiceShareHelper::buildShareMessage(QStringLiteral("Ann"), QStringLiteral("https://x/1")),
            "Dear Ann,\n\nTap to view your Invoice: https://x/1\n\nThank you for your business!");
  EXPECT_EQ(w.notSavedToShare(), "Please save this invoice as a draft first to share!");
  EXPECT_EQ(w.notSavedToExport(), "Please save this invoice as a draft first to export PDF!");

  struct Check {
    const char* typed;
    std::optional<QString> message;
  };
  const QString invalid = QStringLiteral("Please enter a valid phone number (e.g. +94771234567)");
  // The rows sit on the limits of the check. Five and fifteen digits pass, four and sixteen fail,
  // and a leading "+" is not counted as a digit, so "+1234567890123456" fails for its sixteen
  // digits. Blanks alone count as nothing typed and get the "required" message. Spaces or hyphens
  // between digits are refused here, not stripped.
  for (const Check& c :
       {Check{"077-123", invalid}, Check{"", QStringLiteral("Mobile number is required")},
        Check{"  ", QStringLiteral("Mobile number is required")}, Check{"1234", invalid},
        Check{"+94771234567", std::nullopt}, Check{"12345", std::nullopt}, Check{"123456789012345", std::nullopt},
        Check{"1234567890123456", invalid}, Check{"+1234567890123456", invalid}, Check{"077 123 4567", invalid}}) {
    EXPECT_EQ(PhoneInputDialog::validate(QString::fromLatin1(c.typed)), c.message) << c.typed;
  }
  // Unlike the dialog's check, this step drops the "+", the space and the hyphen, since the chat
  // address takes bare digits.
  EXPECT_EQ(DocumentShareCore::chatDigits(QStringLiteral("+94 77-123")), "9477123");
  // The message travels as one query value, so its own "&" has to become %26; left as it is, it
  // would end the text after "A ". Line breaks become %0A and spaces %20.
  EXPECT_EQ(DocumentShareCore::chatAddress(QStringLiteral("94771234567"), QStringLiteral("Dear Ann,\n\nA & B")),
            "https://wa.me/94771234567?text=Dear%20Ann%2C%0A%0AA%20%26%20B");
  // With just a phone set, that phone is proposed; as soon as a chat number is there too, it wins.
  // Both come back as entered, with the "+" still in place.
  ShareDocument d;
  d.phone = QStringLiteral("0771");
  EXPECT_EQ(DocumentShareCore::proposedNumber(d), "0771");
  d.whatsAppNumber = QStringLiteral("+9477");
  EXPECT_EQ(DocumentShareCore::proposedNumber(d), "+9477");
}

// Adds to the invoice screens' fixture the way to an open share sheet. The tests work against the
// fakes that the base class provides (back end, printing, sharing and launcher) and read what
// those recorded.
class InvoiceShareTest : public InvoiceScreensTest {
 protected:
  InvoiceStep3Screen* preview() const { return page<InvoiceStep3Screen>(); }
  // The detail page of a seeded invoice, with the share sheet open.
  ExportActionsBottomSheet* sheetOf(const QString& id, int width = 1440, bool dark = false) {
    // The height follows the width: 1440 gives a window of 1440 x 900, 500 gives 500 x 812. Both
    // waits below end in a null sheet when they time out, so a caller can assert on the result
    // before using it.
    start(QStringLiteral("/invoices/") + id, width, width >= 1000 ? 900 : 812, dark);
    if (!testui::waitUntil([&] { return preview() != nullptr; })) return nullptr;
    // Sharing reads the business's profile, which loads beside the page.
    if (!testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); })) {
      return nullptr;
    }
    return exportSheet(preview());
  }
};

// A5 chosen over the invoice's own A4 settings: the pages are A5, and the
// profile still says A4.
TEST_F(InvoiceShareTest, ExportPrintsTheChosenPageSizeOverTheInvoiceSettingsUnderTheNumbersJobName) {
  // toObject() gives a copy, so changing its page size leaves the general "pdfSettings" alone. The
  // copy is stored under the invoice's own key before sheetOf() starts the app, because the
  // profile is read from this demo data after the start.
  QJsonObject invoiceSettings = demo.business.value("pdfSettings").toObject();
  invoiceSettings.insert("pageSize", "A4");
  demo.business.insert("invoicePdfSettings", invoiceSettings);
  ExportActionsBottomSheet* sheet = sheetOf(QStringLiteral("inv-demo-1"));
  ASSERT_NE(sheet, nullptr);
  // Shows that the A4 setting really reached the loaded profile; without it the A5 pages below
  // would prove nothing about which size wins. It also guards the dereference near the end of the
  // test.
  ASSERT_TRUE(container->read(businessProvider).state().business->invoicePdfSettings.has_value());
  ASSERT_TRUE(choose(sheet, QStringLiteral("Export as PDF")));
  ASSERT_TRUE(pageSize(QStringLiteral("A5")));
  // The PDF is made after the size is chosen, so the job arrives some time later; the wait has a
  // wide limit of its own for that.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  EXPECT_EQ(printing->jobs.front().jobName, "Invoice_INV-0001");
  // The printed bytes go to a file because the two PDF tools below are given a path.
  const QString pdf =
      pdftest::save(QByteArray::fromStdString(printing->jobs.front().bytes), QStringLiteral("invoice_export_a5.pdf"));
  // A5 is 148 x 210 mm, which at 72 points to the inch is about 420 x 595. The A4 of the settings
  // would have shown as about 595 x 842.
  EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QStringLiteral("420 x 595 pts"))) << pdftest::pdfinfo(pdf).toStdString();
  EXPECT_TRUE(pdftest::pdftext(pdf).contains(QStringLiteral("INV-0001")));
  // The size picked in the sheet holds for this one export and is not written back to the
  // business's settings.
  EXPECT_EQ(container->read(businessProvider).state().business->invoicePdfSettings->pageSize, "A4");
  EXPECT_EQ(top(), nullptr);  // the loading card is gone
}

TEST_F(InvoiceShareTest, ThePdfGoesFromTheAppsOwnTemporaryFolderToTheShareSheet) {
  ExportActionsBottomSheet* sheet = sheetOf(QStringLiteral("inv-demo-2"));
  ASSERT_TRUE(choose(sheet, QStringLiteral("Share PDF (Other Apps)")));
  ASSERT_TRUE(pageSize(QStringLiteral("A4")));
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }, 20000));
  const FakeSharing::Share& share = sharing->shares.front();
  // Asserted, not just expected: front() on an empty list of paths would be undefined behaviour.
  ASSERT_EQ(share.paths.size(), 1u);
  const QString path = QString::fromStdString(share.paths.front());
  // The hyphen of INV-0002 becomes "_" in the file name, while the subject below keeps the number
  // as the user knows it.
  EXPECT_EQ(path, AppTempFiles::filePath(QStringLiteral("Invoice_INV_0002.pdf")));
  EXPECT_EQ(share.subject, "Invoice INV-0002");
  QFile file(path);
  // The file has to be still there after the share was handed over, since the receiving app reads
  // it by its path. The first five bytes show that it holds a PDF.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  EXPECT_GT(share.anchor.width, 10);  // the page's rectangle
}

TEST_F(InvoiceShareTest, TheLinkGoesToTheChatNumberTheUserConfirmsOrToTheShareSheet) {
  ExportActionsBottomSheet* sheet = sheetOf(QStringLiteral("inv-demo-1"));
  ASSERT_TRUE(choose(sheet, QStringLiteral("Share Link via WhatsApp")));
  PhoneInputDialog* dialog = phoneDialog();
  ASSERT_NE(dialog, nullptr);
  // The public link is asked for before the number is: when the dialog is up, the single POST with
  // its 30 days has already been recorded.
  const auto shares = backend.requestsTo("POST", "/api/v1/invoices/inv-demo-1/share");
  ASSERT_EQ(shares.size(), 1u);
  EXPECT_EQ(bodyOf(shares.front()), (QJsonObject{{"expiresInDays", 30}}));
  EXPECT_EQ(dialog->field()->text(), "+94771234567");  // the client's number proposed
  // A proposed text is kept as it is, typed characters are only digits and "+".
  dialog->field()->setText(QStringLiteral("077-123"));
  // Sending a number that fails the check puts the message at the field and leaves the same dialog
  // open, so the user can correct it there.
  QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->field()->errorText(), "Please enter a valid phone number (e.g. +94771234567)");
  EXPECT_EQ(topAs<PhoneInputDialog>(), dialog);
  // The field is emptied and then typed into key by key, because the filter works on typing and
  // not on setText(). From "+94 77-1234567" the space and the hyphen are lost, and what remains
  // passes the check.
  dialog->field()->setText(QString());
  dialog->field()->lineEdit()->setFocus();
  QTest::keyClicks(dialog->field()->lineEdit(), QStringLiteral("+94 77-1234567"));
  EXPECT_EQ(dialog->field()->text(), "+94771234567");
  QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !launcher->launched.empty(); }));
  const QUrl chat(QString::fromStdString(launcher->launched.front()));
  EXPECT_EQ(chat.host(), "wa.me");
  EXPECT_EQ(chat.path(), "/94771234567");
  const QString link = backend.baseUrl() + "/share/invoices/inv-demo-1";
  // mid(5) cuts off "text=", and decoding the rest has to give back the message exactly, line
  // breaks included.
  EXPECT_EQ(QUrl::fromPercentEncoding(chat.query().mid(5).toUtf8()),
            "Dear Nimal Perera,\n\nTap to view your Invoice: " + link + "\n\nThank you for your business!");

  // Other apps: the message itself; the link opens a page on the back end's host.
  sheet = sheetOf(QStringLiteral("inv-demo-1"));
  ASSERT_TRUE(choose(sheet, QStringLiteral("Share Link (Other Apps)")));
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  EXPECT_EQ(QString::fromStdString(sharing->shares.front().text),
            "Dear Nimal Perera,\n\nTap to view your Invoice: " + link + "\n\nThank you for your business!");
  EXPECT_TRUE(link.startsWith(backend.baseUrl()));
}

// The first chat app is set as missing and the business one as installed, so the share has to fall
// to the business app and not fail.
TEST_F(InvoiceShareTest, ThePdfGoesStraightToTheChatAppOnlyWhereThePlatformOffersIt) {
  sharing->direct = true;
  sharing->whatsAppInstalled = false;
  sharing->businessInstalled = true;
  ExportActionsBottomSheet* sheet = sheetOf(QStringLiteral("inv-demo-1"));
  ASSERT_TRUE(choose(sheet, QStringLiteral("Share PDF via WhatsApp")));
  ASSERT_TRUE(pageSize(QStringLiteral("A4")));
  PhoneInputDialog* dialog = nullptr;
  // The dialog is caught inside the condition, so the pointer is set in the same step that ends
  // the wait. It comes up after the page size has been chosen.
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = topAs<PhoneInputDialog>()) != nullptr; }, 20000));
  // The proposed number is sent unchanged; its "+" is gone by the time it reaches the plug-in.
  QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->chatShares.empty(); }));
  const FakeSharing::ChatShare& chat = sharing->chatShares.front();
  EXPECT_EQ(chat.app, SharingApi::ChatApp::whatsAppBusiness);
  EXPECT_EQ(chat.phone, "94771234567");
  const QString business = container->read(businessProvider).state().business->businessName;
  EXPECT_EQ(QString::fromStdString(chat.text), "Invoice INV-0001 from " + business);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(chat.path)).isAbsolute());
}

TEST_F(InvoiceShareTest, AnUnsavedInvoiceRefusesTheLinkAndThePrintButSharesItsPdf) {
  // The app starts on another page and the preview is pushed with an invoice built in memory. It
  // has a customer and one line but was given no number, which is why the file further down is
  // named "Invoice_.pdf".
  start(QStringLiteral("/customers"));
  previewInputs.invoice.customerId = QStringLiteral("cust-demo-1");
  previewInputs.invoice.items = {line(QStringLiteral("Delivery"), 1, 250)};
  previewInputs.onExit = [] {};
  ASSERT_TRUE(pushPreview());
  // The actions are called on the core itself and not through the sheet, so the refusals are shown
  // to be the core's own.
  DocumentShareCore* core = preview()->shareHelper()->core();
  runDetached(DocumentShareCore::sharePublicLink(core, ShareMode::other), "test");
  EXPECT_TRUE(toastSays(QStringLiteral("Please save this invoice as a draft first to share!")));
  runDetached(DocumentShareCore::exportPdf(core), "test");
  EXPECT_TRUE(toastSays(QStringLiteral("Please save this invoice as a draft first to export PDF!")));
  // Both refusals end with a toast: neither the page size sheet nor the number dialog was opened.
  EXPECT_EQ(top(), nullptr);
  // The PDF is laid out for the business's profile, which loads beside the page.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); }));
  // Sharing the file needs no saved record, as the PDF is made from the invoice held in the
  // preview.
  runDetached(DocumentShareCore::shareOfflinePdf(core), "test");
  ASSERT_TRUE(pageSize(QStringLiteral("A4")));
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }, 20000));
  EXPECT_EQ(QFileInfo(QString::fromStdString(sharing->shares.front().paths.front())).fileName(), "Invoice_.pdf");
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/invoices/share").empty());
  // Looked at last, after the event loop has run for the whole PDF share, so a print job started
  // late by the refused export would have turned up by now.
  EXPECT_TRUE(printing->jobs.empty());
}

TEST_F(InvoiceShareTest, ScreenshotsOfTheSheetAndTheNumberDialog) {
  // Width and theme are part of the picture's name, as in "invoice_share_sheet_1440_light", so the
  // four rounds don't overwrite one another.
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ExportActionsBottomSheet* sheet = sheetOf(QStringLiteral("inv-demo-1"), width, dark);
      ASSERT_NE(sheet, nullptr);
      shot(QStringLiteral("invoice_share_sheet_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      ASSERT_TRUE(choose(sheet, QStringLiteral("Share Link via WhatsApp")));
      ASSERT_NE(phoneDialog(), nullptr);
      shot(QStringLiteral("invoice_share_number_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
