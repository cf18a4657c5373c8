// The quotation preview that saves: the create flow's second page ("Draft"
// kept after the save, sharing locked until then and working on the saved
// copy, the flow's guard let go), an edit's body, failed saves, the cards
// (foreign billing, the billed name, dates, notes and terms), the share
// actions (names, the detail map, the PDF at the page size chosen over the
// quotation's own settings, the link) and screenshots across themes and widths.

#include "features/business/presentation/providers/business_provider.h"
#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/documents/document_screens_fixture.h"
#include "features/quotations/presentation/screens/quotation_create_screen.h"
#include "features/quotations/presentation/screens/quotation_step2_screen.h"
#include "features/quotations/presentation/utils/quotation_share_helper.h"

#include "core/utils/app_temp_files.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/utils/pdf/pdf_test_tools.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/document_header_card.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/notes_card.h"
#include "shared/widgets/preview_line_items_list.h"
#include "shared/widgets/totals_summary_card.h"
#include "support/walk_steps.h"

#include <QFile>
#include <QJsonArray>
#include <QUrl>

namespace {

using testui::type;

using namespace documentstest;

// The fixture reaches the preview page in two ways: previewed() walks the create flow from its
// form to its second page, and shown() pushes a page built from previewInputs. The accessors look
// the page up again on each call, so one test can go through several pages in turn. Whatever a
// test puts into previewInputs has to be there before shown() or pushPreview() is called.
class QuotationPreviewTest : public QuotationScreensTest {
 protected:
  QuotationCreateScreen* flow() const { return page<QuotationCreateScreen>(); }
  // Null while no flow is on screen, so a wait condition can call it before the page has arrived.
  QuotationStep2Screen* form() const { return flow() ? flow()->formPage() : nullptr; }
  // An open flow takes precedence: its second page is returned, which a caller must still check
  // for null. Without a flow, the page pushed by itself is looked up.
  QuotationStep3Screen* preview() const {
    if (flow()) return flow()->previewPage();
    return page<QuotationStep3Screen>();
  }
  // Needs the flow's form to be open, since form() is dereferenced directly; previewed() calls it
  // only after its first wait has succeeded.
  AddItemCard* card() const { return dynamic_cast<AddItemCard*>(form()->addItemCard()); }

  // The flow opened over "/customers" with Nimal Perera and one typed line, on
  // the preview page.
  bool previewed(int width = 1440, bool dark = false) {
    // The height follows the width: 1440 gives a 1440 by 900 window, while 500 falls under the
    // limit of 1000 and gives 500 by 812.
    start(QStringLiteral("/customers"), width, width >= 1000 ? 900 : 812, dark);
    // The push is not awaited; the wait on the form below is what tells that the page has arrived.
    QCoro::Task<std::any> pushed = router->push(QStringLiteral("/quotations/create?customerId=cust-demo-1"));
    Q_UNUSED(pushed);
    // Waiting for the selected customer as well as the form keeps the typing from starting before
    // the customer named in the route has been taken up.
    if (!testui::waitUntil([&] { return form() && form()->selectedCustomer().has_value(); })) return false;
    type(card()->titleField(), QStringLiteral("Delivery"));
    type(card()->quantityField(), QStringLiteral("2"));
    type(card()->unitPriceField(), QStringLiteral("250"));
    // This click adds the typed line, 2 at 250, to the quotation. It has to come before the
    // preview button, and the save test later counts exactly one item in the body.
    QTest::mouseClick(card()->mainButton(), Qt::LeftButton);
    QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
    // Steps count from 0, so step 1 is the second page. The null check has to stand before
    // isVisible(), because the condition is also evaluated while the page is still missing.
    return testui::waitUntil([&] { return flow()->currentStep() == 1 && preview() && preview()->isVisible(); });
  }
  // A preview page of the tests with the inputs as given.
  bool shown(int width = 1440, bool dark = false) {
    start(QStringLiteral("/customers"), width, width >= 1000 ? 900 : 812, dark);
    return pushPreview();
  }
  // Acts on whichever preview is current at the call, and can return null, so the tests assert on
  // the result before they use it.
  ExportActionsBottomSheet* openSheet() { return exportSheet(preview()); }
};

// Follows one quotation through the flow in a fixed order: sharing locked, saving, saved, shared,
// left. Each stage relies on the state the one before it has produced, so the steps cannot be
// rearranged.
TEST_F(QuotationPreviewTest, ANewQuotationIsSavedOnceKeepsShowingTheDraftAndSharesTheSavedCopy) {
  ASSERT_TRUE(previewed());
  QuotationStep3Screen* p = preview();
  EXPECT_EQ(p->headerNumber()->text(), "Draft");
  EXPECT_FALSE(p->doneButton()->isVisible());
  EXPECT_EQ(p->deleteButton(), nullptr);  // no document actions in the flow
  // The counterpart of the check after the save, where the same guard must report no unsaved
  // changes so that the exit needs no question.
  EXPECT_TRUE(flow()->guard()->hasUnsavedChanges());

  // Sharing waits for the save.
  QTest::mouseClick(p->exportButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please save this quotation first to unlock Export & Share actions!")));
  // No overlay is open, so the message was the only answer to the click.
  EXPECT_EQ(top(), nullptr);

  ASSERT_EQ(label(p->saveButton()), "Save Quotation");
  QTest::mouseClick(p->saveButton(), Qt::LeftButton);
  // Read right after the click with no wait between, so the saving state has to be set while the
  // click is handled. Waiting here could let the save finish and miss the label altogether.
  EXPECT_EQ(label(p->saveButton()), "Saving...");
  EXPECT_FALSE(p->saveButton()->isEnabled());
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation saved successfully!")));
  // Both flags are awaited so that the label and button checks below run after the save has ended,
  // not between its success and the end of the saving state.
  ASSERT_TRUE(testui::waitUntil([&] { return p->isSaved() && !p->isSaving(); }));
  EXPECT_EQ(label(p->saveButton()), "Quotation Saved");
  EXPECT_FALSE(p->saveButton()->isEnabled());
  EXPECT_TRUE(testui::waitUntil([&] { return p->doneButton()->isVisible(); }));
  EXPECT_FALSE(flow()->guard()->hasUnsavedChanges());
  // The page shows the draft it was given; the saved copy carries the number.
  EXPECT_EQ(p->headerNumber()->text(), "Draft");
  ASSERT_TRUE(p->savedQuotation().has_value());
  // The demo back end starts with eight quotations, QT-0001 to QT-0008, so the next one created
  // gets number 9.
  EXPECT_EQ(p->savedQuotation()->quotationNumber, "QT-0009");
  const auto posts = backend.requestsTo("POST", "/api/v1/quotations");
  // This has to stop the test on failure, because front() below needs at least one recorded
  // request.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(bodyOf(posts.front()).value("customerId").toString(), "cust-demo-1");
  EXPECT_EQ(bodyOf(posts.front()).value("items").toArray().size(), 1);
  // Called directly because the button is disabled by now and a click would not get through. The
  // pause after it gives a second request time to show up before the count.
  p->save();  // once saved nothing is sent again
  settle(200);
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/quotations").size(), 1u);

  // Sharing works on the saved copy: its number, its link.
  ExportActionsBottomSheet* sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(overlayShows(QStringLiteral("QT-0009")));
  ASSERT_TRUE(choose(sheet, QStringLiteral("Share Link (Other Apps)")));
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  // The draft had no id of its own to share; the one the back end gave must appear both in the
  // share request's path and in the link sent to the customer.
  const QString id = p->savedQuotation()->id;
  EXPECT_EQ(backend.requestsTo("POST", ("/api/v1/quotations/" + id + "/share").toStdString()).size(), 1u);
  EXPECT_EQ(QString::fromStdString(sharing->shares.front().text),
            "Dear Nimal Perera,\n\nTap to view your Quotation: https://share.kavori.app/q/" + id +
                "\n\nThank you for your business!");

  // "Done & Exit" leaves without asking, back to where the flow was opened.
  QTest::mouseClick(p->doneButton(), Qt::LeftButton);
  // A question about unsaved changes would keep the flow on screen and let this wait run out. The
  // pointer p belongs to the closed flow, so nothing after this uses it.
  ASSERT_TRUE(testui::waitUntil([&] { return flow() == nullptr; }));
  EXPECT_EQ(router->location(), "/customers");
}

// An edit sends only what the user can change, the billing values always
// present; sharing stays locked until the update has succeeded.
TEST_F(QuotationPreviewTest, AnEditSendsItsBodyAndUnlocksSharingOnlyOnceUpdated) {
  start(QStringLiteral("/customers"));
  QuotationModel q = seeded(QStringLiteral("qt-demo-2"));
  // Set so that the body can show it is left out: "repairId" is not among the expected keys, and
  // the key count below would be one too high if it were sent.
  q.repairId = QStringLiteral("rep-1");
  q.items.append(line(QStringLiteral("Setup"), 1, 2000));
  previewInputs.quotation = q;
  // The handler does nothing, but its presence matters: the tests that leave onDone unset get a
  // read-only page without a save button.
  previewInputs.onDone = [] {};
  ASSERT_TRUE(shown());
  QuotationStep3Screen* p = preview();
  EXPECT_EQ(label(p->saveButton()), "Update Quotation");
  QTest::mouseClick(p->exportButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please save this quotation first to unlock Export & Share actions!")));
  EXPECT_EQ(top(), nullptr);
  QTest::mouseClick(p->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Quotation updated successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return p->isSaved() && !p->isSaving(); }));
  EXPECT_EQ(label(p->saveButton()), "Quotation Updated");
  const auto puts = backend.requestsTo("PUT", "/api/v1/quotations/qt-demo-2");
  ASSERT_EQ(puts.size(), 1u);
  // The raw text is needed beside the parsed body because QJsonObject sorts its keys, so the order
  // in which they were sent can be seen only here.
  const QString raw = QString::fromStdString(puts.front().body);
  const QStringList keys{"customerId",
                         "issueDate",
                         "expiryDate",
                         "items",
                         "taxRate",
                         "discount",
                         "discountType",
                         "discountPercentage",
                         "notes",
                         "terms",
                         "applyServiceCharge",
                         "foreignCurrency",
                         "exchangeRate",
                         "foreignGrandTotal"};
  const QJsonObject body = bodyOf(puts.front());
  // The count and the loop work together: the loop finds each expected key in order, and the equal
  // count rules out an additional one.
  EXPECT_EQ(body.keys().size(), keys.size());
  // Each key after the one before it (a line's own "discount" comes earlier).
  qsizetype at = -1;
  for (const QString& key : keys) {
    // The quotes and the colon are part of the search, so "discount" does not match
    // "discountType". A missing key gives -1, which is not greater than the last position, even
    // for the first key where that position is also -1.
    const qsizetype next = raw.indexOf("\"" + key + "\":", at + 1);
    EXPECT_GT(next, at) << key.toStdString();
    at = next;
  }
  // isNull() is true only for a key that is present with null; a missing key reads as undefined
  // and would fail here.
  EXPECT_TRUE(body.value("foreignCurrency").isNull());
  EXPECT_TRUE(body.value("exchangeRate").isNull());
  EXPECT_TRUE(body.value("issueDate").toString().endsWith("Z"));
  EXPECT_EQ(body.value("items").toArray().size(), 3);  // its two demo lines and the added one
  // The sheet opens now, on the updated copy.
  ASSERT_NE(openSheet(), nullptr);
  EXPECT_TRUE(overlayShows(QStringLiteral("QT-0002")));
}

TEST_F(QuotationPreviewTest, AFailedSaveShowsWhyAndTheButtonComesBackWhileADraftWithoutClientSendsNothing) {
  // Replaces the demo back end's answer for creating only; the edit further down goes to another
  // method and path and is refused by the demo back end itself.
  backend.on("POST", "/api/v1/quotations", [](const RecordedRequest&) {
    return ScriptedResponse::message(400, QStringLiteral("Customer is blocked"));
  });
  ASSERT_TRUE(previewed());
  QuotationStep3Screen* p = preview();
  QTest::mouseClick(p->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Customer is blocked")));
  ASSERT_TRUE(testui::waitUntil([&] { return !p->isSaving(); }));
  EXPECT_FALSE(p->isSaved());
  EXPECT_EQ(label(p->saveButton()), "Save Quotation");
  EXPECT_TRUE(p->saveButton()->isEnabled());
  EXPECT_FALSE(p->doneButton()->isVisible());

  // An edit refused by the back end: its message, and the update offered again.
  QuotationModel q = seeded(QStringLiteral("qt-demo-1"));
  q.items.clear();  // refused: no lines
  previewInputs.quotation = q;
  previewInputs.onDone = [] {};
  // Another page is pushed here, so the checks from now on go through preview() and no longer
  // through p.
  ASSERT_TRUE(shown());
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  // The saving state is already set when the click returns, so this wait cannot pass before the
  // save has run.
  ASSERT_TRUE(testui::waitUntil([&] { return !preview()->isSaving(); }));
  EXPECT_FALSE(preview()->isSaved());
  EXPECT_EQ(label(preview()->saveButton()), "Update Quotation");
  EXPECT_TRUE(preview()->saveButton()->isEnabled());

  // No client: refused on the page, nothing sent.
  QuotationModel none;
  none.items = {line(QStringLiteral("Delivery"), 1, 250)};
  previewInputs.quotation = none;
  ASSERT_TRUE(shown());
  // Compared with a count taken now and not with zero, since the refused create at the start of
  // this test sent a POST too.
  const std::size_t before = backend.requestsTo("POST", "/api/v1/quotations").size();
  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please select a client before saving the quotation.")));
  // The pause lets a request that was wrongly sent arrive before it is counted.
  settle(200);
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/quotations").size(), before);
  EXPECT_TRUE(preview()->saveButton()->isEnabled());
}

// One model serves the whole test and is changed between pages; each change to previewInputs takes
// effect only with the next shown().
TEST_F(QuotationPreviewTest, TheCardsShowForeignBillingTheBilledNameTheDatesAndOnlyFilledTexts) {
  QuotationModel q;
  q.id = QStringLiteral("qt-demo-5");
  q.quotationNumber = QStringLiteral("QT-0099");
  q.customerId = QStringLiteral("64b0000000000000000000ff");  // an id no client has
  // The line is worth 2 x 15,000 = 30,000 and its 10 % discount 3,000, which at a rate of 300
  // shows as $10.00.
  q.items = {line(QStringLiteral("Consulting hour"), 2, 15000, 10, QStringLiteral("percentage"))};
  // Set by hand and without the line's discount, so the expected $ 100.00 (30,000 / 300) shows
  // that the totals card uses the stored total and does not add up the lines.
  q.subtotal = q.grandTotal = 30000;
  q.foreignCurrency = QStringLiteral("USD");
  q.exchangeRate = 300;
  q.issueDate = QDateTime(QDate(2025, 3, 14), QTime(8, 35), Qt::UTC);
  q.expiryDate = QDateTime(QDate(2025, 4, 13), QTime(8, 35), Qt::UTC);
  // An empty text has to leave its card out altogether, while the filled terms below get theirs.
  q.notes = QString();
  q.terms = QStringLiteral("Valid for 30 days");
  previewInputs.quotation = q;
  ASSERT_TRUE(shown());
  QuotationStep3Screen* p = preview();
  EXPECT_EQ(p->saveButton(), nullptr);  // read-only: no save step, sharing open
  EXPECT_EQ(p->headerNumber()->text(), "QT-0099");
  EXPECT_TRUE(p->totalsCard()->shownRows().contains("Grand Total=$ 100.00"));
  EXPECT_TRUE(p->totalsCard()->shownRows().contains("Base Currency Total (LKR)=Rs. 30,000.00"));
  EXPECT_TRUE(p->lineItems()->rowTexts(0).contains("Discount: -10.0% (-$10.00)"));
  // The id matches no client, so the card falls back to a general name and does not show the id.
  EXPECT_EQ(p->billToCard()->shownLines().first(), "Valued Client");
  EXPECT_NE(shownText(QStringLiteral("Quotation To")), nullptr);
  // Sri Lanka time, whatever the machine's zone.
  EXPECT_EQ(p->headerCard()->shownColumns(), (QStringList{"ISSUED=Mar 14, 2025, 02:05 PM", "EXPIRES=Apr 13, 2025"}));
  EXPECT_EQ(p->notesCard(), nullptr);
  ASSERT_NE(p->termsCard(), nullptr);
  EXPECT_EQ(p->termsCard()->content(), "Valid for 30 days");
  EXPECT_EQ(p->deleteButton(), nullptr);  // no document actions asked for
  ASSERT_NE(openSheet(), nullptr);
  OverlayHost::dismiss(top());
  // The sheet has to be gone before the next page is pushed, or openSheet() and top() could meet
  // the old overlay.
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));

  // A code without a rate, a rate of 0, an empty code: the business currency.
  struct Billing {
    std::optional<QString> code;
    std::optional<double> rate;
  };
  // Foreign totals need both a code and a usable rate to divide by. The first two cases spoil the
  // rate and the third spoils the code while its rate stays at 300.
  for (const Billing& b :
       {Billing{QStringLiteral("USD"), std::nullopt}, Billing{QStringLiteral("USD"), 0.0}, Billing{QString(), 300.0}}) {
    previewInputs.quotation.foreignCurrency = b.code;
    previewInputs.quotation.exchangeRate = b.rate;
    ASSERT_TRUE(shown());
    const QStringList rows = preview()->totalsCard()->shownRows();
    EXPECT_TRUE(rows.contains("Grand Total=Rs. 30,000.00")) << rows.join(" | ").toStdString();
    // With a single currency on the page, a second row repeating the total in the base currency
    // must not appear.
    for (const QString& row : rows) EXPECT_FALSE(row.startsWith("Base Currency Total")) << row.toStdString();
  }

  // The billed name: the page's own client for a saved copy without one, a
  // client of the list, a typed name, a bare id.
  CustomerModel kumari;
  kumari.id = QStringLiteral("cust-demo-2");
  kumari.customerName = QStringLiteral("Kumari Silva");
  previewInputs.quotation.customerId = kumari.id;
  previewInputs.quotation.customer = kumari;
  ASSERT_TRUE(shown());
  // Holds only a customer id, with no client attached, so each name below has to be found from
  // that id or from the page.
  QuotationModel saved;
  saved.customerId = kumari.id;
  EXPECT_EQ(preview()->getCustomerDetails(saved).customerName, "Kumari Silva");
  // Text that does not look like an id is taken as the name itself, while the id-shaped value
  // after it is replaced by the general name.
  saved.customerId = QStringLiteral("Sam at the counter");
  EXPECT_EQ(preview()->getCustomerDetails(saved).customerName, "Sam at the counter");
  saved.customerId = QStringLiteral("64b0000000000000000000aa");
  EXPECT_EQ(preview()->getCustomerDetails(saved).customerName, "Valued Client");
  saved.customerId = std::nullopt;
  EXPECT_EQ(preview()->getCustomerDetails(saved).customerName, "Valued Client");
}

TEST(QuotationShareTexts, NamesMessagesAndTheDetailMap) {
  const ShareWording w = QuotationShareHelper::wording();
  struct Case {
    const char* number;
    const char* file;
    const char* job;
  };
  // File names turn both the slash and the hyphen into underscores, while print job names replace
  // just the slash: QT/2024-01 becomes QT_2024_01 in one and QT_2024-01 in the other. An empty
  // number still gives a usable name.
  for (const Case& c :
       {Case{"QT/2024-01", "Quotation_QT_2024_01.pdf", "Quotation_QT_2024-01"},
        Case{"", "Quotation_.pdf", "Quotation_"}, Case{"QT-0001", "Quotation_QT_0001.pdf", "Quotation_QT-0001"}}) {
    const QString number = QString::fromLatin1(c.number);
    EXPECT_EQ(w.fileName(number), c.file);
    EXPECT_EQ(w.printJobName(number), c.job);
  }
  EXPECT_EQ(w.draftTitle(), "Draft Quotation");
  // The two spaces are expected: the empty number leaves its place in the sentence blank.
  EXPECT_EQ(w.chatText(QString(), QStringLiteral("Kavori Mart")), "Quotation  from Kavori Mart");
  EXPECT_EQ(w.notSavedToShare(), "Please save this quotation as a draft first to share!");
  EXPECT_EQ(w.notSavedToExport(), "Please save this quotation as a draft first to export PDF!");
  EXPECT_EQ(QuotationShareHelper::buildShareMessage(QStringLiteral("Valued Client"), QStringLiteral("https://x/1")),
            "Dear Valued Client,\n\nTap to view your Quotation: https://x/1\n\nThank you for your business!");

  QuotationModel q;
  q.quotationNumber = QStringLiteral("QT-0004");
  // 3 x 100 less 10 % is 270, the value the line's "total" must have in the map; the tax of 27
  // brings the grand total to 297.
  DocumentItemModel l = line(QStringLiteral("Scale"), 3, 100, 10, QStringLiteral("percentage"));
  l.warrantyDuration = QStringLiteral("1 Year");
  q.items = {l};
  q.subtotal = 270;
  q.taxAmount = 27;
  q.grandTotal = 297;
  q.terms = QStringLiteral("Valid for 30 days");
  const QVariantMap d =
      QuotationShareHelper::docDetails(q, BillToDetails{"Ann", "a@x.lk", "0771", "0772", "Main Street"});
  EXPECT_EQ(d.value("quotationNumber").toString(), "QT-0004");
  // The terms are filled in on the model above, so their absence shows that the map leaves them
  // out on purpose and not for want of a value.
  for (const char* absent : {"invoiceNumber", "terms", "taxRate", "status"}) EXPECT_FALSE(d.contains(absent)) << absent;
  EXPECT_EQ(d.value("tax").toDouble(), 27);
  EXPECT_TRUE(d.contains("foreignGrandTotal"));
  // An invalid value comes back both for a missing key and for one that holds nothing, so this
  // accepts either; the check before it asks for the key itself.
  EXPECT_FALSE(d.value("exchangeRate").isValid());
  const QVariantMap first = d.value("items").toList().first().toMap();
  EXPECT_EQ(first.value("total").toDouble(), 270);
  EXPECT_FALSE(first.value("serialNumbers").isValid());
  EXPECT_EQ(first.value("warrantyDuration").toString(), "1 Year");
  const QVariantMap customer = d.value("customerId").toMap();
  // QVariantMap returns its keys sorted, so this list is alphabetical and says nothing about the
  // order of insertion.
  EXPECT_EQ(customer.keys(), (QStringList{"address", "customerName", "email", "phone"}));
}

// A5 chosen over the quotation's own A4 settings: the pages are A5, the
// profile still says A4; the PDF shared goes from the app's own folder.
TEST_F(QuotationPreviewTest, ThePdfTakesThePageSizeChosenOverTheQuotationSettings) {
  // The quotation settings start as a copy of the general ones and must be in the demo data before
  // start(), so that the loaded profile contains them.
  QJsonObject own = demo.business.value("pdfSettings").toObject();
  own.insert("pageSize", "A4");
  demo.business.insert("quotationPdfSettings", own);
  start(QStringLiteral("/customers"));
  // The settings are reached through the profile, so it has to be loaded before the next line
  // dereferences it.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(businessProvider).state().business.has_value(); }));
  ASSERT_TRUE(container->read(businessProvider).state().business->quotationPdfSettings.has_value());
  previewInputs.quotation = seeded(QStringLiteral("qt-demo-1"));
  // pushPreview() is used in place of shown() because the app is already started here and shown()
  // would start it again.
  ASSERT_TRUE(pushPreview());
  ASSERT_TRUE(choose(openSheet(), QStringLiteral("Export as PDF")));
  ASSERT_TRUE(pageSize(QStringLiteral("A5")));
  // The longer limit leaves time for the PDF to be built.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  EXPECT_EQ(printing->jobs.front().jobName, "Quotation_QT-0001");
  const QString pdf =
      pdftest::save(QByteArray::fromStdString(printing->jobs.front().bytes), QStringLiteral("quotation_export_a5.pdf"));
  // A5 is 148 x 210 mm, about 420 x 595 points; A4 would have given 595 x 842.
  EXPECT_TRUE(pdftest::pdfinfo(pdf).contains(QStringLiteral("420 x 595 pts"))) << pdftest::pdfinfo(pdf).toStdString();
  EXPECT_TRUE(pdftest::pdftext(pdf).contains(QStringLiteral("QT-0001")));
  // The size picked in the sheet applies to that one export and must not be written back to the
  // profile.
  EXPECT_EQ(container->read(businessProvider).state().business->quotationPdfSettings->pageSize, "A4");
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));  // the loading card is gone

  ASSERT_TRUE(choose(openSheet(), QStringLiteral("Share PDF (Other Apps)")));
  ASSERT_TRUE(pageSize(QStringLiteral("A4")));
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }, 20000));
  const FakeSharing::Share& share = sharing->shares.front();
  ASSERT_EQ(share.paths.size(), 1u);
  EXPECT_EQ(QString::fromStdString(share.paths.front()),
            AppTempFiles::filePath(QStringLiteral("Quotation_QT_0001.pdf")));
  EXPECT_EQ(share.subject, "Quotation QT-0001");
  QFile file(QString::fromStdString(share.paths.front()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5).startsWith("%PDF"));
  // The check before this has moved the position by five bytes; without going back, the copy read
  // next would lack the PDF header.
  file.seek(0);
  const QString text = pdftest::pdftext(pdftest::save(file.readAll(), QStringLiteral("quotation_share_a4.pdf")));
  // A line title from the demo quotation shows that the shared file holds the document's content
  // and not just a valid header.
  EXPECT_TRUE(text.contains(QStringLiteral("Red Lentils 1kg"))) << text.toStdString();
}

TEST_F(QuotationPreviewTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      // Each combination starts the flow afresh, so the save made in one of them does not carry
      // over to the next.
      ASSERT_TRUE(previewed(width, dark));
      EXPECT_EQ(preview()->isWide(), width == 1440);
      shot(QStringLiteral("quotation_preview_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      // The saved state is captured for one combination only; the other three show the draft.
      if (width == 1440 && !dark) {
        QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(testui::waitUntil([&] { return preview()->isSaved() && !preview()->isSaving(); }));
        shot(QStringLiteral("quotation_preview_saved_1440_light"));
      }
    }
  }
}

}  // namespace
