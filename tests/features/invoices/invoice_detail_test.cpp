// The invoice detail at "/invoices/:id": loaded by its path (spinner, then the
// invoice or the error with "Retry"), the actions each right and state offers,
// the actions sheet, the restore, and the payment dialog: its proposed amount,
// the check against the balance at two decimals, the amount sent rounded, the
// request, and a payment whose accepted reply does not read.

#include "features/documents/document_screens_fixture.h"
#include "features/invoices/presentation/screens/invoice_detail_screen.h"
#include "features/invoices/presentation/widgets/invoice_detail_screen/record_payment_dialog.h"

#include "core/errors/app_exception.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/custom_text_field.h"
#include "support/reply_gate.h"
#include "support/task_result.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

using namespace documentstest;

// Opens the detail screen by its path and works it through real clicks. The helpers wait for the
// screen or dialog to appear, because loading and overlays finish later than the call that starts
// them.
class InvoiceDetailTest : public InvoiceScreensTest {
 protected:
  // Null while another screen is the current page, so waits test it before using it.
  InvoiceDetailScreen* detail() const { return page<InvoiceDetailScreen>(); }
  // Waits for an invoice and for loading to end, since a reload can have an invoice on show while
  // a newer one is on its way. Returns false when the wait runs out.
  bool opened(const QString& id, int width = 1440, bool dark = false) {
    start(QStringLiteral("/invoices/") + id, width, width >= 1000 ? 900 : 812, dark);
    return testui::waitUntil([&] { return detail() && detail()->invoice() && !detail()->isLoading(); });
  }
  // Needs the detail screen to be open. Returns null both when the invoice offers no payment
  // button and when no dialog comes up, so callers assert on the result.
  RecordPaymentDialog* payDialog() {
    if (!detail()->recordPaymentButton()) return nullptr;
    QTest::mouseClick(detail()->recordPaymentButton(), Qt::LeftButton);
    RecordPaymentDialog* dialog = nullptr;
    testui::waitUntil([&] { return (dialog = topAs<RecordPaymentDialog>()) != nullptr; });
    return dialog;
  }
  // Finds the button by its accessible name among the visible ones on the current page, and keeps
  // looking until it appears or the wait runs out.
  void clickAction(const QString& name) {
    QAbstractButton* action = nullptr;
    testui::waitUntil([&] {
      for (QAbstractButton* b : router->currentPage()->findChildren<QAbstractButton*>()) {
        if (b->accessibleName() == name && b->isVisible()) action = b;
      }
      return action != nullptr;
    });
    // Records a failure and returns, as a click on a null widget would end the whole run.
    if (!action) {
      ADD_FAILURE() << "no action " << name.toStdString();
      return;
    }
    QTest::mouseClick(action, Qt::LeftButton);
  }
};

TEST_F(InvoiceDetailTest, OpenedByPathItLoadsTheInvoiceOrShowsTheErrorWithRetry) {
  // A slow reply: the spinner shows until the invoice is there.
  const std::shared_ptr<ReplyGate> slow = ReplyGate::make();
  // The reply is held until the gate opens, so the checks on the loading state below do not race
  // with the back end. The handler holds its own share of the gate.
  backend.on("GET", "/api/v1/invoices/inv-slow", [slow](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{{"_id", "inv-slow"}, {"invoiceNumber", "INV-0003"}});
    r.gate = slow;
    return r;
  });
  start(QStringLiteral("/invoices/inv-slow"));
  ASSERT_NE(detail(), nullptr);
  EXPECT_TRUE(detail()->isLoading());
  EXPECT_EQ(detail()->title(), "Invoice Details");
  // There is no preview to show before the invoice has arrived.
  EXPECT_EQ(detail()->preview(), nullptr);
  slow->open();
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->invoice().has_value() && !detail()->isLoading(); }));
  EXPECT_EQ(detail()->title(), "INV-0003");
  // Opening by path must load the invoice once, not again when the screen settles.
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/invoices/inv-slow").size(), 1u);
  ASSERT_NE(detail()->preview(), nullptr);
  EXPECT_TRUE(detail()->preview()->isSaved());  // sharing open at once

  start(QStringLiteral("/invoices/inv-missing"));
  ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->errorText().has_value(); }));
  EXPECT_EQ(*detail()->errorText(), "Invoice not found");
  EXPECT_TRUE(waitForText(QStringLiteral("Invoice not found")));
  shot(QStringLiteral("invoice_detail_error"));
  // Scripted only after the error has been shown, so that the same request now succeeds and Retry
  // can be seen to load again.
  backend.on("GET", "/api/v1/invoices/inv-missing", [this](const RecordedRequest&) {
    QJsonObject inv = QJsonObject{{"_id", "inv-missing"}, {"invoiceNumber", "INV-0404"}, {"items", QJsonArray{}}};
    return ScriptedResponse::data(inv);
  });
  QTest::mouseClick(shownText(QStringLiteral("Retry")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->invoice().has_value() && !detail()->isLoading(); }));
  EXPECT_EQ(detail()->title(), "INV-0404");
}

// Which actions show, by right and state.
TEST_F(InvoiceDetailTest, TheActionsFollowTheRightsAndTheInvoicesState) {
  struct Case {
    const char* id;
    // Empty means the owner's session; otherwise the user becomes an employee with exactly these
    // rights.
    std::optional<QJsonObject> permissions;
    QStringList actions;
    bool pays;
  };
  const QJsonObject viewOnly{{"invoices_view", true}, {"invoices", true}};
  const QJsonObject voider{{"invoices_view", true}, {"invoices", true}, {"invoices_void", true}};
  const QStringList all{"Edit Invoice", "More Actions", "View History", "Refresh"};
  const QStringList readOnly{"View History", "Refresh"};
  // The rows set right against state: an unpaid invoice offers payment to the owner but not to a
  // viewer, and an invoice in the trash offers Restore in place of editing only to the owner or to
  // someone with the void right.
  for (const Case& c : {Case{"inv-demo-4", std::nullopt, all, true},   // owner, unpaid
                        Case{"inv-demo-1", std::nullopt, all, false},  // owner, paid
                        Case{"inv-demo-8", std::nullopt, {"Restore Invoice", "View History", "Refresh"}, false},
                        Case{"inv-demo-4", viewOnly, readOnly, false}, Case{"inv-demo-8", viewOnly, readOnly, false},
                        Case{"inv-demo-8", voider, {"Restore Invoice", "View History", "Refresh"}, false}}) {
    // Starts each row from a fresh owner, so that the role and rights of the row before do not
    // carry over. It has to come before the screen is opened.
    session = owner();
    if (c.permissions) {
      session.user->role = QStringLiteral("employee");
      session.user->permissions = c.permissions;
    }
    ASSERT_TRUE(opened(QString::fromLatin1(c.id))) << c.id;
    EXPECT_EQ(detail()->actionNames(), c.actions) << c.id;
    EXPECT_EQ(detail()->recordPaymentButton() != nullptr, c.pays) << c.id;
  }
}

TEST_F(InvoiceDetailTest, AFullyReturnedInvoiceOffersOnlyTheWarrantyClaim) {
  // Begins on another screen so that the detail can be pushed with an invoice in hand, which lets
  // the test change returnStatus without touching the stored invoice.
  start(QStringLiteral("/customers"));
  InvoiceModel inv = seeded(QStringLiteral("inv-demo-4"));
  for (const char* status : {"none", "fully_returned"}) {
    inv.returnStatus = QString::fromLatin1(status);
    QCoro::Task<std::any> pushed = router->push(QStringLiteral("/invoices/inv-demo-4"), inv);
    Q_UNUSED(pushed);
    ASSERT_TRUE(testui::waitUntil([&] { return detail() && detail()->invoice(); }));
    EXPECT_TRUE(backend.requestsTo("GET", "/api/v1/invoices/inv-demo-4").size() <= 1u);  // handed over: not loaded
    clickAction(QStringLiteral("More Actions"));
    ASSERT_TRUE(testui::waitUntil([&] { return overlayShows(QStringLiteral("Invoice Actions")); }));
    // Collects the buttons of the sheet on top, so an extra or missing action fails as well as a
    // renamed one.
    QStringList titles;
    for (QAbstractButton* b : top()->findChildren<QAbstractButton*>()) titles << b->text();
    if (inv.returnStatus == QLatin1String("none")) {
      EXPECT_EQ(titles, (QStringList{"Return Items & Refund", "Claim Warranty"}));
    } else {
      EXPECT_EQ(titles, (QStringList{"Claim Warranty"}));
    }
    // The sheet has to be gone before the page is popped, otherwise the next pass would find the
    // old overlay on top.
    OverlayHost::dismiss(top());
    ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
    router->pop();
    settle();
  }
  // The warranty claim takes the first serial of the invoice.
  inv.items = {line(QStringLiteral("Cable"), 1, 10), line(QStringLiteral("Phone"), 2, 100)};
  inv.items[1].serialNumbers = {GrnSerialEntry{{"SN-1", "SN-1B"}}, GrnSerialEntry{{"SN-2"}}};
  // The serials of all lines and entries are joined into one list in their order; the cable has
  // none and adds nothing.
  EXPECT_EQ(InvoiceDetailScreen::serialNumbersOf(inv), (QStringList{"SN-1", "SN-1B", "SN-2"}));
}

// Goes from an inactive invoice through the confirmation to one activate request, then expects the
// reloaded invoice to be active and to offer editing again.
TEST_F(InvoiceDetailTest, RestoreActivatesTheInvoiceAndReloadsIt) {
  ASSERT_TRUE(opened(QStringLiteral("inv-demo-8")));
  EXPECT_FALSE(detail()->invoice()->isActive);
  clickAction(QStringLiteral("Restore Invoice"));
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Restore")) != nullptr; }));
  EXPECT_TRUE(overlayShows(QStringLiteral("Are you sure you want to restore invoice INV-0008 from Trash?")));
  QTest::mouseClick(overlayButton(QStringLiteral("Restore")), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Invoice INV-0008 restored successfully!")));
  EXPECT_EQ(backend.requestsTo("POST", "/api/v1/invoices/inv-demo-8/activate").size(), 1u);
  // The success message can come before the reload is finished, so the new state is waited for.
  ASSERT_TRUE(testui::waitUntil([&] { return detail()->invoice()->isActive && !detail()->isLoading(); }));
  EXPECT_TRUE(detail()->actionNames().contains("Edit Invoice"));
}

// 25.004 against a balance of 25 passes and 25 is sent (the amount checked, not
// the one typed); 25.006 is refused.
TEST_F(InvoiceDetailTest, APaymentIsCheckedAtTwoDecimalsAndSentRounded) {
  start(QStringLiteral("/customers"));
  const InvoiceModel open = stored({line(QStringLiteral("Tea"), 1, 25)}, QStringLiteral("unpaid"));
  ASSERT_DOUBLE_EQ(open.balanceAmount, 25);
  ASSERT_TRUE(opened(open.id));
  RecordPaymentDialog* dialog = payDialog();
  ASSERT_NE(dialog, nullptr);
  // The dialog proposes the whole balance, written with one decimal, while the label beside it
  // uses two.
  EXPECT_EQ(dialog->amountField()->text(), "25.0");
  EXPECT_TRUE(overlayShows(QStringLiteral("Remaining Balance: Rs.25.00")));
  // Rounds to 25.01, one cent above the balance. The dialog must stay open so that the amount can
  // be corrected.
  dialog->amountField()->setText(QStringLiteral("25.006"));
  QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Cannot exceed outstanding balance (Rs.25.00)")));
  EXPECT_EQ(topAs<RecordPaymentDialog>(), dialog);
  // "0", "-5" and "nan" all parse as doubles, so a check that the text is a number would not be
  // enough to refuse them.
  for (const char* bad : {"", "abc", "0", "-5", "nan"}) {
    dialog->amountField()->setText(QString::fromLatin1(bad));
    QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
    EXPECT_TRUE(toastSays(QStringLiteral("Please enter a valid amount"))) << bad;
  }
  dialog->amountField()->setText(QStringLiteral("25.004"));
  QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Payment of Rs.25.00 recorded successfully!")));
  const auto pays = backend.requestsTo("POST", "/api/v1/invoices/" + open.id.toStdString() + "/pay");
  // One request in all, which also shows that none of the refused amounts above was sent.
  ASSERT_EQ(pays.size(), 1u);
  const QJsonObject body = bodyOf(pays.front());
  // QJsonObject sorts its keys, so this list proves which keys are sent but not their order. The
  // order is checked on the raw body further down.
  EXPECT_EQ(body.keys(), (QStringList{"amount", "cashSource", "paymentDate", "paymentMethod"}));
  EXPECT_EQ(body.value("amount").toDouble(), 25.0);
  EXPECT_EQ(body.value("paymentMethod").toString(), "Cash");
  EXPECT_EQ(body.value("cashSource").toString(), "TILL");
  // The date goes out in UTC, marked with Z, with fractions of a second optional.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?Z$"))
                  .match(body.value("paymentDate").toString())
                  .hasMatch());
  EXPECT_EQ(QString::fromStdString(pays.front().body).indexOf("\"amount\""), 1);  // the first key
  // Once the reloaded invoice is paid there is nothing left to pay, and the button goes away.
  ASSERT_TRUE(
      testui::waitUntil([&] { return detail()->invoice()->paymentStatus == "paid" && !detail()->isLoading(); }));
  EXPECT_EQ(detail()->recordPaymentButton(), nullptr);

  // What the invoice allows is the back end's rule too: a fraction above is refused.
  const InvoiceModel second = stored({line(QStringLiteral("Tea"), 1, 25)}, QStringLiteral("unpaid"));
  // Calls the repository directly, past the dialog and its rounding, so 25.004 reaches the back
  // end as it is and exceeds the balance of 25.
  InvoicePayment over;
  over.amount = 25.004;
  over.paymentMethod = QStringLiteral("Cash");
  EXPECT_THROW(tasktest::awaitTask(container->read(invoiceRepositoryProvider).recordPayment(second.id, over)),
               ApiException);
}

TEST_F(InvoiceDetailTest, ThePaymentDialogOffersWhatEachMethodNeedsAndSendsOnlyThat) {
  start(QStringLiteral("/customers"));
  const InvoiceModel open = stored({line(QStringLiteral("Tea"), 4, 25)}, QStringLiteral("unpaid"));
  ASSERT_TRUE(opened(open.id));
  RecordPaymentDialog* dialog = payDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(RecordPaymentDialog::methods().size(), 9);
  ASSERT_NE(dialog->tillChip(), nullptr);
  // Chosen here so that a later return to cash can show whether the choice was kept.
  QTest::mouseClick(dialog->safeChip(), Qt::LeftButton);
  EXPECT_EQ(dialog->cashSource(), "SAFE");
  dialog->chooseMethod(QStringLiteral("Cheque"));
  // The cash source belongs to cash only; a cheque brings its own fields instead.
  EXPECT_EQ(dialog->tillChip(), nullptr);
  ASSERT_NE(dialog->chequeNumberField(), nullptr);
  // The number is asked for before the date, so each click reports the next thing missing.
  QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please enter a cheque number")));
  dialog->chequeNumberField()->setText(QStringLiteral(" 123456 "));
  QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral("Please select a cheque date")));
  // Back to cash: nothing of the cheque goes out.
  dialog->chooseMethod(QStringLiteral("Cash"));
  // Builds the payment from the current fields without sending it. SAFE is still chosen after the
  // detour through the cheque, but the cheque number typed there is left out.
  InvoicePayment p = dialog->payment(10);
  EXPECT_EQ(p.cashSource, "SAFE");
  EXPECT_FALSE(p.chequeNumber.has_value());
  EXPECT_FALSE(p.bankAccountId.has_value());
  dialog->chooseMethod(QStringLiteral("Card (Visa/Mastercard)"));
  // The bank box may come up later than the change of method, so it is waited for.
  ASSERT_TRUE(testui::waitUntil([&] { return dialog->bankBox() != nullptr; }));
  p = dialog->payment(10);
  EXPECT_FALSE(p.cashSource.has_value());
  EXPECT_TRUE(p.bankAccountId.has_value());  // the account shown is the one sent
  EXPECT_EQ(dialog->bankBox()->currentData().toString(), *p.bankAccountId);
  // 04:00 UTC: 9:30 AM in Sri Lanka, whatever the machine's zone.
  dialog->setPaymentDate(QDateTime(QDate(2026, 3, 4), QTime(4, 0), Qt::UTC));
  EXPECT_EQ(dialog->paymentDateLabel()->text(), "March 04, 2026, 09:30 AM");
  QTest::mouseClick(dialog->resetDateButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->paymentDateLabel()->text(), "Current Date & Time (Now)");
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  // Covers the two refused cheque attempts as well as the cancelled dialog.
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/invoices/" + open.id.toStdString() + "/pay").empty());
}

// A payment the back end accepted (200) whose reply does not read is done: a
// warning, the invoice reloaded, nothing sent twice.
TEST_F(InvoiceDetailTest, APaymentAcceptedWithAnUnreadableReplyIsReportedDoneAndTheInvoiceReloaded) {
  start(QStringLiteral("/customers"));
  const InvoiceModel open = stored({line(QStringLiteral("Tea"), 1, 25)}, QStringLiteral("unpaid"));
  ASSERT_TRUE(opened(open.id));
  const std::string payPath = "/api/v1/invoices/" + open.id.toStdString() + "/pay";
  // Replaces the normal pay reply with a success whose data is a bare number, which cannot be read
  // as an invoice.
  backend.on("POST", payPath, [](const RecordedRequest&) { return ScriptedResponse::data(QJsonValue(7)); });
  // Opening the screen has already loaded the invoice, so the reload shows only as a rise above
  // this count.
  const size_t loadsBefore = backend.requestsTo("GET", "/api/v1/invoices/" + open.id.toStdString()).size();
  RecordPaymentDialog* dialog = payDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::mouseClick(dialog->recordButton(), Qt::LeftButton);
  EXPECT_TRUE(toastSays(QStringLiteral(
      "Payment of Rs.25.00 recorded, but the server's reply could not be read. The invoice was reloaded.")));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return backend.requestsTo("GET", "/api/v1/invoices/" + open.id.toStdString()).size() > loadsBefore; }));
  // The payment must not be repeated because its reply was unreadable; a second request would
  // record the money twice.
  EXPECT_EQ(backend.requestsTo("POST", payPath).size(), 1u);
}

// Takes both screens in light and dark, at a wide and a narrow width. Apart from the pictures it
// checks only that the invoice loads and its payment dialog opens, so the seeded invoice must
// still have something to pay.
TEST_F(InvoiceDetailTest, ScreenshotsOfTheDetailAndThePaymentDialog) {
  for (const bool dark : {false, true}) {
    for (const int width : {1440, 500}) {
      ASSERT_TRUE(opened(QStringLiteral("inv-demo-2"), width, dark));
      shot(QStringLiteral("invoice_detail_%1_%2").arg(width).arg(dark ? "dark" : "light"));
      ASSERT_NE(payDialog(), nullptr);
      shot(QStringLiteral("invoice_payment_%1_%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

}  // namespace
