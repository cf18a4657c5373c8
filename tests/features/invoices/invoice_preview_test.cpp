// The invoice preview that saves: the create flow's second page (slid in,
// "Draft" until saved, the back end's number after, sharing locked until then,
// the flow's guard let go once saved), the refund question of an edit that
// lowers a paid total, a create whose accepted reply does not read, the cards
// and the foreign-currency view, and screenshots across themes and widths.

#include "features/document_kit/presentation/widgets/add_item_card.h"
#include "features/document_kit/presentation/widgets/customer_dropdown_selector.h"
#include "features/documents/document_screens_fixture.h"
#include "features/invoices/presentation/providers/invoice_provider.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/invoices/presentation/screens/invoice_step2_screen.h"
#include "features/invoices/presentation/widgets/invoice_step3_screen/payment_details_card.h"

#include "core/widgets/app_button.h"
#include "core/widgets/compact_amount_text.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/unsaved_changes_guard.h"
#include "shared/widgets/bill_to_card.h"
#include "shared/widgets/export_actions_bottom_sheet.h"
#include "shared/widgets/preview_line_items_list.h"
#include "shared/widgets/totals_summary_card.h"
#include "support/walk_steps.h"

#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

using testui::type;

using namespace documentstest;

// Adds to InvoiceScreensTest the look-ups and the walk that bring the create flow to its second
// page. The accessors look the page up again on every call, so waitUntil() can poll them before a
// page has come and after it has gone.
class InvoicePreviewTest : public InvoiceScreensTest {
 protected:
  InvoiceCreateScreen* flow() const { return page<InvoiceCreateScreen>(); }
  InvoiceStep2Screen* form() const { return flow() ? flow()->formPage() : nullptr; }
  InvoiceStep3Screen* preview() const { return page<InvoiceStep3Screen>(); }

  // The flow on "/invoices/create" with Nimal Perera and one typed line, on the
  // preview page.
  bool previewed(int width = 1440, bool dark = false) {
    start(QStringLiteral("/invoices/create?customerId=cust-demo-1"), width, width >= 1000 ? 900 : 812, dark);
    // The page comes first and its customer may follow later, so both are waited for. A timeout
    // returns false and the caller's ASSERT_TRUE ends the test.
    if (!testui::waitUntil([&] { return form() && form()->selectedCustomer().has_value(); })) return false;
    AddItemCard* card = form()->addItemCard();
    type(card->titleField(), QStringLiteral("Delivery"));
    type(card->quantityField(), QStringLiteral("1"));
    type(card->unitPriceField(), QStringLiteral("250"));
    QTest::mouseClick(card->mainButton(), Qt::LeftButton);
    QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
    // Steps count from 0, so 1 is the preview. The slide must be over as well, or a click could be
    // aimed at a button that is still moving.
    return testui::waitUntil(
        [&] { return flow()->currentStep() == 1 && flow()->previewPage() && !flow()->pageSlide(); });
  }
  // The cast gives null for a null button and for one that is no AppButton; both become nullopt,
  // so a wrong button fails the comparison instead of crashing.
  std::optional<QString> label(const QWidget* button) const {
    const auto* b = dynamic_cast<const AppButton*>(button);
    return b ? std::optional<QString>(b->options().label) : std::nullopt;
  }
};

// Follows one page object from draft to exit. The order matters: the save has to clear the guard
// before the exit can go without a question.
TEST_F(InvoicePreviewTest, ANewInvoiceIsSavedFromThePreviewAndTheFlowLetsGoOfItsGuard) {
  start(QStringLiteral("/customers"));
  // Pushed over the customer list, so there is a page beneath to return to at the end. previewed()
  // would not do here: it starts at the create path and returns only when the slide is over, while
  // this test looks at the running slide. The task is not awaited, because the test itself has to
  // drive the pushed page.
  QCoro::Task<std::any> pushed = router->push(QStringLiteral("/invoices/create?customerId=cust-demo-1"));
  Q_UNUSED(pushed);
  ASSERT_TRUE(testui::waitUntil([&] { return form() && form()->selectedCustomer().has_value(); }));
  AddItemCard* card = form()->addItemCard();
  type(card->titleField(), QStringLiteral("Delivery"));
  type(card->quantityField(), QStringLiteral("1"));
  type(card->unitPriceField(), QStringLiteral("250"));
  QTest::mouseClick(card->mainButton(), Qt::LeftButton);
  QTest::mouseClick(form()->previewButton(), Qt::LeftButton);
  // The preview slides in over 350 ms.
  ASSERT_NE(flow()->pageSlide(), nullptr);
  EXPECT_EQ(flow()->pageSlide()->duration(), 350);
  auto* slide = dynamic_cast<QPropertyAnimation*>(flow()->pageSlide()->animationAt(0));
  ASSERT_NE(slide, nullptr);
  EXPECT_EQ(slide->easingCurve().type(), QEasingCurve::InOutQuad);
  // pageSlide() turns null when the move ends, so neither the group nor slide is touched after
  // this wait.
  ASSERT_TRUE(testui::waitUntil([&] { return flow()->pageSlide() == nullptr; }));
  InvoiceStep3Screen* step3 = flow()->previewPage();
  ASSERT_NE(step3, nullptr);
  EXPECT_EQ(step3->headerNumber()->text(), "Draft");
  EXPECT_FALSE(step3->doneButton()->isVisible());
  EXPECT_TRUE(flow()->guard()->hasUnsavedChanges());

  // Sharing waits for the save.
  QTest::mouseClick(step3->exportButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please save this invoice first to unlock Export & Share actions!")));
  EXPECT_EQ(top(), nullptr);

  ASSERT_EQ(label(step3->saveButton()), "Save Invoice");
  QTest::mouseClick(step3->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Invoice saved successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return step3->isSaved() && !step3->isSaving(); }));
  EXPECT_EQ(step3->headerNumber()->text(), "INV-0013");
  EXPECT_EQ(label(step3->saveButton()), "Invoice Saved");
  EXPECT_FALSE(step3->saveButton()->isEnabled());
  EXPECT_TRUE(testui::waitUntil([&] { return step3->doneButton()->isVisible(); }));
  EXPECT_FALSE(flow()->guard()->hasUnsavedChanges());
  const auto posts = backend.requestsTo("POST", "/api/v1/invoices");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(bodyOf(posts.front()).value("customerId").toString(), "cust-demo-1");
  // The button is disabled by now, so save() is called directly to reach the method's own check.
  // The pause gives a second request time to show up before the count is taken.
  step3->save();  // once saved nothing is sent again
  settle(200);
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/invoices").size(), 1u);

  // Saved: the sheet opens, naming the number; no PDF-to-chat entry on this desktop.
  QTest::mouseClick(step3->exportButton(), Qt::LeftButton);
  ExportActionsBottomSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = topAs<ExportActionsBottomSheet>()) != nullptr; }));
  EXPECT_TRUE(overlayShows(QStringLiteral("INV-0013")));
  EXPECT_EQ(sheet->card(QStringLiteral("Share PDF via WhatsApp")), nullptr);
  EXPECT_EQ(sheet->cards().size(), 4);
  OverlayHost::dismiss(sheet);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));

  // "Done & Exit" leaves without asking, back to where the flow was opened.
  QTest::mouseClick(step3->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return flow() == nullptr; }));
  EXPECT_EQ(router->location(), "/customers");
  EXPECT_EQ(top(), nullptr);
}

// A create the back end accepted (201) whose reply does not read is done: the
// button stays locked, the list is reloaded, and nothing is sent twice.
TEST_F(InvoicePreviewTest, ACreateAcceptedWithAnUnreadableReplyIsReportedDoneAndNotSentAgain) {
  // The reply has the accepted status 201 but a plain string where the invoice object belongs, so
  // the failure lies in reading it and not in the request.
  backend.on("POST", "/api/v1/invoices", [](const RecordedRequest&) {
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", "created"}});
  });
  ASSERT_TRUE(previewed());
  InvoiceStep3Screen* step3 = flow()->previewPage();
  QTest::mouseClick(step3->saveButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral(
      "Invoice saved, but the server's reply could not be read. Find it at the top of the invoice list.")));
  ASSERT_TRUE(testui::waitUntil([&] { return step3->isSaved() && !step3->isSaving(); }));
  EXPECT_FALSE(step3->saveButton()->isEnabled());
  EXPECT_EQ(label(step3->saveButton()), "Invoice Saved");
  EXPECT_TRUE(testui::waitUntil([&] { return step3->doneButton()->isVisible(); }));
  EXPECT_FALSE(flow()->guard()->hasUnsavedChanges());
  // An error state would present the create as failed and invite a second save, which would make a
  // duplicate invoice.
  EXPECT_NE(container->read(invoiceProvider).state().status, InvoiceStatus::error);
  // The list is reloaded after the create.
  ASSERT_TRUE(testui::waitUntil([&] { return !backend.requestsTo("GET", "/api/v1/invoices").empty(); }));
  QTest::mouseClick(step3->saveButton(), Qt::LeftButton);
  step3->save();
  settle(200);
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/invoices").size(), 1u);
}

// The customer paid 1,000 and the new total is 800, so 200 is owed back. Saving has to stop at the
// question before a request goes out. Answering with Cancel and then with Confirm on the same page
// shows that a cancelled save can be repeated.
TEST_F(InvoicePreviewTest, AnEditThatLowersAPaidTotalAsksForTheRefundMethodAndCancelSendsNothing) {
  start(QStringLiteral("/customers"));
  const InvoiceModel paid = stored({line(QStringLiteral("Repair work"), 1, 1000)}, QStringLiteral("paid"));
  // stored() sets no paid amount, so this 1,000 was filled in by the back end from the paid
  // status. The refund text below depends on it.
  ASSERT_DOUBLE_EQ(paid.paidAmount, 1000);
  InvoiceModel edited = paid;
  edited.items = {line(QStringLiteral("Repair work"), 1, 800)};
  // Assigning the items changes no total, so both are set by hand to match the new line, 1 × 800.
  edited.subtotal = edited.grandTotal = 800;
  edited.paymentStatus = QStringLiteral("paid");
  // The test route builds its page from these inputs, so they must be complete before
  // pushPreview(). editing holds the invoice as it was stored, invoice the changed copy.
  previewInputs.invoice = edited;
  previewInputs.editing = paid;
  previewInputs.onExit = [] {};
  ASSERT_TRUE(pushPreview());
  ASSERT_EQ(label(preview()->saveButton()), "Update Invoice");

  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Confirm")) != nullptr; }));
  EXPECT_TRUE(overlayShows(QStringLiteral("Confirm Refund Method")));
  EXPECT_TRUE(overlayShows(
      QStringLiteral("This update reduces the invoice amount. A refund of Rs. 200.00 is due to the customer.")));
  QTest::mouseClick(overlayButton(QStringLiteral("Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr && !preview()->isSaving(); }));
  settle(100);
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/invoices/" + paid.id.toStdString()).empty());
  EXPECT_EQ(label(preview()->saveButton()), "Update Invoice");
  EXPECT_TRUE(preview()->saveButton()->isEnabled());

  QTest::mouseClick(preview()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Confirm")) != nullptr; }));
  for (QRadioButton* r : top()->findChildren<QRadioButton*>()) {
    // The clickable part of a radio button is its indicator and text, not the full width of the
    // widget, so the click goes near the left edge at half height; the middle could miss.
    if (r->text() == QLatin1String("Bank Transfer"))
      QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
  }
  QTest::mouseClick(overlayButton(QStringLiteral("Confirm")), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Invoice updated successfully!")));
  const auto puts = backend.requestsTo("PUT", "/api/v1/invoices/" + paid.id.toStdString());
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(bodyOf(puts.front()).value("refundPaymentMethod").toString(), "Bank Transfer");
  ASSERT_TRUE(testui::waitUntil([&] { return preview()->isSaved(); }));
  EXPECT_EQ(label(preview()->saveButton()), "Invoice Updated");
}

// The invoice is made by hand and shown with neither editing nor onExit given. It gathers display
// cases that do not disturb one another, then checks some helpers directly.
TEST_F(InvoicePreviewTest, TheCardsShowForeignBillingDiscountsMillionsVoidAndTheBilledName) {
  start(QStringLiteral("/customers"));
  InvoiceModel inv;
  inv.id = QStringLiteral("inv-demo-7");
  inv.invoiceNumber = QStringLiteral("INV-0099");
  inv.customerId = QStringLiteral("64b0000000000000000000ff");  // an id no client has
  inv.items = {line(QStringLiteral("Consulting hour"), 2, 15000, 10, QStringLiteral("percentage")),
               line(QStringLiteral("Survey"), 1, 375000000)};
  // The totals are given on their own and are not the sum of the lines: the totals card shows the
  // 30,000 handed over, whatever the rows add up to.
  inv.subtotal = inv.grandTotal = 30000;
  inv.foreignCurrency = QStringLiteral("USD");
  // Rupee amounts are divided by the rate for display: 30,000 / 300 = 100, 15,000 / 300 = 50 and
  // 375,000,000 / 300 = 1,250,000 dollars.
  inv.exchangeRate = 300;
  // Inactive beats the payment status: though marked paid below, the invoice shows VOID.
  inv.isActive = false;
  inv.paymentStatus = QStringLiteral("paid");
  inv.paidAt = QDateTime::currentDateTime();
  previewInputs.invoice = inv;
  ASSERT_TRUE(pushPreview());
  InvoiceStep3Screen* p = preview();
  EXPECT_EQ(p->saveButton(), nullptr);  // read-only: no save step
  EXPECT_TRUE(p->totalsCard()->shownRows().contains("Grand Total=$ 100.00"));
  EXPECT_TRUE(p->totalsCard()->shownRows().contains("Base Currency Total (LKR)=Rs. 30,000.00"));
  EXPECT_TRUE(p->paymentCard()->shownRows().contains("Payment Status:=VOID"));
  // Lines in dollars: 2 × 50 at 10 %, and 1 × 1,250,000.
  EXPECT_TRUE(p->lineItems()->rowTexts(0).contains("Discount: -10.0% (-$10.00)"));
  QStringList amounts;
  // With quantity 1 the unit price and the line total are the same 1,250,000, so both compact
  // texts of the row shorten to "$ 1M+", which drops the 250,000.
  for (CompactAmountText* a : p->lineItems()->rows().at(1)->findChildren<CompactAmountText*>()) amounts << a->text();
  EXPECT_EQ(amounts, (QStringList{"$ 1M+", "$ 1M+"}));
  // The id looks like a record id but matches no client, so the card falls back to a general name
  // instead of printing the id.
  EXPECT_EQ(p->billToCard()->shownLines().first(), "Valued Client");

  // In the business currency: rupees, and a line total of 1,250,000 in millions.
  PreviewLineItemsList rupees(QStringLiteral("Line Items"), {line(QStringLiteral("Survey"), 1, 1250000)},
                              QStringLiteral("Rs."), {}, false, false);
  QStringList rupeeAmounts;
  for (CompactAmountText* a : rupees.findChildren<CompactAmountText*>()) rupeeAmounts << a->text();
  EXPECT_EQ(rupeeAmounts, (QStringList{"Rs. 1M+", "Rs. 1M+"}));
  // 2 × 50 = 100, and 10 % of that is 10.00; the currency text is put straight before the amount.
  EXPECT_EQ(PreviewLineItemsList::discountText(line(QStringLiteral("x"), 2, 50, 10, QStringLiteral("percentage")),
                                               QStringLiteral("Rs.")),
            "Discount: -10.0% (-Rs.10.00)");
  EXPECT_EQ(PreviewLineItemsList::quantityText(2.5), "2.50");
  EXPECT_EQ(PreviewLineItemsList::quantityText(3), "3");

  // The billed name: a client record, a typed walk-in name, a bare id.
  InvoiceModel walkIn;
  // Text that is no record id is taken as the customer's name. An id that is set but empty gives
  // an empty name, while a missing one gives "Valued Client".
  walkIn.customerId = QStringLiteral("Sam at the counter");
  EXPECT_EQ(p->getCustomerDetails(walkIn).customerName, "Sam at the counter");
  walkIn.customerId = QString();
  EXPECT_EQ(p->getCustomerDetails(walkIn).customerName, "");
  walkIn.customerId = std::nullopt;
  EXPECT_EQ(p->getCustomerDetails(walkIn).customerName, "Valued Client");

  // Read-only, the sheet opens at once; a custom line is not a saved product.
  QTest::mouseClick(p->exportButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return topAs<ExportActionsBottomSheet>() != nullptr; }));
  OverlayHost::dismiss(top());
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  // line() sets no product id, which makes this row a custom line; its click brings a notice.
  QTest::mouseClick(p->lineItems()->rows().at(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Got it")) != nullptr; }));
  EXPECT_TRUE(overlayShows(QStringLiteral("\"Consulting hour\" is a custom line item")));
  QTest::mouseClick(overlayButton(QStringLiteral("Got it")), Qt::LeftButton);
}

// Without a payment time the page takes the date from the invoice's history, which it reads after
// opening; hence the wait on paidOnDate().
TEST_F(InvoicePreviewTest, APaidInvoiceWithoutAPaymentTimeShowsItsFirstHistoryEntry) {
  start(QStringLiteral("/customers"));
  InvoiceModel inv = seeded(QStringLiteral("inv-demo-1"));
  const QList<InvoiceHistoryModel> history =
      QCoro::waitFor(container->read(invoiceRepositoryProvider).getInvoiceHistory(inv.id));
  ASSERT_FALSE(history.isEmpty());
  inv.paidAt.reset();
  // Moved far from the history's dates, so the check cannot pass by falling back to the invoice's
  // own creation time.
  inv.createdAt = QDateTime(QDate(2020, 1, 1), QTime(9, 0));
  previewInputs.invoice = inv;
  ASSERT_TRUE(pushPreview());
  ASSERT_TRUE(testui::waitUntil([&] { return preview()->paidOnDate() == history.first().createdAt; }));
}

TEST_F(InvoicePreviewTest, ScreenshotsAcrossThemesAndWidths) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(previewed(width, dark));
      EXPECT_EQ(flow()->previewPage()->isWide(), width == 1440);
      shot(QStringLiteral("invoice_preview_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
