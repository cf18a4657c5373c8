// The repair job detail in the running shell over the demo back end: the two
// layouts and the body's states, the initial job and a failed reload, share,
// print and deactivation, the money dialogs with the requests they send, the
// notes cards, the device edits, a technician's view, and the screenshots.

#include "features/repairs/presentation/screens/repair_detail_screen.h"

#include "features/customers/customers_screen_fixture.h"
#include "features/invoices/presentation/screens/invoice_create_screen.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/screens/repairs_screen.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_item_card.h"
#include "features/repairs/presentation/widgets/repair_create_screen/repair_item_card/repair_items_card.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_detail_views.h"
#include "features/repairs/presentation/widgets/repair_detail_screen/repair_notes_cards.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_calendar_dialog.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/pdf_page_size_sheet.h"
#include "core/widgets/tap_frame.h"
#include "core/widgets/time_picker_dialog.h"
#include "support/accessibility_tree.h"
#include "support/overlay_probe.h"
#include "support/reply_gate.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

namespace {

using namespace customerstest;

// openJob uses this path by default. The request checks spell out the same id under
// /api/v1/repairs, so changing the job here means changing those strings and the expected amounts
// with it.
const QString kNimalJob = QStringLiteral("/repairs/rep-demo-20");

// GoogleTest builds a new fixture for each test, so routes, recorded requests and the two fakes
// start afresh. The tests act through clicks and keys or call the screen's state directly, then
// compare what the screen shows with the requests the back end recorded.
class RepairDetailScreenTest : public CustomersScreenTest {
 protected:
  // The member initialisers have run by the time this body does, so both fakes exist when the hook
  // is stored. The hook registers them when it is handed the container, which lets share and print
  // end in objects the test can read.
  RepairDetailScreenTest() {
    installRepairRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    beforeView = [this](ProviderContainer& c) {
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
    };
  }

  // Looked up anew on each call and null while another page is shown, which is why the waits test
  // it before using it.
  RepairDetailScreen* screen() const { return page<RepairDetailScreen>(); }
  RepairDetailView* view() const { return screen() ? screen()->view() : nullptr; }
  // Null when nothing lies over the page. The tests use that both to wait for a dialog to close
  // and to prove that none was opened.
  QWidget* top() const { return testui::overlayTop(router->currentPage()); }
  // A body that is not a JSON object comes back as an empty object, so a later value() reads as a
  // default and the expectation fails instead of the test crashing.
  static QJsonObject bodyOf(const RecordedRequest& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.body)).object();
  }
  // The body as it was sent. Comparing this text fixes the full set of keys, their order and an
  // explicit null, which a check of single fields would let slip.
  static QString compact(const RecordedRequest& r) { return QString::fromStdString(r.body); }

  // True once the content and its view are up, false on a timeout. It does not look at isLoading,
  // so a test that needs the reads to be over calls settledOnContent afterwards. A test may call
  // it again to open another job, width or theme.
  bool openJob(const QString& path = kNimalJob, int width = 1440, bool dark = false) {
    start(path, width, 900, dark);
    return testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("content") && view(); });
  }
  // Waits for the change cycle to end on the content again.
  bool settledOnContent() {
    // The body's name alone is not enough, because the content can be on show while a change is
    // still loading. Both conditions must hold before the next click or comparison.
    return testui::waitUntil(
        [&] { return screen() && screen()->shownBody() == QLatin1String("content") && !screen()->state().isLoading; });
  }
  // The delete button of the device at that position.
  QPushButton* deleteButton(int device) const { return findDelete(screen()->state().job->items.at(device).itemName); }
  // The button is found by its accessible name, "Delete " and the device's name, so a rename of
  // that label breaks the lookup. Devices are told apart by name only, and hidden buttons are
  // passed over.
  QPushButton* findDelete(const QString& name) const {
    for (QPushButton* b : view()->findChildren<QPushButton*>()) {
      if (b->accessibleName() == QStringLiteral("Delete ") + name && b->isVisible()) return b;
    }
    return nullptr;
  }
  QPushButton* action(const QString& text) const { return view() ? view()->actionButton(text) : nullptr; }
  // Finds a widget by object name in the topmost overlay, null when there is none or when another
  // dialog lies on top. The widget goes away with its dialog, so callers look it up again after
  // each close and reopen.
  template <class T>
  T* inTop(const char* name) const {
    QWidget* t = top();
    return t ? WidgetLookup::find<T>(t, QString::fromLatin1(name)) : nullptr;
  }
  // Matches the row's label exactly. An unknown label gives an empty string, which then shows up
  // as a plain mismatch in the caller's expectation.
  QString summary(const QString& label) const {
    for (const auto& [l, v] : view()->paymentTabs()->summaryRows()) {
      if (l == label) return v;
    }
    return {};
  }
  // The money dialog with this amount typed, confirmed.
  void confirmAmount(const QString& amount) {
    // The assertion leaves only this helper, not the calling test, so a missing field is reported
    // here and the test carries on to its next check.
    auto* field = inTop<CustomTextField>("repairMoneyAmount");
    ASSERT_NE(field, nullptr);
    testui::retype(field, amount);
    // Whether the dialog closes depends on the amount. A refused one leaves it open, which lets a
    // test call this again with another value.
    QTest::mouseClick(inTop<QPushButton>("repairMoneyConfirm"), Qt::LeftButton);
  }
  // By keyboard, as a user steps through the list.
  void chooseMethod(const QString& method) {
    // One key press per step, with the index read again after each, so the combo passes through
    // the entries in between as it would for a user. The text must be one of the entries, since
    // the loop ends only when the current index equals the one findText gave.
    QComboBox* combo = inTop<CustomDropdownFieldBase>("repairMoneyMethod")->comboBox();
    combo->setFocus();
    const int to = combo->findText(method);
    while (combo->currentIndex() != to) QTest::keyClick(combo, combo->currentIndex() < to ? Qt::Key_Down : Qt::Key_Up);
    // Lets pending events run before returning, because a caller may check at once, without
    // waiting, whether the bank picker has gone.
    QApplication::processEvents();
  }
  // A picker that does not exist and one that is merely hidden both count as not shown.
  bool bankPickerShown() const {
    auto* bank = inTop<QWidget>("repairBankAccount");
    return bank && bank->isVisible();
  }

  // The fixture keeps its own reference to each fake, so the recorded print jobs and shares can
  // still be read while the shell uses the same objects.
  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

// Takes one page through loading, error and content by changing the GET route under it, then moves
// the window across the 960 pixel limit between the two layouts.
TEST_F(RepairDetailScreenTest, LayoutsByWidthAndTheBodysStates) {
  // Held: the loading page first.
  auto gate = ReplyGate::make();
  // Set before the page opens so that its first read meets the gate. The reply waits in pass()
  // until the test opens it, which holds the loading body long enough to be checked. After that
  // the 500 leads to the error body.
  backend.on("GET", "/api/v1/repairs/:id", [gate](const RecordedRequest&) {
    gate->pass();
    return ScriptedResponse::message(500, QStringLiteral("Server busy"));
  });
  start(kNimalJob, 1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("loading"); }));
  EXPECT_EQ(screen()->title(), "Repair Details");
  shot(QStringLiteral("repair_detail_loading"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("error"); }));
  // The message from the server's reply is shown unchanged.
  EXPECT_EQ(screen()->body()->errorLabel()->text(), "Server busy");
  shot(QStringLiteral("repair_detail_error"));

  // Retry over the real route: filled, two columns, no job-status control.
  installRepairRoutes(backend, demo);
  // Installing the repair routes again has put the demo answer back over the 500, so this retry
  // succeeds on the same page without reopening it.
  QTest::mouseClick(screen()->body()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(settledOnContent());
  // The payment history is waited for on its own, because the content can settle before it has
  // arrived and the log tab's row count below depends on it.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->state().history.isEmpty(); }));
  EXPECT_EQ(screen()->title(), "REP-0020");
  EXPECT_TRUE(view()->isWide());
  // The chip belongs to the one-column layout only. In the wide layout it does not exist at all,
  // rather than being hidden.
  EXPECT_EQ(view()->statusChip(), nullptr);
  EXPECT_EQ(view()->scrollAreas().size(), 2);
  EXPECT_LE(view()->width(), 1440);
  // A total of 6,000 with 5,000 still due leaves 1,000 covered. Later tests build on these
  // figures: the collection dialog offers 5000.00, and paying 1,500 brings the balance to 3,500.
  EXPECT_EQ(summary("Balance Due"), "Rs. 5,000.00");
  EXPECT_EQ(summary("Grand Total"), "Rs. 6,000.00");
  EXPECT_EQ(view()->itemsCard()->cardCount(), 2);
  // The lists are compared whole, so a new, missing or reordered action fails here.
  EXPECT_EQ(view()->actionTexts(),
            (QStringList{"Record Balance Collection", "More Actions", "Update Downpayment", "Convert to Quotation",
                         "Convert to Invoice", "Outsource this Repair", "Refund Payment"}));
  ASSERT_NE(view()->internalNotesCard(), nullptr);
  shot(QStringLiteral("repair_detail_wide_light"));
  view()->paymentTabs()->tabBar()->setCurrentIndex(1);
  ASSERT_TRUE(testui::waitUntil([&] { return view()->paymentTabs()->logView()->isVisible(); }));
  // Three entries for the untouched job. The collection test relies on the same start when it
  // waits for four after one payment.
  EXPECT_EQ(view()->paymentTabs()->logView()->model()->rowCount(), 3);
  EXPECT_LE(view()->paymentTabs()->logView()->height(), RepairPaymentHistoryTabs::kLogMaxHeight);
  shot(QStringLiteral("repair_detail_history_tab"));

  // 959: one column with the chip; 960 again: two.
  root->resize(959, 900);
  // The view is fetched again and tested for null inside the wait, since a change of layout may
  // replace it. A pointer taken before the resize should not be used after it.
  ASSERT_TRUE(testui::waitUntil([&] { return view() && !view()->isWide(); }));
  ASSERT_NE(view()->statusChip(), nullptr);
  auto* chipLabel = view()->statusChip()->findChild<QLabel*>(QStringLiteral("repairStatusChipLabel"));
  ASSERT_NE(chipLabel, nullptr);
  // The chip shows the status as it goes over the wire, in capitals with its underscore kept,
  // followed by the arrow: "in_progress" becomes "IN_PROGRESS ▾".
  EXPECT_EQ(chipLabel->text(), "IN_PROGRESS ▾");
  root->resize(960, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return view() && view()->isWide(); }));
  EXPECT_EQ(view()->statusChip(), nullptr);
}

// Opens the same job three times in one test. A width of 500 lies well below the 960 limit and
// gives one column, while 1440 gives two.
TEST_F(RepairDetailScreenTest, NarrowAndDarkScreenshots) {
  ASSERT_TRUE(openJob(kNimalJob, 500, true));
  EXPECT_FALSE(view()->isWide());
  shot(QStringLiteral("repair_detail_narrow_dark"));
  ASSERT_TRUE(openJob(kNimalJob, 1440, true));
  shot(QStringLiteral("repair_detail_wide_dark"));
  ASSERT_TRUE(openJob(kNimalJob, 500, false));
  shot(QStringLiteral("repair_detail_narrow_light"));
}

TEST_F(RepairDetailScreenTest, AnInitialJobShowsAtOnceAndAFailedReloadShowsTheError) {
  start(QStringLiteral("/repairs"), 1440, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return page<RepairsScreen>() != nullptr; }));
  // Replaced once the list page is up and before the detail is pushed, so only the reload of the
  // single job fails.
  backend.on("GET", "/api/v1/repairs/:id", [](const RecordedRequest&) {
    return ScriptedResponse::message(404, QStringLiteral("Repair job not found"));
  });
  // Holds little beyond its ids. The empty number is set on purpose, to reach the title's fallback
  // text.
  RepairModel held;
  held.id = QStringLiteral("rep-held");
  held.repairNumber = QString();
  held.customerId = QStringLiteral("cust-demo-1");
  // Started without waiting for it, because the test has to go on and inspect the page while the
  // push is still under way.
  runDetached(
      [](AppRouter* r, RepairModel j) -> QCoro::Task<> {
        // The router and the job come in as parameters, which a coroutine copies into its own
        // frame. Captures would live in the temporary lambda object and be gone by the time the
        // coroutine resumes.
        QCoro::Task<std::any> p = r->push(QStringLiteral("/repairs/rep-held"), std::any(j));
        co_await std::move(p);
      }(router.get(), held),
      "test.push");
  // Shown at once, without the indicator; an empty number reads "Repair Details".
  ASSERT_TRUE(testui::waitUntil([&] { return screen() != nullptr; }));
  EXPECT_EQ(screen()->title(), "Repair Details");
  // The failed reload wins over the job that was handed in: the page turns to the error instead of
  // keeping possibly outdated data on show.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("error"); }));
  EXPECT_EQ(screen()->body()->errorLabel()->text(), "Repair job not found");
}

TEST_F(RepairDetailScreenTest, ShareTextPrintAndDeactivationOpenedByPath) {
  ASSERT_TRUE(openJob());
  // The page's own reads over: the content's buttons are the ones that stay.
  ASSERT_TRUE(settledOnContent());
  QTest::mouseClick(view()->findChild<QPushButton*>(QStringLiteral("repairShare")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !sharing->shares.empty(); }));
  // The whole text is compared, line breaks included. It joins the customer's name, the job
  // number, the status in words, the shop's name and a link that ends in the job's id.
  EXPECT_EQ(QString::fromStdString(sharing->shares.front().text),
            "Hi Nimal Perera,\n\nYour repair job REP-0020 is currently in progress at Demo Shop.\n\n"
            "View live status & repair details: https://share.kavori.app/r/rep-demo-20");
  EXPECT_EQ(compact(backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/share").back()), R"({"expiresInDays":30})");
  // Sharing also runs a request, so the test waits for the content to settle before it looks up
  // the print button.
  ASSERT_TRUE(settledOnContent());

  // The slip: the page size asked, then the print job named after the number.
  QTest::mouseClick(view()->findChild<QPushButton*>(QStringLiteral("repairPrint")), Qt::LeftButton);
  PdfPageSizeSheet* sizes = nullptr;
  // The lambda stores the sheet it finds in the outer variable, so the wait ends with a pointer
  // ready for use.
  ASSERT_TRUE(testui::waitUntil([&] { return (sizes = overlay<PdfPageSizeSheet>()) != nullptr; }));
  QTest::mouseClick(sizes->exportButton(), Qt::LeftButton);
  // Producing the slip takes longer than an ordinary change on screen, hence a limit of its own in
  // place of the default one.
  ASSERT_TRUE(testui::waitUntil([&] { return !printing->jobs.empty(); }, 20000));
  EXPECT_EQ(printing->jobs.front().jobName, "RepairNote_REP-0020.pdf");

  QTest::mouseClick(view()->findChild<QPushButton*>(QStringLiteral("repairDelete")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == "repairDeactivateDialog"; }));
  for (QPushButton* b : top()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Deactivate")) QTest::mouseClick(b, Qt::LeftButton);
  }
  // The job was opened by its path, with no list page pushed beneath it, so the page has to go to
  // the list itself instead of just closing.
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/repairs"); }));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Repair job deactivated successfully")));
  EXPECT_EQ(backend.count("DELETE", "/api/v1/repairs/rep-demo-20"), 1);
}

TEST_F(RepairDetailScreenTest, BalanceCollectionAmountsMethodsAndAccounts) {
  ASSERT_TRUE(openJob());
  QTest::mouseClick(action(QStringLiteral("Record Balance Collection")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<CustomTextField>("repairMoneyAmount") != nullptr; }));
  // Filled in with the balance due, two decimals and no thousands separator, so it can be
  // confirmed as it stands.
  EXPECT_EQ(inTop<CustomTextField>("repairMoneyAmount")->text(), "5000.00");
  shot(QStringLiteral("repair_detail_collection_dialog"));
  // The tree names the dialog's controls.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(top());
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Record")), nullptr);
  const bool namesTheSafe = std::any_of(
      tree.begin(), tree.end(), [](const testui::AccessibleNode& n) { return n.name == QLatin1String("Cash Safe"); });
  EXPECT_TRUE(namesTheSafe);
  // Refused amounts keep the dialog open and send nothing.
  for (const char* refused : {"5000.01", "", "abc", "0", "-5", "nan"}) {
    // 5000.01 is one cent over the balance, the empty text and "abc" are no numbers, and 0 and -5
    // are not positive. "nan" is here because some parsers accept it, and every ordered comparison
    // with it is false, so a mere check of the limits could let it through.
    confirmAmount(QString::fromLatin1(refused));
    EXPECT_TRUE(testui::toastSays(QStringLiteral("Invalid payment amount"))) << refused;
    // Cleared on each round, or the toast from one refused amount would satisfy the check for the
    // next.
    AppToast::dismiss();
  }
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(backend.count("POST", "/api/v1/repairs/rep-demo-20/pay"), 0);
  // Card picks the first active account; back to cash sends none.
  chooseMethod(QStringLiteral("Card"));
  ASSERT_TRUE(testui::waitUntil([&] { return bankPickerShown(); }));
  chooseMethod(QStringLiteral("Cash"));
  EXPECT_FALSE(bankPickerShown());
  confirmAmount(QStringLiteral("1500"));
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/repairs/rep-demo-20/pay") == 1; }));
  const QJsonObject pay = bodyOf(backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/pay").back());
  EXPECT_EQ(pay.value("amount").toDouble(), 1500);
  EXPECT_EQ(pay.value("paymentMethod").toString(), "Cash");
  EXPECT_EQ(pay.value("cashSource").toString(), "TILL");
  EXPECT_FALSE(pay.contains("bankAccountId"));
  // Only the ending is compared, because the date defaults to the moment of the test. It still
  // proves a UTC time with milliseconds.
  EXPECT_TRUE(pay.value("paymentDate").toString().endsWith(QLatin1String(".000Z")));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Recorded payment of Rs. 1,500.00")));
  ASSERT_TRUE(settledOnContent());
  EXPECT_EQ(summary("Balance Due"), "Rs. 3,500.00");
  // The three entries from before and the new payment. The history is waited for separately, as
  // settled content does not promise that it has been read again.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->state().history.size() == 4; }));

  // A card with two accounts and no choice: the first, from the till.
  QTest::mouseClick(action(QStringLiteral("Record Balance Collection")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<CustomTextField>("repairMoneyAmount") != nullptr; }));
  chooseMethod(QStringLiteral("Card"));
  ASSERT_TRUE(testui::waitUntil([&] { return bankPickerShown(); }));
  confirmAmount(QStringLiteral("100"));
  // The count runs on from the first payment, so 2 means exactly one more request.
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/repairs/rep-demo-20/pay") == 2; }));
  const QJsonObject card = bodyOf(backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/pay").back());
  EXPECT_EQ(card.value("bankAccountId").toString(), "bank-commercial-1");
  EXPECT_EQ(card.value("cashSource").toString(), "TILL");
  ASSERT_TRUE(settledOnContent());

  // Escape closes a dialog and sends nothing.
  QTest::mouseClick(action(QStringLiteral("Record Balance Collection")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<CustomTextField>("repairMoneyAmount") != nullptr; }));
  // The key goes to the inner line edit, the part of the field that takes keyboard input, so this
  // also shows that Escape works while typing.
  QTest::keyClick(inTop<CustomTextField>("repairMoneyAmount")->lineEdit(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));
  EXPECT_EQ(backend.count("POST", "/api/v1/repairs/rep-demo-20/pay"), 2);
}

TEST_F(RepairDetailScreenTest, DownpaymentRefundsAndTheForeignJob) {
  ASSERT_TRUE(openJob());
  QTest::mouseClick(action(QStringLiteral("Update Downpayment")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<CustomTextField>("repairMoneyAmount") != nullptr; }));
  EXPECT_EQ(inTop<CustomDropdownFieldBase>("repairMoneyMethod")->comboBox()->currentText(), "Cash");
  shot(QStringLiteral("repair_detail_downpayment_dialog"));
  // Zero is the limit here, unlike in the collection dialog: -1 is refused, but 0 on the next call
  // is accepted and clears the downpayment.
  confirmAmount(QStringLiteral("-1"));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Invalid downpayment amount")));
  confirmAmount(QStringLiteral("0"));
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/repairs/rep-demo-20") == 1; }));
  // With nothing paid the method goes out as null, although the dialog showed Cash.
  EXPECT_EQ(compact(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").back()),
            R"({"paidAmount":0,"paymentMethod":null})");
  ASSERT_TRUE(settledOnContent());
  // Nothing is left to give back once the paid amount is zero, so the action disappears.
  EXPECT_FALSE(view()->actionTexts().contains(QStringLiteral("Refund Payment")));

  // A job with an unrefunded inspection charge: the confirmation sends {}.
  ASSERT_TRUE(openJob(QStringLiteral("/repairs/rep-demo-04")));
  QTest::mouseClick(action(QStringLiteral("Refund Inspection Fee")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == "repairRefundInspectionDialog"; }));
  shot(QStringLiteral("repair_detail_inspection_dialog"));
  for (QPushButton* b : top()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Refund")) QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_TRUE(testui::waitUntil(
      [&] { return backend.count("POST", "/api/v1/repairs/rep-demo-04/refund-inspection-charge") == 1; }));
  EXPECT_EQ(compact(backend.requestsTo("POST", "/api/v1/repairs/rep-demo-04/refund-inspection-charge").back()), "{}");
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Inspection fee refunded successfully")));
  ASSERT_TRUE(settledOnContent());
  // The fee can be refunded once. The job as read after the refund no longer offers the action.
  EXPECT_FALSE(view()->actionTexts().contains(QStringLiteral("Refund Inspection Fee")));

  // The USD job: shown in dollars, collected in the business currency.
  ASSERT_TRUE(openJob(QStringLiteral("/repairs/rep-demo-09")));
  // The summary stays in the job's own currency while the dialog works in rupees. 100.00 dollars
  // against 30,000.00 rupees means a rate of 300 for this job.
  EXPECT_EQ(summary("Balance Due"), "$ 100.00");
  QTest::mouseClick(action(QStringLiteral("Record Balance Collection")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<QLabel>("repairMoneyIntro") != nullptr; }));
  EXPECT_TRUE(inTop<QLabel>("repairMoneyIntro")->text().contains(QStringLiteral("Rs. 30,000.00")));
  EXPECT_EQ(inTop<CustomTextField>("repairMoneyAmount")->text(), "30000.00");
  QTest::mouseClick(inTop<QPushButton>("repairMoneyCancel"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));

  // Refund of more than was paid is refused; all of it is taken.
  QTest::mouseClick(view()->actionButton(QStringLiteral("Refund Payment")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<CustomTextField>("repairMoneyAmount") != nullptr; }));
  // The refund dialog starts from what was paid, in rupees, not from the balance of 30,000. That
  // sum is also the upper limit, so 9000.01 fails by one cent and 9000 passes.
  EXPECT_EQ(inTop<CustomTextField>("repairMoneyAmount")->text(), "9000.00");
  shot(QStringLiteral("repair_detail_refund_dialog"));
  confirmAmount(QStringLiteral("9000.01"));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Invalid refund amount")));
  confirmAmount(QStringLiteral("9000"));
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/repairs/rep-demo-09/refund") == 1; }));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Processed refund of Rs. 9,000.00")));
}

TEST_F(RepairDetailScreenTest, NotesAndDeviceEdits) {
  ASSERT_TRUE(openJob());
  // This pointer is used only up to the save. After the reload the card is fetched from the view
  // again, since the content may have been rebuilt.
  RepairNotesCard* remarks = view()->remarksCard();
  QTest::mouseClick(remarks->editButton(), Qt::LeftButton);
  // Blanks alone count as no remarks: the three spaces are trimmed and an empty string is sent,
  // which brings back the placeholder text.
  remarks->editor()->setPlainText(QStringLiteral("   "));
  QTest::mouseClick(remarks->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/repairs/rep-demo-20") == 1; }));
  EXPECT_EQ(compact(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").back()), R"({"notes":""})");
  ASSERT_TRUE(settledOnContent());
  EXPECT_EQ(view()->remarksCard()->shownText(), "No remarks or special notes added.");
  EXPECT_EQ(view()->paymentTabs()->currentTab(), 0);

  // One device's notes re-send both devices with only its two notes changed.
  const RepairModel before = *screen()->state().job;
  // waitFor runs the event loop until the coroutine has ended, so the request is already recorded
  // on the next line and needs no wait of its own.
  QCoro::waitFor(screen()->state().updateItemNotes(before.items.at(1), QStringLiteral("Swollen"),
                                                   QStringLiteral("Battery replaced")));
  const QJsonArray items =
      bodyOf(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").back()).value("items").toArray();
  // The device list is always sent whole. One left out would count as removed, which is just how
  // the deletion below works.
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items.at(1).toObject().value("diagnosticNotes").toString(), "Swollen");
  EXPECT_EQ(items.at(0).toObject().value("diagnosticNotes").toString(), "");
  ASSERT_TRUE(settledOnContent());

  // The tablet's status: its own path, the status alone.
  QCoro::waitFor(screen()->state().updateItemStatus(screen()->state().job->items.at(1), QStringLiteral("repaired")));
  const auto patches = backend.requestsTo("PATCH", "/api/v1/repairs/rep-demo-20/items/rep-demo-20-d2/status");
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(compact(patches.back()), R"({"status":"repaired"})");
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Item status updated to REPAIRED")));
  // A device without an id has no path: nothing goes out.
  ASSERT_TRUE(settledOnContent());
  const auto patchCount = [this] {
    // Held in a local so that begin and end belong to the same vector.
    const std::vector<RecordedRequest> all = backend.requests();
    return std::count_if(all.begin(), all.end(), [](const RecordedRequest& r) { return r.method == "PATCH"; });
  };
  const auto patchesBefore = patchCount();
  // A default device stands for one that was never saved. Without an id the call has to end before
  // a request is built, and the count of PATCH requests stays the same.
  QCoro::waitFor(screen()->state().updateItemStatus(RepairItemModel(), QStringLiteral("repaired")));
  EXPECT_EQ(patchCount(), patchesBefore);

  // A failed save leaves the devices as they were.
  backend.on("PUT", "/api/v1/repairs/:id", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("ApiException: Store offline"));
  });
  QTest::mouseClick(deleteButton(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == "repairDeleteItemDialog"; }));
  for (QPushButton* b : top()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Delete")) QTest::mouseClick(b, Qt::LeftButton);
  }
  // The "ApiException: " at the start of the server's message is dropped before it reaches the
  // user.
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Failed to delete item: Store offline")));
  ASSERT_TRUE(settledOnContent());
  EXPECT_EQ(view()->itemsCard()->cardCount(), 2);

  // Removing one of two keeps the job-wide part and the other device's.
  installRepairRoutes(backend, demo);
  // Earlier saves in this test went to the same path. Clearing them lets the count of 1 below mean
  // this deletion alone.
  backend.clearRequests();
  ASSERT_TRUE(openJob());
  QTest::mouseClick(deleteButton(1), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == "repairDeleteItemDialog"; }));
  shot(QStringLiteral("repair_detail_delete_item_dialog"));
  for (QPushButton* b : top()->findChildren<QPushButton*>()) {
    if (b->text() == QLatin1String("Delete")) QTest::mouseClick(b, Qt::LeftButton);
  }
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("PUT", "/api/v1/repairs/rep-demo-20") == 1; }));
  const QJsonObject removed = bodyOf(backend.requestsTo("PUT", "/api/v1/repairs/rep-demo-20").back());
  ASSERT_EQ(removed.value("items").toArray().size(), 1);
  EXPECT_EQ(removed.value("items").toArray().at(0).toObject().value("itemName").toString(), "iPhone 12");
  // Two parts remain, one for the whole job and one for the device that stays. The part of the
  // removed device must not be sent.
  EXPECT_EQ(removed.value("usedItems").toArray().size(), 2);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Repair item \"Galaxy Tab A7\" removed successfully")));
  ASSERT_TRUE(settledOnContent());
  // Now one device: removing it is refused before anything is asked.
  QTest::mouseClick(deleteButton(0), Qt::LeftButton);
  EXPECT_TRUE(testui::toastSays(QStringLiteral("A repair note must have at least one item.")));
  EXPECT_EQ(top(), nullptr);
  // Still the one request from the first deletion, so the refusal sent nothing.
  EXPECT_EQ(backend.count("PUT", "/api/v1/repairs/rep-demo-20"), 1);
}

TEST_F(RepairDetailScreenTest, ATechnicianSeesNoInternalNotesNorConversions) {
  // Has to be set before the job is opened, since the shell is started with this session. The user
  // may view repairs but is given no rights for invoices or quotations.
  session = testscope::signedIn(testscope::demoUser(
      QStringLiteral("employee"), QJsonObject{{"module_repairs", true}, {"repairs", true}, {"repairs_view", true}}));
  ASSERT_TRUE(openJob());
  EXPECT_EQ(view()->internalNotesCard(), nullptr);
  const QStringList actions = view()->actionTexts();
  EXPECT_FALSE(actions.contains(QStringLiteral("Convert to Invoice")));
  EXPECT_FALSE(actions.contains(QStringLiteral("Convert to Quotation")));
  EXPECT_TRUE(actions.contains(QStringLiteral("Record Balance Collection")));
}

TEST_F(RepairDetailScreenTest, TheRequestStartedLastSetsTheJob) {
  // Opened narrow because the status chip, read at the end, exists only in the one-column layout.
  ASSERT_TRUE(openJob(kNimalJob, 500));
  // A refresh whose answer (the job as it was) is held while a status change lands.
  auto gate = ReplyGate::make();
  const QJsonObject stale =
      QJsonObject{{"_id", "rep-demo-20"}, {"repairNumber", "REP-0020"}, {"status", "in_progress"}};
  // Only the GET is held. The status change uses another method and can finish while the older
  // read is still waiting.
  backend.on("GET", "/api/v1/repairs/:id", [gate, stale](const RecordedRequest&) {
    gate->pass();
    return ScriptedResponse::data(stale);
  });
  QTest::mouseClick(screen()->findChild<QPushButton*>(QStringLiteral("repairRefresh")), Qt::LeftButton);
  // Makes sure the refresh is really under way before the change starts. Without this wait the
  // order of the two would be open and the test could pass for the wrong reason.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  QCoro::waitFor(screen()->state().updateStatus(QStringLiteral("repaired")));
  EXPECT_EQ(screen()->state().job->status.wire(), "repaired");
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Status updated to: REPAIRED")));
  gate->open();
  ASSERT_TRUE(settledOnContent());
  // The held answer says "in_progress" and arrives last, but it was asked for before the change,
  // so it must not overwrite the newer status.
  EXPECT_EQ(screen()->state().job->status.wire(), "repaired");
  auto* chip = view()->statusChip()->findChild<QLabel*>(QStringLiteral("repairStatusChipLabel"));
  EXPECT_EQ(chip->text(), "REPAIRED ▾");
}

TEST_F(RepairDetailScreenTest, AnAcceptedChangeWithAnUnreadableReplyIsDoneAndTheJobReadAgain) {
  ASSERT_TRUE(openJob());
  // A success reply that carries no job. The change must count as done, and since there is nothing
  // to take the new state from, the job has to be fetched.
  backend.on("PUT", "/api/v1/repairs/:id", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"success", true}});
  });
  // Counted before the change, so that the wait below shows exactly one further read and not those
  // made on opening.
  const size_t reads = gets("/api/v1/repairs/rep-demo-20").size();
  QCoro::waitFor(screen()->state().updateNotes(QStringLiteral("Call before pickup")));
  EXPECT_TRUE(testui::toastSays(QStringLiteral("Remarks / Special notes updated successfully")));
  ASSERT_TRUE(testui::waitUntil([&] { return gets("/api/v1/repairs/rep-demo-20").size() == reads + 1; }));
  ASSERT_TRUE(settledOnContent());
}

TEST_F(RepairDetailScreenTest, ADayPickedWithoutATimeChangesNothing) {
  ASSERT_TRUE(openJob());
  QTest::mouseClick(action(QStringLiteral("Record Balance Collection")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<QLabel>("repairMoneyDateText") != nullptr; }));
  const QString before = inTop<QLabel>("repairMoneyDateText")->text();
  QTest::mouseClick(inTop<TapFrame>("repairMoneyDate"), Qt::LeftButton);
  AppCalendarDialog* calendar = nullptr;
  // The calendar opens over the money dialog, so the topmost overlay changes type. The cast gives
  // null until the expected dialog is on top.
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = dynamic_cast<AppCalendarDialog*>(top())) != nullptr; }));
  EXPECT_EQ(calendar->firstDate(), QDate(2020, 1, 1));
  EXPECT_EQ(calendar->lastDate(), QDate(2100, 1, 1));
  calendar->onDayTapped(QDate(2026, 12, 14));
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  TimePickerDialog* time = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (time = dynamic_cast<TimePickerDialog*>(top())) != nullptr; }));
  QTest::mouseClick(time->cancelButton(), Qt::LeftButton);
  // The label can only be found once the money dialog is on top again, so this also waits for the
  // time picker to have closed.
  ASSERT_TRUE(testui::waitUntil([&] { return inTop<QLabel>("repairMoneyDateText") != nullptr; }));
  EXPECT_EQ(inTop<QLabel>("repairMoneyDateText")->text(), before);
  // Both picked: 10:00 on 14 December 2026, Sri Lanka time.
  QTest::mouseClick(inTop<TapFrame>("repairMoneyDate"), Qt::LeftButton);
  // The first calendar is gone by now. The variable is assigned anew here, and the same is done
  // for the time picker below.
  ASSERT_TRUE(testui::waitUntil([&] { return (calendar = dynamic_cast<AppCalendarDialog*>(top())) != nullptr; }));
  calendar->onDayTapped(QDate(2026, 12, 14));
  QTest::mouseClick(calendar->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return (time = dynamic_cast<TimePickerDialog*>(top())) != nullptr; }));
  time->setShownTime(QTime(10, 0));
  QTest::mouseClick(time->okButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] {
    auto* text = inTop<QLabel>("repairMoneyDateText");
    return text && text->text() == QLatin1String("2026-12-14 10:00");
  }));
  confirmAmount(QStringLiteral("10"));
  ASSERT_TRUE(testui::waitUntil([&] { return backend.count("POST", "/api/v1/repairs/rep-demo-20/pay") == 1; }));
  // Sri Lanka is five and a half hours ahead of UTC, so 10:00 there is sent as 04:30 on the same
  // day.
  EXPECT_EQ(bodyOf(backend.requestsTo("POST", "/api/v1/repairs/rep-demo-20/pay").back()).value("paymentDate"),
            "2026-12-14T04:30:00.000Z");
}

TEST_F(RepairDetailScreenTest, EachDialogByKeyboardAndOnTheAccessibilityTree) {
  // This job offers all four money actions at once, the inspection fee included, so one page
  // serves the whole table.
  ASSERT_TRUE(openJob(QStringLiteral("/repairs/rep-demo-04"), 500, true));
  // One row per dialog: the button that opens it, the name expected in its accessibility tree, the
  // text of its confirm button and the name of its picture.
  struct Case {
    const char* action;
    const char* title;
    const char* confirm;
    const char* shot;
  };
  const Case cases[] = {
      {"Record Balance Collection", "Record Payment", "Record", "repair_detail_collection_dialog_dark"},
      {"Refund Payment", "Refund Payment", "Refund", "repair_detail_refund_dialog_dark"},
      {"Update Downpayment", "Update Downpayment", "Save", "repair_detail_downpayment_dialog_dark"},
      {"Refund Inspection Fee", "Refund Inspection Fee", "Refund", "repair_detail_inspection_dialog_dark"},
  };
  // Counts whatever is not a GET, so reads may go on in the background while any attempt to change
  // data is noticed.
  const auto changes = [this] {
    const std::vector<RecordedRequest> all = backend.requests();
    return std::count_if(all.begin(), all.end(), [](const RecordedRequest& r) { return r.method != "GET"; });
  };
  const auto before = changes();
  for (const Case& c : cases) {
    QPushButton* open = action(QString::fromLatin1(c.action));
    ASSERT_NE(open, nullptr) << c.action;
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return top() != nullptr; })) << c.action;
    const QList<testui::AccessibleNode> tree = testui::accessibleTree(top());
    EXPECT_NE(testui::findNode(tree, QAccessible::Button, QString::fromLatin1(c.confirm)), nullptr) << c.action;
    EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Cancel")), nullptr) << c.action;
    const bool titled = std::any_of(tree.begin(), tree.end(),
                                    [&](const testui::AccessibleNode& n) { return n.name == QLatin1String(c.title); });
    EXPECT_TRUE(titled) << c.action;
    // Tab goes round inside the dialog.
    QWidget* dialog = top();
    for (int i = 0; i < 6; ++i) {
      // The key goes to whichever widget has the focus, or to the dialog itself if none has, so
      // the walk can start even before a field is focused.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Tab);
      // Checked after each step, so focus that slips out to the page behind the dialog is caught
      // at once, even if a later Tab would bring it back.
      ASSERT_TRUE(QApplication::focusWidget() && dialog->isAncestorOf(QApplication::focusWidget())) << c.action;
    }
    shot(QString::fromLatin1(c.shot));
    // Escape closes it and nothing is sent.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The dialog must be gone before the next round, or top() would return the old one and the
    // next case would be checked against it.
    ASSERT_TRUE(testui::waitUntil([&] { return top() == nullptr; })) << c.action;
  }
  EXPECT_EQ(changes(), before);
}

}  // namespace
