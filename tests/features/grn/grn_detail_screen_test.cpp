// One goods received note's page as the router shows it, against the demo back
// end (GRN-0025 to GRN-0030 carry the cases) or a scripted reply: the cards and
// columns, the banners and the workflow, the loads, the cancel and delete, the
// notes, the payment dialogs and the payment history drawer.

#include "features/grn/presentation/screens/grn_detail_screen.h"

#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/widgets/grn_detail_screen/edit_grn_notes_dialog.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_approval_banner.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_bank_account_field.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_dialog.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_history_drawer.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_received_products_card.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_submit_dialog.h"
#include "features/grn/presentation/widgets/reject_grn_sheet.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fit_list_view.h"
#include "support/accessibility_tree.h"
#include "support/dropdown_steps.h"
#include "support/overlay_probe.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"
#include "support/task_result.h"
#include "support/walk_steps.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Without permissions the demo user's own apply. The result has to be put into session before
// start, because the page works out its actions from whoever is signed in when it opens.
AuthState grnDetailUser(const QString& role, std::optional<QJsonObject> permissions = std::nullopt) {
  return testscope::signedIn(testscope::demoUser(role, std::move(permissions)));
}

// Chooses the entry with the text as a person does (the list's activation).
void grnDetailChoose(CustomDropdownField<QString>* field, const QString& text) {
  // Setting the index by code does not make a combo box emit activated, which Qt keeps for a
  // person's choice, so the signal is sent by hand after it. An entry that is not found fails the
  // test but only leaves this helper; the calling test goes on.
  QComboBox* combo = field->comboBox();
  const int i = combo->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  combo->setCurrentIndex(i);
  emit combo->activated(i);
}

// A note as a scripted back end gives it.
QJsonObject grnDetailNote(const char* id, const char* number, const char* status, double total, double paid) {
  // The balance is worked out from total and paid. A test that needs other values inserts them
  // under the same key, which replaces the one set here: the lines of g9, the account of grn28 or
  // the exact balance of g5.
  return QJsonObject{{"_id", id},
                     {"grnNumber", number},
                     {"status", status},
                     {"totalAmount", total},
                     {"paidAmount", paid},
                     {"balanceAmount", total - paid},
                     {"paymentMethod", "CASH"},
                     {"cashSource", "SAFE"},
                     {"items", QJsonArray{}}};
}

class GrnDetailScreenTest : public testscope::ShellScreenTest {
 protected:
  // The demo routes go in first. Tests later register their own reply for one of these paths and
  // count on it taking over from the demo's.
  GrnDetailScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installCatalogueRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installGrnRoutes(backend, demo);
    session = grnDetailUser(QStringLiteral("business_owner"));
    // The catalogue that names the lines reads the point of sale's store.
    extraOverrides.push_back(posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("grn-detail"))));
  }

  // May be called several times in one test. Each call opens the page anew, so pointers taken from
  // an earlier page must be fetched again afterwards.
  void start(const char* id, QSize size = QSize(1440, 900), bool dark = false) {
    open(QStringLiteral("/grns/") + QString::fromLatin1(id), size, dark);
  }
  GrnDetailScreen* screen() const { return page<GrnDetailScreen>(); }
  // The page shows the body, the note's log loaded with it, and has come to
  // rest (the page's entrance over, the profile's and rights' answers drawn).
  bool showing(const QString& body = QStringLiteral("content")) {
    const bool shown = testui::waitUntil([&] {
      // The page is looked up on each try and not kept, since it may not exist yet or may still be
      // the one being replaced. Waiting for the log as well keeps the timeline from growing during
      // the checks.
      return screen() && screen()->shownBody() == body && !container->read(grnApprovalProvider).state().isLoadingLogs;
    });
    settle();
    // Asked a second time because answers drawn while the page settles could have changed the
    // body.
    return shown && screen()->shownBody() == body;
  }
  // The toast says this once the action has run (an older toast is let go first).
  bool toastAfter(const std::function<void()>& act, const QString& text) {
    // Some tests expect the same message several times in a row, such as the four refused amounts
    // of the payment dialog. A toast left from the round before would pass the next one without
    // anything having happened.
    AppToast::dismiss();
    QApplication::processEvents();
    act();
    return testui::toastSays(text);
  }
  // Null while nothing lies over the page, which the tests use to see that a dialog has closed.
  QWidget* top() const { return host ? host->topContent() : nullptr; }
  QPushButton* topButton(const QString& name) const { return testui::visibleButton(top(), name); }
  QAbstractButton* appBarButton(const QString& name) const { return testui::namedButton(root.get(), name); }
  // A visible label of the page whose text is exactly this.
  QLabel* label(const char* objectName) const {
    // Hidden labels are skipped, so a part of the page that exists but is not shown counts as
    // absent.
    for (QLabel* l : screen()->findChildren<QLabel*>(QString::fromLatin1(objectName))) {
      if (l->isVisible()) return l;
    }
    return nullptr;
  }
  // Gives an empty text for a missing label as well as for an empty one. Where a label must be
  // absent, label itself is compared with null.
  QString labelText(const char* objectName) const {
    QLabel* l = label(objectName);
    return l ? l->text() : QString();
  }
  bool pageSays(const QString& text) const { return testui::showsLabel(screen(), text); }
  // The latest request's body as raw text, which lets a test compare the order of the keys too.
  // Empty when nothing was sent.
  std::string lastBody(const char* method, const std::string& path) const {
    const auto sent = backend.requestsTo(method, path);
    return sent.empty() ? std::string() : sent.back().body;
  }
  // Gives null when the wait runs out, so callers must check the result before using it. The
  // condition assigns on purpose: the overlay found by the last try is the one returned.
  template <class T>
  T* waitOverlay() {
    T* found = nullptr;
    testui::waitUntil([&] { return (found = overlay<T>()) != nullptr; });
    return found;
  }
};

TEST_F(GrnDetailScreenTest, AReceivedNoteItsCardsColumnsAndTimeline) {
  // The demo's GRN-0027 is worth 10,000, of which payments of 2,500 and 1,500 are recorded. That
  // gives the 6,000 remaining, the partly paid badge and the count of 2 in the app bar.
  start("grn27");
  ASSERT_TRUE(showing());
  GrnDetailScreen* s = screen();
  EXPECT_EQ(s->title(), "GRN-0027");
  EXPECT_EQ(s->actionNames(),
            QStringList({"Edit GRN", "Cancel/Disable GRN", "Delete GRN", "Payment History (2)", "Refresh"}));
  ASSERT_NE(s->banner(), nullptr);
  EXPECT_EQ(s->banner()->kind(), GrnDetailRules::BannerKind::posted);
  EXPECT_TRUE(pageSays(QStringLiteral("Approved & Posted by Demo Owner")));
  EXPECT_TRUE(s->banner()->buttons().isEmpty());
  EXPECT_EQ(labelText("grnVendorName"), "Ceylon Packaging");
  EXPECT_EQ(labelText("grnPaymentBadge"), "PARTIALLY PAID");
  EXPECT_EQ(labelText("grnRemainingDue"), "6,000.00");
  EXPECT_TRUE(labelText("grnCreditDue").startsWith(QLatin1String("Credit Due: ")));
  EXPECT_EQ(labelText("grnGrandTotal"), "Rs.10,000.00");
  // Side by side at this width: the supplier and the payment cards start level.
  ASSERT_TRUE(s->isTwoColumns());
  QWidget* supplier = s->findChild<QWidget*>(QStringLiteral("grnSupplierCard"));
  QWidget* payment = s->findChild<QWidget*>(QStringLiteral("grnPaymentCard"));
  ASSERT_TRUE(supplier && payment);
  // The cards may sit in different parents, so their positions are compared only after mapping
  // both to the page.
  EXPECT_EQ(supplier->mapTo(s, QPoint()).y(), payment->mapTo(s, QPoint()).y());
  EXPECT_LT(supplier->mapTo(s, QPoint()).x(), payment->mapTo(s, QPoint()).x());
  // The timeline: the clerk's submission, the owner's approval.
  const auto actors = [&] {
    // Collects the labels anew on each call, because the wait below calls it until the log's
    // entries have been drawn.
    QStringList out;
    for (QLabel* l : s->findChildren<QLabel*>(QStringLiteral("grnLogActor"))) out << l->text();
    return out;
  };
  EXPECT_TRUE(testui::waitForValue("the timeline's actors", actors,
                                   QStringList({"By Saman Kumara (Employee)", "By Demo Owner (Business Owner)"})));
  // The content is at most 1150 wide.
  EXPECT_LE(s->content()->width(), GrnDetailScreen::kMaxContentWidth);
  shot(QStringLiteral("grn_detail_posted_light"));

  // Below a body of 650 the cards stack: supplier, notes, payment; the note's
  // own actions go behind "More Actions".
  start("grn27", QSize(500, 900));
  ASSERT_TRUE(showing());
  // The page was opened again at another size, so the page and its cards have to be looked up once
  // more; the earlier pointers belong to the page before.
  s = screen();
  EXPECT_FALSE(s->isTwoColumns());
  EXPECT_EQ(s->actionNames(), QStringList({"More Actions", "Payment History (2)", "Refresh"}));
  EXPECT_EQ(s->menuActionNames(), QStringList({"Edit GRN", "Cancel/Disable GRN", "Delete GRN"}));
  supplier = s->findChild<QWidget*>(QStringLiteral("grnSupplierCard"));
  payment = s->findChild<QWidget*>(QStringLiteral("grnPaymentCard"));
  QWidget* notes = s->findChild<QWidget*>(QStringLiteral("grnNotesCard"));
  ASSERT_TRUE(supplier && payment && notes);
  EXPECT_LT(supplier->mapTo(s, QPoint()).y(), notes->mapTo(s, QPoint()).y());
  EXPECT_LT(notes->mapTo(s, QPoint()).y(), payment->mapTo(s, QPoint()).y());
  EXPECT_EQ(supplier->mapTo(s, QPoint()).x(), payment->mapTo(s, QPoint()).x());
  shot(QStringLiteral("grn_detail_posted_narrow_light"));
  // A child with too large a minimum width would push the window beyond the 500 asked for, and the
  // narrow layout would then not have been tested at all.
  EXPECT_EQ(root->width(), 500) << "nothing holds the window wider";
  start("grn27", QSize(1440, 900), true);
  ASSERT_TRUE(showing());
  shot(QStringLiteral("grn_detail_posted_dark"));
}

TEST_F(GrnDetailScreenTest, LinesTotalsAndALineOutsideTheCatalogue) {
  // GRN-0026: costs after the bill discount with those before it kept.
  start("grn26");
  ASSERT_TRUE(showing());
  // 1,000 before the bill discount less 100 gives the 900 of the grand total. No line has a
  // discount of its own, so that row must be missing and not read zero.
  EXPECT_EQ(labelText("grnGrossTotal"), "Rs.1,000.00");
  EXPECT_EQ(labelText("grnBillDiscount"), "- Rs.100.00");
  EXPECT_EQ(labelText("grnGrandTotal"), "Rs.900.00");
  EXPECT_EQ(label("grnItemsDiscount"), nullptr);

  // GRN-0025: a serialised line, a weighed line and a 12.5 % discount.
  start("grn25");
  ASSERT_TRUE(showing());
  const GrnProductLinesModel* lines = screen()->productsCard()->model();
  // The rows below are read by index, so the test has to stop here if the count is wrong.
  ASSERT_EQ(lines->rowCount(), 3);
  EXPECT_EQ(lines->rowAt(0).serials, "Serials: IMEI-1, IMEI-2");
  EXPECT_EQ(lines->rowAt(1).chip, "PLU: 0101");
  EXPECT_EQ(lines->rowAt(1).quantity, "2.50 kg");
  EXPECT_EQ(lines->rowAt(2).discount, "Disc: -12.5%");
  EXPECT_EQ(lines->rowAt(2).base, "Base: Rs.400.00");
  EXPECT_EQ(lines->rowAt(2).gross, "Gross: Rs.4,000.00");
  EXPECT_EQ(screen()->productsCard()->list()->rowHeight(), GrnReceivedProductsCard::kTwoLineRowHeight);
  // The units of all three lines together, with the 2.50 kg counted as 2.50 units: 2 serialised
  // pieces, 2.5 and 10.
  EXPECT_TRUE(pageSays(QStringLiteral("14.50 units")));
  // The third line's discount: 10 pieces at 400 are 4,000 gross, and 12.5 % of that is 500.
  EXPECT_EQ(labelText("grnItemsDiscount"), "- Rs.500.00");
  shot(QStringLiteral("grn_detail_lines_light"));

  // GRN-0028 (rejected): its banner, and a line of "prd16", no saved product.
  start("grn28", QSize(1440, 900), true);
  ASSERT_TRUE(showing());
  EXPECT_EQ(screen()->banner()->kind(), GrnDetailRules::BannerKind::rejected);
  EXPECT_TRUE(pageSays(QStringLiteral("Reason: Quantities do not match delivery invoice")));
  // A rejected note can be neither edited nor cancelled, even by an owner, and with no payments
  // there is no history to offer.
  EXPECT_EQ(screen()->actionNames(), QStringList({"Delete GRN", "Refresh"}));
  shot(QStringLiteral("grn_detail_rejected_dark"));
  FitListView* list = screen()->productsCard()->list();
  // Makes sure the demo's line still carries an id that is no saved product's; otherwise the key
  // press below would leave the page instead of opening the dialog.
  ASSERT_EQ(screen()->productsCard()->model()->lineAt(0).productId, "prd16");
  // The key goes to the list, which acts on its current row, so focus and row are set first.
  list->setFocus();
  list->setCurrentIndex(list->model()->index(0, 0));
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return top() && top()->objectName() == "grnNoSavedProductDialog"; }));
  QLabel* text = top()->findChild<QLabel*>(QStringLiteral("grnNotLinkedText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().startsWith(QLatin1String("\"Screen Protector\" is not linked")));
  shot(QStringLiteral("grn_detail_not_linked_dark"));
  QTest::mouseClick(topButton(QStringLiteral("Got it")), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] { return top() == nullptr; }));

  // A line of a saved product opens it.
  backend.on("GET", "/api/v1/grns/g9", [](const RecordedRequest&) {
    // The builder's empty list of lines is replaced by one whose id has the form of a saved
    // product's, which is what makes the row linked.
    QJsonObject note = grnDetailNote("g9", "GRN-0009", "RECEIVED", 500, 500);
    note.insert("items", QJsonArray{QJsonObject{{"productId", "64d000000000000000000001"},
                                                {"productName", "Saved Item"},
                                                {"quantityReceived", 1},
                                                {"costPrice", 500},
                                                {"totalCost", 500}}});
    return ScriptedResponse::data(note);
  });
  start("g9");
  ASSERT_TRUE(showing());
  EXPECT_TRUE(screen()->productsCard()->model()->rowAt(0).linked);
  // Activates the row directly, the keyboard way having been tested above. The address must carry
  // this line's own product id.
  screen()->productsCard()->activate(0);
  EXPECT_TRUE(testui::waitUntil([&] { return router->location() == "/products/64d000000000000000000001"; }));
}

TEST_F(GrnDetailScreenTest, AManagerMayEditAReceivedNoteButNotCancelIt) {
  // Set before start, as the page is built for this user. The manager may edit received notes, and
  // the cancel must still be missing from the app bar.
  session = grnDetailUser(QStringLiteral("manager"),
                          QJsonObject{{"module_vendors", true}, {"grns_view", true}, {"editReceivedGrn", true}});
  start("grn27");
  ASSERT_TRUE(showing());
  EXPECT_EQ(screen()->actionNames(), QStringList({"Edit GRN", "Payment History (2)", "Refresh"}));
  // "Edit GRN" opens the wizard with the note; coming back without a saved note changes nothing.
  QTest::mouseClick(appBarButton(QStringLiteral("Edit GRN")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/grns/create"; }));
  // Goes back without a result, as a person leaving the wizard would; the page underneath has to
  // be the same note.
  router->pop();
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/grns/grn27"; }));
  EXPECT_EQ(screen()->title(), "GRN-0027");
  // Without the right to edit received notes the history has no pencil and bin.
  session = grnDetailUser(QStringLiteral("manager"), QJsonObject{{"module_vendors", true}, {"grns_view", true}});
  start("grn27");
  ASSERT_TRUE(showing());
  EXPECT_EQ(screen()->actionNames(), QStringList({"Payment History (2)", "Refresh"}));
  // Called directly, since the drawer and not the button is of interest here.
  screen()->openPaymentHistory();
  GrnPaymentHistoryDrawer* drawer = waitOverlay<GrnPaymentHistoryDrawer>();
  ASSERT_NE(drawer, nullptr);
  ASSERT_EQ(drawer->cards().size(), 2);
  // Without the right the buttons do not exist at all, rather than being switched off. Recording a
  // payment stays possible, because that depends on the balance and not on the right to edit.
  EXPECT_EQ(drawer->editButton(0), nullptr);
  EXPECT_EQ(drawer->voidButton(1), nullptr);
  EXPECT_TRUE(drawer->recordButton()->isVisible());
}

TEST_F(GrnDetailScreenTest, OnlyTheLatestLoadAppliesAndAFailedQuietLoadStaysUntilRetry) {
  auto gate = ReplyGate::make();
  // Shared between the handler and the test, so the test can wait for a certain request to have
  // arrived.
  auto asked = std::make_shared<int>(0);
  backend.on("GET", "/api/v1/grns/g1", [gate, asked](const RecordedRequest&) {
    // The replies by number: the first is held back with the old note, the second brings the new
    // one, the third fails, and later ones bring the new note again.
    const int n = ++*asked;
    if (n == 1) {
      ScriptedResponse r = ScriptedResponse::data(grnDetailNote("g1", "GRN-OLD", "RECEIVED", 100, 0));
      r.gate = gate;
      return r;
    }
    if (n == 3) return ScriptedResponse::message(500, QStringLiteral("GRN service down"));
    return ScriptedResponse::data(grnDetailNote("g1", "GRN-NEW", "RECEIVED", 100, 0));
  });
  start("g1");
  // The first request must have reached the back end before the refresh, or the two could not
  // overtake each other.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_EQ(screen()->shownBody(), "loading");
  // A second load overtakes the first: its note stays, the first's is dropped.
  QTest::mouseClick(appBarButton(QStringLiteral("Refresh")), Qt::LeftButton);
  ASSERT_TRUE(showing());
  EXPECT_EQ(screen()->title(), "GRN-NEW");
  // Lets the old note's reply through after the newer one is already shown. Applying it now would
  // put GRN-OLD back on the page.
  gate->open();
  // Nothing visible is supposed to happen, so there is no condition to wait for; the reply simply
  // gets time to arrive and be dropped.
  testui::runFor(150);
  EXPECT_EQ(screen()->title(), "GRN-NEW");
  EXPECT_EQ(screen()->shownBody(), "content");

  // A quiet reload that fails shows the error until "Retry".
  screen()->fetchDetails(false);
  ASSERT_TRUE(showing(QStringLiteral("error")));
  EXPECT_EQ(screen()->states()->errorLabel()->text(), "GRN service down");
  shot(QStringLiteral("grn_detail_error_light"));
  screen()->fetchDetails(false);
  // Waits for the fourth request by its count, since the page itself gives no sign: the error is
  // meant to stay even though this load works.
  ASSERT_TRUE(testui::waitUntil([&] { return *asked == 4; }));
  testui::runFor(100);
  EXPECT_EQ(screen()->shownBody(), "error") << "a quiet load that works leaves the error in place";
  // The retry is a full load, and its success is what finally clears the error.
  QTest::mouseClick(screen()->states()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(showing());
}

TEST_F(GrnDetailScreenTest, ANoteHandedOverShowsAtOnceWhileItIsReadAgain) {
  // The number differs from the back end's on purpose. That is how the test can tell the note
  // handed over from the one read afterwards.
  GrnModel held;
  held.id = QStringLiteral("grn30");
  held.grnNumber = QStringLiteral("GRN-0030 (held)");
  held.status = GrnNoteStatus::draft;
  start("grn29");
  ASSERT_TRUE(showing());
  // The note travels with the route as its extra value. Starting from another note's page also
  // shows that the page changes to the new id.
  router->go(QStringLiteral("/grns/grn30"), std::any(held));
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->grnId() == "grn30"; }));
  // Checked without waiting: a page that first went through its loading state would be caught
  // here.
  EXPECT_EQ(screen()->shownBody(), "content");
  EXPECT_EQ(screen()->title(), "GRN-0030 (held)");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->title() == "GRN-0030"; }));
}

TEST_F(GrnDetailScreenTest, SubmittingChecksThePayoutAndSendsTheSettlement) {
  start("grn30");
  ASSERT_TRUE(showing());
  GrnApprovalBanner* banner = screen()->banner();
  ASSERT_EQ(banner->kind(), GrnDetailRules::BannerKind::draft);
  EXPECT_TRUE(pageSays(QStringLiteral("Submit to finalize stock and commit ledger directly.")));
  // An owner can finalize his own draft, so there is a single button with the direct wording and
  // none to send it for approval.
  ASSERT_EQ(banner->buttons().size(), 1);
  EXPECT_EQ(banner->buttons().front()->accessibleName(), "Submit & Finalize");
  shot(QStringLiteral("grn_detail_draft_light"));
  QTest::mouseClick(banner->buttons().front(), Qt::LeftButton);
  GrnSubmitDialog* dialog = waitOverlay<GrnSubmitDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Submit & Finalize GRN");
  // Saved as cash from the safe: it opens on the safe, the total proposed.
  EXPECT_EQ(dialog->sourceField()->comboBox()->currentText(), "Cash Safe (Vault)");
  EXPECT_EQ(dialog->amountField()->text(), "4500.00");
  EXPECT_EQ(dialog->amountField()->caption()->text(), "Payout Amount (Rs.)");
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(host);
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Submit & Finalize GRN")), nullptr);
  // The drop-down reads its choice (its caption stands before it).
  EXPECT_NE(testui::findNode(tree, QAccessible::ComboBox, QStringLiteral("Cash Safe (Vault)")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::EditableText, QStringLiteral("Payout Amount (Rs.)")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Submit & Finalize")), nullptr);
  shot(QStringLiteral("grn_submit_dialog_light"));
  // A refused amount must leave the same dialog open with the error on its field. The list ends
  // with the amount above the total, so that its message is the one still standing after the loop.
  for (const char* bad : {"abc", "-5", "nan", "4500.01"}) {
    testui::type(dialog->amountField(), QString::fromLatin1(bad));
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    EXPECT_EQ(overlay<GrnSubmitDialog>(), dialog) << bad;
    EXPECT_TRUE(dialog->amountField()->errorText().has_value()) << bad;
  }
  EXPECT_EQ(dialog->amountField()->errorText(), "Payout cannot exceed the GRN total");
  // The error has to change with the input and not stay at the one from before.
  testui::type(dialog->amountField(), QStringLiteral("abc"));
  QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->amountField()->errorText(), "Enter a valid payout amount");
  shot(QStringLiteral("grn_submit_dialog_refused_light"));
  // None of the refused tries may have reached the back end.
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/grns/grn30/submit").empty());
  // By keys: the amount, then Return on "Submit & Finalize".
  testui::type(dialog->amountField(), QStringLiteral("4500.001"));
  dialog->submitButton()->setFocus();
  QTest::keyClick(dialog->submitButton(), Qt::Key_Return);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN approved and stock committed!")));
  // Paid from the safe, so the body has no bank account at all, and empty notes go out as an empty
  // text.
  EXPECT_EQ(lastBody("PUT", "/api/v1/grns/grn30/submit"),
            R"({"paymentMethod":"CASH","cashSource":"SAFE","drawerPayoutAmount":4500.001,"notes":""})");
  // Posted at once; its payout became the first payment.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->grn() && screen()->grn()->isApproved(); }));
  ASSERT_TRUE(showing());
  EXPECT_EQ(labelText("grnPaymentBadge"), "PAID IN FULL");
}

TEST_F(GrnDetailScreenTest, AResubmissionByAnOwnerIsAPlainSubmissionWithTheShownAccount) {
  // GRN-0028, saved as a transfer from an account that is no longer active.
  auto submits = std::make_shared<int>(0);
  // The same rejected note answers each read and the successful submission too, so the page stays
  // on its rejected banner and the button can be used a second time.
  QJsonObject note = grnDetailNote("grn28", "GRN-0028", "REJECTED", 3200, 0);
  note.insert("paymentMethod", "BANK_TRANSFER");
  note.insert("bankAccountId", "bank-closed-9");
  backend.on("GET", "/api/v1/grns/grn28", [note](const RecordedRequest&) { return ScriptedResponse::data(note); });
  backend.on("PUT", "/api/v1/grns/grn28/submit", [submits, note](const RecordedRequest&) {
    // The first try is refused by the back end, the second goes through. One test thus covers the
    // message of a failure and the retry after it.
    if (++*submits == 1) return ScriptedResponse::message(400, QStringLiteral("Bank account is not active"));
    return ScriptedResponse::data(note);
  });
  start("grn28");
  ASSERT_TRUE(showing());
  ASSERT_EQ(screen()->banner()->buttons().size(), 1);
  QPushButton* resubmit = screen()->banner()->buttons().front();
  EXPECT_EQ(resubmit->accessibleName(), "Resubmit for Approval");
  QTest::mouseClick(resubmit, Qt::LeftButton);
  GrnSubmitDialog* dialog = waitOverlay<GrnSubmitDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(host->topPanel()->accessibleName(), "Submit GRN for Approval");
  EXPECT_EQ(dialog->submitButton()->accessibleName(), "Submit");
  EXPECT_EQ(dialog->sourceField()->comboBox()->currentText(), "Bank Transfer");
  // The accounts arrive after the dialog has opened. Until then the saved account would be kept,
  // as chosenAccount does without a list; submitting sooner could send bank-closed-9 instead of
  // the account shown.
  ASSERT_TRUE(testui::waitUntil([&] { return dialog->bankField()->hasAccounts(); }));
  EXPECT_TRUE(dialog->bankField()->isVisible());
  EXPECT_EQ(dialog->bankField()->dropdown()->comboBox()->currentText(), "Commercial Bank (8001234567)");
  shot(QStringLiteral("grn_submit_dialog_bank_light"));
  QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Bank account is not active")));
  // The account sent is the first active one, which the field shows, and not the saved one. The
  // amount is the note's total of 3,200, proposed and left as it was.
  EXPECT_EQ(lastBody("PUT", "/api/v1/grns/grn28/submit"),
            R"({"paymentMethod":"BANK_TRANSFER","cashSource":"SAFE","bankAccountId":"bank-commercial-1",)"
            R"("drawerPayoutAmount":3200,"notes":""})");

  // Credit: no amount, nothing paid out; the amount typed survives the switch.
  // By keys this time (the toast stands over the button).
  QPushButton* again = screen()->banner()->buttons().front();
  // The banner's buttons stay off until the failed submission has finished, and a disabled button
  // would ignore the key.
  ASSERT_TRUE(testui::waitUntil([&] { return again->isEnabled(); }));
  again->setFocus();
  QTest::keyClick(again, Qt::Key_Space);
  dialog = waitOverlay<GrnSubmitDialog>();
  ASSERT_NE(dialog, nullptr);
  testui::type(dialog->amountField(), QStringLiteral("1200"));
  // Hides the amount without clearing it: going on to the cheque has to bring the 1200 back.
  grnDetailChoose(dialog->sourceField(), QStringLiteral("Supplier Credit (Pay Later)"));
  EXPECT_FALSE(dialog->amountField()->isVisible());
  EXPECT_FALSE(dialog->bankField()->isVisible());
  grnDetailChoose(dialog->sourceField(), QStringLiteral("Cheque"));
  EXPECT_EQ(dialog->amountField()->text(), "1200");
  EXPECT_EQ(dialog->hintLabel()->text(), "Cheque payment will be recorded upon approval.");
  grnDetailChoose(dialog->sourceField(), QStringLiteral("Supplier Credit (Pay Later)"));
  // Blanks alone must be sent as an empty text.
  testui::type(dialog->notesField(), QStringLiteral("   "));
  QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN submitted for approval.")));
  // Credit sends 0 even though 1200 still stands in the hidden field, and no account although the
  // note was saved with one.
  EXPECT_EQ(lastBody("PUT", "/api/v1/grns/grn28/submit"),
            R"({"paymentMethod":"CREDIT","cashSource":"SAFE","drawerPayoutAmount":0,"notes":""})");
}

TEST_F(GrnDetailScreenTest, AWaitingNoteIsDecidedOnceAndARefusalIsShown) {
  // Holds the refusal back so that the time while the decision runs can be looked at; without it
  // the buttons could be on again before the check.
  auto gate = ReplyGate::make();
  backend.on("PUT", "/api/v1/grns/grn29/approve", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(403, QStringLiteral("You do not have permission to approve GRNs"));
    r.gate = gate;
    return r;
  });
  start("grn29");
  ASSERT_TRUE(showing());
  GrnApprovalBanner* banner = screen()->banner();
  ASSERT_EQ(banner->kind(), GrnDetailRules::BannerKind::pending);
  EXPECT_TRUE(pageSays(QStringLiteral("Recorded Cash Drawer Payout: Rs. 12.50")));
  ASSERT_EQ(banner->buttons().size(), 2);
  EXPECT_EQ(banner->buttons().at(0)->accessibleName(), "Reject");
  EXPECT_EQ(banner->buttons().at(1)->accessibleName(), "Approve & Commit Stock");
  shot(QStringLiteral("grn_detail_pending_light"));
  QTest::mouseClick(banner->buttons().at(1), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return topButton(QStringLiteral("Approve")) != nullptr; }));
  EXPECT_EQ(top()->objectName(), "grnApproveDialog");
  shot(QStringLiteral("grn_approve_dialog_detail_light"));
  QTest::mouseClick(topButton(QStringLiteral("Approve")), Qt::LeftButton);
  // The request is known to be under way from here on, which makes the disabled buttons below the
  // effect of the decision.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // While the decision runs the banner's buttons are off: one tap, one request.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->banner()->buttons().at(1)->isEnabled(); }));
  EXPECT_FALSE(screen()->banner()->buttons().at(0)->isEnabled());
  gate->open();
  ASSERT_TRUE(testui::toastSays(QStringLiteral("You do not have permission to approve GRNs")));
  // Exactly one request went out for the one confirmation.
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/grns/grn29/approve").size(), 1U);
  // A refusal must give both choices back, as the note is still waiting; the rejection below needs
  // the button.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->banner()->buttons().at(1)->isEnabled(); }));

  // Reject with a reason through the sheet.
  QTest::mouseClick(screen()->banner()->buttons().at(0), Qt::LeftButton);
  RejectGrnSheet* sheet = waitOverlay<RejectGrnSheet>();
  ASSERT_NE(sheet, nullptr);
  // The keys go to the field's inner input, which has to hold the focus as it would for a person
  // typing.
  sheet->reasonField()->input()->setFocus();
  QTest::keyClicks(sheet->reasonField()->input(), QStringLiteral("Wrong quantities"));
  QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN rejected.")));
  EXPECT_EQ(lastBody("PUT", "/api/v1/grns/grn29/reject"), R"({"rejectionNote":"Wrong quantities"})");
  ASSERT_TRUE(testui::waitUntil(
      [&] { return screen()->banner() && screen()->banner()->kind() == GrnDetailRules::BannerKind::rejected; }));
  EXPECT_TRUE(pageSays(QStringLiteral("Reason: Wrong quantities")));
}

// The update sends the whole note, paid amount included. Sending the copy the page holds would
// undo whatever happened since it was loaded, so the cancel reads the note again first.
TEST_F(GrnDetailScreenTest, CancellingSendsTheNoteAsItStandsNowAndAFailedReadCancelsNothing) {
  start("grn27");
  ASSERT_TRUE(showing());
  // Someone records a payment meanwhile: the page still shows 4,000 paid.
  OrderedJson pay = OrderedJson::object();
  pay.insert(QStringLiteral("amount"), 1000);
  pay.insert(QStringLiteral("paymentMethod"), QStringLiteral("CASH"));
  (void)tasktest::awaitTask(container->read(grnRepositoryProvider).recordGRNPayment(QStringLiteral("grn27"), pay));
  // Proves that the page is out of date at this point: it holds 4,000 while the back end already
  // has 5,000.
  EXPECT_EQ(screen()->grn()->paidAmount, 4000);
  QTest::mouseClick(appBarButton(QStringLiteral("Cancel/Disable GRN")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return topButton(QStringLiteral("Yes, Cancel")) != nullptr; }));
  EXPECT_EQ(top()->objectName(), "grnCancelDialog");
  EXPECT_NE(topButton(QStringLiteral("No")), nullptr);
  shot(QStringLiteral("grn_cancel_dialog_light"));
  // Counted just before the confirmation, so that the read made by the cancel itself can be told
  // from the earlier ones.
  const std::size_t readsBefore = gets("/api/v1/grns/grn27").size();
  QTest::mouseClick(topButton(QStringLiteral("Yes, Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN has been cancelled & stock reverted.")));
  EXPECT_GT(gets("/api/v1/grns/grn27").size(), readsBefore);
  const auto puts = backend.requestsTo("PUT", "/api/v1/grns/grn27");
  ASSERT_EQ(puts.size(), 1U);
  const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(puts[0].body)).object();
  EXPECT_EQ(sent.value("status").toString(), "CANCELLED");
  // 4,000 from before and the 1,000 recorded meanwhile. A body built from the page's own copy
  // would say 4,000.
  EXPECT_EQ(sent.value("paidAmount").toDouble(), 5000) << "the payment made meanwhile is kept";
  ASSERT_TRUE(
      testui::waitUntil([&] { return screen()->grn() && screen()->grn()->status == GrnNoteStatus::cancelled; }));
  // The history now counts three payments, the new one included, and editing and cancelling are
  // gone with the status.
  EXPECT_TRUE(testui::waitForValue(
      "the app bar", [&] { return screen()->actionNames(); },
      QStringList({"Delete GRN", "Payment History (3)", "Refresh"})));

  // A note that cannot be read first is not cancelled.
  start("grn24");
  ASSERT_TRUE(showing());
  // Replaced after the page has loaded, so the one read to fail is the one before the cancel.
  backend.on("GET", "/api/v1/grns/grn24",
             [](const RecordedRequest&) { return ScriptedResponse::message(503, QStringLiteral("Server busy")); });
  QTest::mouseClick(appBarButton(QStringLiteral("Cancel/Disable GRN")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return topButton(QStringLiteral("Yes, Cancel")) != nullptr; }));
  QTest::mouseClick(topButton(QStringLiteral("Yes, Cancel")), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Server busy")));
  // The failed read must end the whole action; cancelling with the old copy instead would bring
  // back the problem the read is there for.
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/grns/grn24").empty());
  // The page has to become usable again, and its note stays in view because the error went to the
  // toast.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->isBusy(); }));
  EXPECT_EQ(screen()->shownBody(), "content");
}

TEST_F(GrnDetailScreenTest, DeletingFromANoteOpenedByPathEndsOnTheList) {
  // Opened straight by its address, so there is no list underneath to go back to. The page has to
  // go to the list by itself once the note is gone.
  start("grn23", QSize(1440, 900), true);
  ASSERT_TRUE(showing());
  QTest::mouseClick(appBarButton(QStringLiteral("Delete GRN")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return topButton(QStringLiteral("Delete")) != nullptr; }));
  EXPECT_EQ(top()->objectName(), "grnDeleteDialog");
  shot(QStringLiteral("grn_delete_dialog_dark"));
  QTest::mouseClick(topButton(QStringLiteral("Delete")), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN deleted successfully.")));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == "/grns"; }));
  // One confirmation, one deletion.
  EXPECT_EQ(backend.requestsTo("DELETE", "/api/v1/grns/grn23").size(), 1U);
}

TEST_F(GrnDetailScreenTest, BlankNotesAreSavedAsNone) {
  start("grn30");
  ASSERT_TRUE(showing());
  QPushButton* edit = screen()->findChild<QPushButton*>(QStringLiteral("grnEditNotes"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  EditGrnNotesDialog* dialog = waitOverlay<EditGrnNotesDialog>();
  ASSERT_NE(dialog, nullptr);
  // The dialog starts with the saved notes and the focus in the field, ready for typing.
  EXPECT_EQ(dialog->notesField()->text(), "Waiting for the delivery note");
  EXPECT_TRUE(dialog->notesField()->input()->hasFocus());
  shot(QStringLiteral("grn_notes_dialog_light"));
  // The field hands out its input as a plain widget. The cast is not checked and holds only as
  // long as the notes field has several lines and is built on a QPlainTextEdit.
  static_cast<QPlainTextEdit*>(dialog->notesField()->input())->clear();
  QTest::keyClicks(dialog->notesField()->input(), QStringLiteral("   "));
  QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Notes updated successfully.")));
  // The three blanks are trimmed away, and the empty text is sent explicitly so that the old notes
  // are removed.
  EXPECT_EQ(lastBody("PUT", "/api/v1/grns/grn30/notes"), R"({"notes":""})");
  // The page has to show its wording for missing notes, not an empty card.
  ASSERT_TRUE(testui::waitUntil([&] { return labelText("grnNotesText") == "No notes added yet."; }));
  EXPECT_EQ(overlay<EditGrnNotesDialog>(), nullptr);
}

TEST_F(GrnDetailScreenTest, APaymentIsCheckedBeforeItIsSentAndAFailureKeepsTheForm) {
  auto posts = std::make_shared<int>(0);
  // No accounts at all, so that the choice of a transfer further down has nothing to show.
  backend.on("GET", "/api/v1/cash-accounts/banks",
             [](const RecordedRequest&) { return ScriptedResponse::data(QJsonArray{}); });
  backend.on("POST", "/api/v1/grns/grn12/payments", [posts](const RecordedRequest&) {
    // The first payment is refused by the back end, after the form's own checks have passed, to
    // see what becomes of the form.
    if (++*posts == 1) return ScriptedResponse::message(400, QStringLiteral("Cheque book not registered"));
    // The reply carries both the payment and the updated note, here with the whole 2,750 paid.
    return ScriptedResponse::json(
        201, QJsonObject{{"data", QJsonObject{{"payment", QJsonObject{{"_id", "p9"}, {"amount", 2750}}},
                                              {"grn", grnDetailNote("grn12", "GRN-0012", "RECEIVED", 2750, 2750)}}}});
  });
  start("grn12");
  ASSERT_TRUE(showing());
  QPushButton* record = screen()->findChild<QPushButton*>(QStringLiteral("grnRecordPayment"));
  ASSERT_NE(record, nullptr);
  QTest::mouseClick(record, Qt::LeftButton);
  GrnPaymentDialog* dialog = waitOverlay<GrnPaymentDialog>();
  ASSERT_NE(dialog, nullptr);
  // The dialog proposes the whole remaining balance, so paying everything takes no typing.
  EXPECT_EQ(dialog->amountField()->text(), "2750.00");
  EXPECT_EQ(host->topPanel()->accessibleName(), "Record Payment");
  EXPECT_LE(host->topPanel()->width(), GrnPaymentDialog::kMaxWidth);
  // On the accessibility tree: the dialog by its title, its controls by name.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(host);
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Record Payment")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::EditableText, QStringLiteral("Payment Amount")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Confirm Payment")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Close")), nullptr);
  shot(QStringLiteral("grn_record_payment_light"));
  // By keys: the amount takes the focus, Tab goes on to "Full".
  EXPECT_TRUE(dialog->amountField()->input()->hasFocus());
  QTest::keyClick(dialog->amountField()->input(), Qt::Key_Tab);
  EXPECT_TRUE(dialog->fillButton()->hasFocus());
  for (const char* bad : {"", "0", "abc", "1,000"}) {
    testui::type(dialog->amountField(), QString::fromLatin1(bad));
    // The same message is expected four times, so the older toast is dismissed before each try.
    // "1,000" is below the balance and fails for its comma.
    EXPECT_TRUE(toastAfter([&] { dialog->confirm(); }, QStringLiteral("Enter a valid payment amount"))) << bad;
  }
  // Over the balance by 0.01, which is more than the tolerance of 0.001.
  testui::type(dialog->amountField(), QStringLiteral("2750.01"));
  EXPECT_TRUE(toastAfter([&] { dialog->confirm(); }, QStringLiteral("Amount exceeds remaining balance")));
  // "Full" fills in what remains.
  QTest::mouseClick(dialog->fillButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->amountField()->text(), "2750.00");

  // A transfer without active accounts shows no account and sends none.
  grnDetailChoose(dialog->methodField(), QStringLiteral("Bank Transfer"));
  // Gives the empty list time to arrive; checked at once, the hidden field could just mean that
  // the answer is still on its way.
  testui::runFor(50);
  EXPECT_FALSE(dialog->bankField()->isVisible());
  EXPECT_FALSE(dialog->cashSwitch()->isVisible());
  // A cheque needs its number; its date may stay unset.
  grnDetailChoose(dialog->methodField(), QStringLiteral("Cheque"));
  testui::type(dialog->chequeNumberField(), QStringLiteral("  "));
  EXPECT_TRUE(toastAfter([&] { dialog->confirm(); }, QStringLiteral("Please enter cheque number")));
  // The five refused amounts and the missing cheque number were all stopped in the dialog.
  EXPECT_TRUE(backend.requestsTo("POST", "/api/v1/grns/grn12/payments").empty());
  EXPECT_EQ(dialog->chequeDateLabel()->text(), "Cheque Date: Not Set");
  testui::type(dialog->chequeNumberField(), QStringLiteral("000123"));
  shot(QStringLiteral("grn_record_payment_cheque_light"));
  ASSERT_TRUE(toastAfter([&] { QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton); },
                         QStringLiteral("Cheque book not registered")))
      << testui::toastText().toStdString();
  // The form takes no second confirmation while the first is still running.
  ASSERT_TRUE(testui::waitUntil([&] { return !dialog->isSubmitting(); }));
  // Kept to be compared with the second try. It has neither a cheque date, which was not set, nor
  // an account, although a transfer was chosen in between.
  const std::string first = lastBody("POST", "/api/v1/grns/grn12/payments");
  EXPECT_EQ(first.find("chequeDate"), std::string::npos);
  EXPECT_EQ(first.find("bankAccountId"), std::string::npos);
  EXPECT_NE(first.find(R"("chequeNumber":"000123")"), std::string::npos);
  // The form kept everything: the same body again.
  QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Payment of 2,750.00 recorded successfully!")));
  // The bodies are equal to the last character, so the failure changed nothing in the form, the
  // payment's date included.
  EXPECT_EQ(lastBody("POST", "/api/v1/grns/grn12/payments"), first);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<GrnPaymentDialog>() == nullptr; }));
}

TEST_F(GrnDetailScreenTest, TheHistoryDrawerItsCardsAndTheDialogsOverIt) {
  start("grn27");
  ASSERT_TRUE(showing());
  QTest::mouseClick(appBarButton(QStringLiteral("Payment History (2)")), Qt::LeftButton);
  GrnPaymentHistoryDrawer* drawer = waitOverlay<GrnPaymentHistoryDrawer>();
  ASSERT_NE(drawer, nullptr);
  // The drawer moves in from the side, and its geometry is final only once everything has come to
  // rest.
  ASSERT_TRUE(testui::waitForRest(root.get()));
  // At the right edge over the full height: in a window of 1440 it starts at 990.
  EXPECT_EQ(host->topPanel()->geometry(), QRect(root->width() - 450, 0, 450, root->height()));
  EXPECT_EQ(drawer->countBadge()->text(), "2");
  EXPECT_EQ(drawer->paidLabel()->text(), "4,000.00");
  EXPECT_EQ(drawer->dueLabel()->text(), "6,000.00");
  EXPECT_TRUE(drawer->recordButton()->isVisible());
  ASSERT_EQ(drawer->cards().size(), 2);
  EXPECT_TRUE(testui::showsLabel(drawer->cards().at(0), QStringLiteral("INITIAL PAYMENT")));
  // The accessible name puts number, amount and method into one text, as a screen reader has no
  // other way to take in the card as a whole.
  EXPECT_EQ(drawer->cards().at(0)->accessibleName(), "PAY-0001, 2,500.00, CASH [DRAWER]");
  EXPECT_EQ(drawer->cards().at(1)->accessibleName(), "PAY-0002, 1,500.00, BANK TRANSFER");
  EXPECT_FALSE(testui::showsLabel(drawer->cards().at(1), QStringLiteral("INITIAL PAYMENT")));
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(host);
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Payment History")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Edit Payment")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Void Payment")), nullptr);
  shot(QStringLiteral("grn_history_drawer_light"));

  // The edit dialog stands over the drawer: "Max" is what remains plus the payment.
  QTest::mouseClick(drawer->editButton(1), Qt::LeftButton);
  GrnPaymentDialog* edit = waitOverlay<GrnPaymentDialog>();
  ASSERT_NE(edit, nullptr);
  // Drawer and dialog are both open, so the edit did not close the drawer as "Record New Payment"
  // does.
  EXPECT_EQ(host->count(), 2);
  EXPECT_EQ(edit->fillButton()->text(), "Max");
  QTest::mouseClick(edit->fillButton(), Qt::LeftButton);
  // The 6,000 remaining and the 1,500 of this payment, which would be free again if it were
  // changed.
  EXPECT_EQ(edit->amountField()->text(), "7500.00");
  EXPECT_EQ(edit->methodField()->comboBox()->currentText(), "Bank Transfer");
  EXPECT_EQ(edit->referenceField()->text(), "TRX-5521");
  shot(QStringLiteral("grn_edit_payment_light"));
  // Escape closes the top one only.
  QTest::keyClick(edit->amountField()->input(), Qt::Key_Escape);
  // One overlay is left, and the next check makes sure that it is the same drawer and not a new
  // one.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
  EXPECT_EQ(overlay<GrnPaymentHistoryDrawer>(), drawer);

  // Voiding asks, then reloads: the drawer shows the new figures.
  QTest::mouseClick(drawer->voidButton(1), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return topButton(QStringLiteral("Void Payment")) != nullptr; }));
  EXPECT_EQ(top()->objectName(), "grnVoidPaymentDialog");
  shot(QStringLiteral("grn_void_payment_light"));
  QTest::mouseClick(topButton(QStringLiteral("Void Payment")), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Payment PAY-0002 voided successfully")));
  // The drawer stays open through the reload and has to redraw itself: the voided 1,500 is back in
  // the amount due, 7,500 in all, and one payment remains.
  ASSERT_TRUE(testui::waitUntil([&] { return drawer->cards().size() == 1; }));
  EXPECT_EQ(drawer->dueLabel()->text(), "7,500.00");
  EXPECT_EQ(drawer->countBadge()->text(), "1");
  QTest::keyClick(drawer->closeButton(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));

  // Dark and narrow.
  start("grn27", QSize(500, 900), true);
  ASSERT_TRUE(showing());
  screen()->openPaymentHistory();
  ASSERT_NE(waitOverlay<GrnPaymentHistoryDrawer>(), nullptr);
  ASSERT_TRUE(testui::waitForRest(root.get()));
  // A window of 500 gets a narrower drawer than the 450 above, so that a strip of the page stays
  // visible beside it.
  EXPECT_EQ(host->topPanel()->width(), 440);
  shot(QStringLiteral("grn_history_drawer_narrow_dark"));
  QTest::mouseClick(overlay<GrnPaymentHistoryDrawer>()->recordButton(), Qt::LeftButton);
  ASSERT_NE(waitOverlay<GrnPaymentDialog>(), nullptr);
  shot(QStringLiteral("grn_record_payment_narrow_dark"));
}

TEST_F(GrnDetailScreenTest, ADrawerWithoutPaymentsAndOneWithNothingDue) {
  start("grn30");
  ASSERT_TRUE(showing());
  // Opened directly because the app bar offers no history for a note without payments.
  screen()->openPaymentHistory();
  GrnPaymentHistoryDrawer* drawer = waitOverlay<GrnPaymentHistoryDrawer>();
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(drawer->countBadge()->text(), "0");
  ASSERT_NE(drawer->emptyState(), nullptr);
  EXPECT_TRUE(testui::showsLabel(drawer, QStringLiteral("No Payments Recorded Yet")));
  EXPECT_TRUE(drawer->recordButton()->isVisible());
  shot(QStringLiteral("grn_history_drawer_empty_light"));
  // "Record New Payment" closes the drawer, then opens the record dialog.
  QTest::mouseClick(drawer->recordButton(), Qt::LeftButton);
  ASSERT_NE(waitOverlay<GrnPaymentDialog>(), nullptr);
  // One overlay means that the dialog took the drawer's place and does not stand over it.
  EXPECT_EQ(host->count(), 1);

  backend.on("GET", "/api/v1/grns/g5", [](const RecordedRequest&) {
    QJsonObject note = grnDetailNote("g5", "GRN-0005", "RECEIVED", 100, 99.999);
    // Written out because 100 less 99.999 does not come to exactly 0.001 in floating point, and
    // the test is about the limit itself.
    note.insert("balanceAmount", 0.001);
    return ScriptedResponse::data(note);
  });
  start("g5");
  ASSERT_TRUE(showing());
  screen()->openPaymentHistory();
  drawer = waitOverlay<GrnPaymentHistoryDrawer>();
  ASSERT_NE(drawer, nullptr);
  // A balance of exactly 0.001 no longer counts as owed, as only more than that does. The drawer
  // and the page must agree, so the button is missing from both.
  EXPECT_FALSE(drawer->recordButton()->isVisible());
  EXPECT_EQ(screen()->findChild<QPushButton*>(QStringLiteral("grnRecordPayment")), nullptr);
}

}  // namespace
