// The goods received notes walked as the demo owner and the stores clerk meet
// them, through the real root view against the demo back end at 1440 x 900: from
// the menu to the list, its payment filter, sort and totals, the approval queue,
// an approval and (on a fresh back end) a rejection, and the clerk kept off the
// queue; one note's page: the clerk submits a draft with a drawer payout, the
// owner approves it, pays another note's balance by bank transfer, voids a
// payment from its history and cancels the note.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/grn/domain/repositories/grn_repository.h"
#include "features/grn/presentation/screens/grn_approval_screen.h"
#include "features/grn/presentation/screens/grn_detail_screen.h"
#include "features/grn/presentation/screens/grns_screen.h"
#include "features/grn/presentation/utils/grn_list_texts.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_approval_banner.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_bank_account_field.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_dialog.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_payment_history_drawer.h"
#include "features/grn/presentation/widgets/grn_detail_screen/grn_submit_dialog.h"
#include "features/grn/presentation/widgets/grn_filter_bar.h"
#include "features/grn/presentation/widgets/grn_list_model.h"
#include "features/grn/presentation/widgets/reject_grn_sheet.h"

#include "core/errors/app_exception.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_pill_button.h"
#include "core/widgets/busy_icon_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "pos_flow_support.h"
#include "support/dropdown_steps.h"
#include "support/overlay_probe.h"
#include "support/task_result.h"
#include "support/walk_steps.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

using posflow::DemoPosFlow;

// A flow whose back end also serves the suppliers and the notes.
std::unique_ptr<DemoPosFlow> grnsWalkFlow(const QString& folder) {
  // A shared slot for the store: the first callback fills it and the second reads it to install
  // the routes. The store callback must therefore run first, or **demo would follow a null
  // pointer. Both lambdas hold a copy of the shared pointer, so the slot outlives this function.
  auto demo = std::make_shared<DemoStore*>(nullptr);
  auto flow = std::make_unique<DemoPosFlow>(
      folder, [demo](DemoStore& store) { *demo = &store; }, std::vector<Override>{},
      [demo](TestBackend& backend) {
        installLocationRoutes(backend, **demo);
        installVendorRoutes(backend, **demo);
        installGrnRoutes(backend, **demo);
      });
  flow->root->resize(1440, 900);
  return flow;
}

// The snack bar's text, or an empty string while there is none, so it can be polled and also
// printed when an assertion fails.
QString grnsWalkSnack(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

// Searches just the topmost overlay, so a button of the same name on the page beneath is not taken
// by mistake. It gives null while no overlay is open or the button is hidden, which lets callers
// poll it.
QPushButton* grnsWalkOverlayButton(const DemoPosFlow& flow, const QString& name) {
  OverlayHost* host = OverlayHost::of(flow.root);
  QWidget* top = host ? host->topContent() : nullptr;
  if (!top) return nullptr;
  for (QPushButton* b : top->findChildren<QPushButton*>()) {
    if (b->isVisible() && b->accessibleName() == name) return b;
  }
  return nullptr;
}

// Looks at the first card alone and compares the start of each visible label, so a text such as
// "Submitted by Saman Kumara (" can stop before the part that varies. An empty queue counts as no.
bool grnsWalkCardSays(GrnApprovalScreen* queue, const QString& start) {
  if (!queue || queue->cards().isEmpty()) return false;
  for (QLabel* l : queue->cards().front()->findChildren<QLabel*>()) {
    if (l->isVisible() && l->text().startsWith(start)) return true;
  }
  return false;
}

// The menu's "Goods Received (GRN)": the list, shown.
GrnsScreen* grnsWalkOpenList(DemoPosFlow& flow) {
  // Each step that times out ends in null, so the caller needs a single check. The list is
  // returned once its rows are shown, not merely once the address has changed.
  NavigationDrawerItem* entry = nullptr;
  if (!testui::waitUntil(
          [&] { return (entry = posflow::entryNamed(flow, QStringLiteral("Goods Received (GRN)"))) != nullptr; })) {
    return nullptr;
  }
  QTest::mouseClick(entry, Qt::LeftButton);
  if (!flow.at("/grns")) return nullptr;
  GrnsScreen* list = nullptr;
  const bool shown = testui::waitUntil([&] {
    list = flow.currentPage<GrnsScreen>();
    return list && list->shownBody() == QLatin1String("list");
  });
  return shown ? list : nullptr;
}

// Waits for a queue of exactly one card, the number a fresh back end has waiting. With none or
// several it runs into the timeout and gives null.
GrnApprovalScreen* grnsWalkQueue(DemoPosFlow& flow) {
  GrnApprovalScreen* queue = nullptr;
  const bool shown = testui::waitUntil([&] {
    queue = flow.currentPage<GrnApprovalScreen>();
    return queue && queue->shownBody() == QLatin1String("list") && queue->cards().size() == 1;
  });
  return shown ? queue : nullptr;
}

TEST(GrnsWalkTest, TheOwnerFiltersTheListAndApprovesTheWaitingNote) {
  std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grns"));
  flow->signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. The menu opens the list: the first page, numbered 20 down, and the one waiting.
  GrnsScreen* list = grnsWalkOpenList(*flow);
  ASSERT_NE(list, nullptr);
  // front() is the very first list request: it shows that the list opens without a filter or a
  // sort.
  EXPECT_EQ(flow->backend.requestsTo("GET", "/api/v1/grns").front().query, "page=1&limit=20");
  ASSERT_EQ(list->listModel()->noteCount(), 20);
  // The row numbers run downwards: with 20 notes the row at index 0 is number 20 and the row at
  // index 19 is number 1.
  EXPECT_EQ(list->listModel()->index(0).data(GrnListModel::RowNumberRole).toInt(), 20);
  EXPECT_EQ(list->listModel()->index(19).data(GrnListModel::RowNumberRole).toInt(), 1);
  ASSERT_NE(list->approvalsButton(), nullptr);
  // The badge is polled because its count need not be there yet when the rows are.
  ASSERT_TRUE(testui::waitUntil([&] { return list->approvalsButton()->property("badge").toInt() == 1; }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_list"));

  // 2. Overdue: the part-paid GRN-0027 (its balance in red) and GRN-0012; then the highest due first; then clear.
  GrnFilterBar* bar = list->filterBar();
  testui::chooseFromDropdown(bar->paymentChip(), QStringLiteral("Overdue"));
  // The newest list request. back() needs at least one, which the opening of the list has already
  // made.
  const auto lastQuery = [&] { return flow->backend.requestsTo("GET", "/api/v1/grns").back().query; };
  // The query, the rows and the total are awaited together, since the request goes out before its
  // answer is drawn and a check in between would still see the old rows. The total of 8,750.00
  // holds the 6,000.00 still due on GRN-0027, which leaves 2,750.00 for GRN-0012.
  ASSERT_TRUE(testui::waitUntil([&] {
    return lastQuery() == "page=1&limit=20&paymentStatus=OVERDUE" && list->shownBody() == QLatin1String("list") &&
           list->listModel()->noteCount() == 2 && bar->dueButton()->text() == QLatin1String("Total Due: Rs. 8,750.00");
  }));
  const GrnModel partial = list->listModel()->noteAt(0);
  EXPECT_EQ(partial.grnNumber, "GRN-0027");
  // The overdue filter also takes in a note that is partly paid. Its badge stays PARTIAL and the
  // colour of the balance tells that it is late, while GRN-0012 carries the OVERDUE badge itself.
  EXPECT_EQ(GrnListText::paymentBadge(partial, false).text, "PARTIAL");
  EXPECT_EQ(GrnListText::balanceColor(partial, false, QDateTime::currentDateTime()),
            StatusLooks::color(StatusRole::danger, false));
  EXPECT_EQ(GrnListText::paymentBadge(list->listModel()->noteAt(1), false).text, "OVERDUE");
  testui::chooseFromDropdown(bar->sortChip(), QStringLiteral("Highest Due"));
  // Sorting keeps the payment filter: both must be in the same query, and the page starts again at
  // 1.
  ASSERT_TRUE(
      testui::waitUntil([&] { return lastQuery() == "page=1&limit=20&paymentStatus=OVERDUE&sortBy=balance_desc"; }));
  ASSERT_TRUE(testui::waitUntil([&] {
    // With 6,000.00 against 2,750.00 due, GRN-0027 comes first.
    return list->shownBody() == QLatin1String("list") && list->listModel()->noteCount() == 2 &&
           list->listModel()->noteAt(0).grnNumber == QLatin1String("GRN-0027");
  }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_overdue"));
  QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
  // One press on clear drops the filter and the sort together, which brings back the query the
  // list opened with.
  ASSERT_TRUE(testui::waitUntil([&] { return lastQuery() == "page=1&limit=20"; }));

  // 3. The queue: the waiting note's card.
  QTest::mouseClick(list->approvalsButton(), Qt::LeftButton);
  ASSERT_TRUE(flow->at("/grns/approvals"));
  GrnApprovalScreen* queue = grnsWalkQueue(*flow);
  ASSERT_NE(queue, nullptr);
  // The page must have finished moving before its cards are read and clicked, as a click is aimed
  // at where a button is at that moment.
  testui::waitForRest(flow->root, 1000);
  EXPECT_EQ(flow->backend.requestsTo("GET", "/api/v1/grns/pending-approvals").back().query, "page=1&limit=20");
  // Each text is waited for on its own, and the failing one is named in the output.
  for (const char* text : {"PENDING REVIEW", "Rs. 1,234.50", "Supplier: Demo Supplies", "Submitted by Saman Kumara (",
                           "Cash Drawer Payout: Rs. 12.50"}) {
    EXPECT_TRUE(testui::waitUntil([&] { return grnsWalkCardSays(queue, QString::fromUtf8(text)); })) << text;
  }
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_queue"));

  // 4. Approve & Commit: the approval, its message, the empty queue, and no badge back on the list.
  QTest::mouseClick(queue->cardButton(0, QStringLiteral("Approve")), Qt::LeftButton);
  // The card's button does not approve by itself: it opens an overlay, and the request goes out
  // with that overlay's own button.
  ASSERT_TRUE(testui::waitUntil([&] { return grnsWalkOverlayButton(*flow, "Approve & Commit") != nullptr; }));
  QTest::mouseClick(grnsWalkOverlayButton(*flow, "Approve & Commit"), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return grnsWalkSnack(flow->root) == QLatin1String("GRN GRN-0029 approved successfully!"); }, 10000))
      << grnsWalkSnack(flow->root).toStdString();
  // Exactly one request, so the confirmation is not sent twice. The address takes the note's id,
  // grn29, and the message its number, GRN-0029.
  const auto approvals = flow->backend.requestsTo("PUT", "/api/v1/grns/grn29/approve");
  ASSERT_EQ(approvals.size(), 1U);
  EXPECT_EQ(approvals[0].body, R"({"notes":"Approved by Owner"})");
  ASSERT_TRUE(testui::waitUntil([&] { return queue->shownBody() == QLatin1String("empty"); }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_caught_up"));
  // Going back by pop, not by a new address, checks that the list underneath takes in the approval
  // made on top of it.
  flow->root->router().pop();
  ASSERT_TRUE(flow->at("/grns"));
  // The list is looked up again after the return. toInt() reads 0 for a badge of zero and for one
  // that is not set, so either form of "nothing waiting" passes.
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow->currentPage<GrnsScreen>();
    return list && list->approvalsButton() && list->approvalsButton()->property("badge").toInt() == 0;
  }));
}

// Uses two flows, each with its own folder and back end. The inner block destroys the owner's flow
// before the clerk's is built, so the two root views do not exist side by side, and the rejection
// leaves nothing behind for the clerk.
TEST(GrnsWalkTest, TheOwnerRejectsWithAReasonAndTheClerkIsKeptOffTheQueue) {
  {
    // 5. A fresh back end: the reason goes with the rejection.
    std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grns-reject"));
    flow->signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
    if (::testing::Test::HasFatalFailure()) return;
    // Here the owner goes straight to the queue's address, without the menu or the list's button.
    flow->root->router().go(QStringLiteral("/grns/approvals"));
    ASSERT_TRUE(flow->at("/grns/approvals"));
    GrnApprovalScreen* queue = grnsWalkQueue(*flow);
    ASSERT_NE(queue, nullptr);
    // Once the page has come to rest (its transition ended), a tap reaches it.
    testui::waitForRest(flow->root, 1000);
    QTest::mouseClick(queue->cardButton(0, QStringLiteral("Reject")), Qt::LeftButton);
    RejectGrnSheet* sheet = nullptr;
    // The sheet is found by its type, so the test does not type into another overlay that happens
    // to be on top.
    ASSERT_TRUE(testui::waitUntil([&] {
      OverlayHost* host = OverlayHost::of(flow->root);
      return (sheet = host ? dynamic_cast<RejectGrnSheet*>(host->topContent()) : nullptr) != nullptr;
    }));
    sheet->reasonField()->input()->setFocus();
    QTest::keyClicks(sheet->reasonField()->input(), QStringLiteral("Damaged cartons"));
    testui::saveRestingScreenshot(flow->root, QStringLiteral("grns_walk_reject_sheet"));
    QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(
        testui::waitUntil([&] { return grnsWalkSnack(flow->root) == QLatin1String("GRN GRN-0029 rejected."); }, 10000))
        << grnsWalkSnack(flow->root).toStdString();
    const auto rejections = flow->backend.requestsTo("PUT", "/api/v1/grns/grn29/reject");
    // One rejection, with the typed reason passed on word for word.
    ASSERT_EQ(rejections.size(), 1U);
    EXPECT_EQ(rejections[0].body, R"({"rejectionNote":"Damaged cartons"})");
  }
  // 6. The stores clerk records notes but does not approve them: a typed
  // "/grns/approvals" lands on home.
  std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grns-clerk"));
  flow->signIn(QStringLiteral("stores@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  flow->root->router().go(QStringLiteral("/grns"));
  // The list itself is open to the clerk. What differs from the owner's view is the missing
  // approvals button, checked once the rows are shown so that its absence is not just a page still
  // loading.
  ASSERT_TRUE(flow->at("/grns"));
  GrnsScreen* list = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    list = flow->currentPage<GrnsScreen>();
    return list && list->shownBody() == QLatin1String("list");
  }));
  EXPECT_EQ(list->approvalsButton(), nullptr);
  flow->root->router().go(QStringLiteral("/grns/approvals"));
  // The router has to turn the clerk away by itself, because hiding the button does not stop an
  // address that is typed.
  ASSERT_TRUE(flow->at("/"));
  // Nor does the back end take an approval from the clerk.
  try {
    (void)tasktest::awaitTask(flow->container->read(grnRepositoryProvider).approveGRN("grn29", "x"));
    // The repository is called directly, past the screens, so it is the back end's own rule that
    // answers. Reaching this line means that no exception was thrown and the approval went
    // through.
    ADD_FAILURE() << "the clerk's approval was taken";
  } catch (const ApiException& e) {
    EXPECT_EQ(e.message(), "You do not have permission to approve GRNs");
  }
}

// Gives the note's page once its content is drawn, or null after 15 seconds. The wait for rest
// comes before the return, so callers can click at once.
GrnDetailScreen* grnsWalkDetail(DemoPosFlow& flow) {
  GrnDetailScreen* detail = nullptr;
  const bool shown = testui::waitUntil(
      [&] {
        detail = flow.currentPage<GrnDetailScreen>();
        return detail && detail->shownBody() == QLatin1String("content");
      },
      15000);
  testui::waitForRest(flow.root, 1000);
  return shown ? detail : nullptr;
}

// The banner's button of that name, once the banner shows it enabled.
QPushButton* grnsWalkBannerButton(GrnDetailScreen* detail, const QString& name) {
  // found is cleared on each poll because the banner may have been rebuilt in between, and a
  // button from the earlier one must not be handed out. It stays null while the banner is missing
  // or the button is disabled.
  QPushButton* found = nullptr;
  testui::waitUntil([&] {
    found = nullptr;
    if (!detail->banner()) return false;
    for (QPushButton* b : detail->banner()->buttons()) {
      if (b->accessibleName() == name && b->isEnabled()) found = b;
    }
    return found != nullptr;
  });
  return found;
}

// Picks an entry by its text as a user would. setCurrentIndex() does not emit activated(), which
// Qt keeps for a user's own choice, so the signal is emitted by hand for code that listens to it.
// The function returns void because ASSERT_GE requires it.
void grnsWalkChoose(CustomDropdownField<QString>* field, const QString& text) {
  QComboBox* combo = field->comboBox();
  const int i = combo->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  combo->setCurrentIndex(i);
  emit combo->activated(i);
}

// One back end carries the whole walk, so the order of the steps matters: the owner approves what
// the clerk submitted, the void needs the payments made before it, and the cancellation sends the
// amounts that the void left.
TEST(GrnsWalkTest, ANotesWayFromSubmissionToApprovalPaymentsAndCancellation) {
  std::unique_ptr<DemoPosFlow> flow = grnsWalkFlow(QStringLiteral("walk-grn-detail"));
  flow->signIn(QStringLiteral("stores@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // 1. The clerk opens the draft from the list and submits it with a drawer payout.
  GrnsScreen* list = grnsWalkOpenList(*flow);
  ASSERT_NE(list, nullptr);
  testui::waitForRest(flow->root, 1000);
  // The click below goes to row 0, so the draft has to be the top row or another note would open.
  ASSERT_EQ(list->listModel()->noteAt(0).grnNumber, "GRN-0030");
  QListView* rows = list->listView();
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
  ASSERT_TRUE(flow->at("/grns/grn30"));
  GrnDetailScreen* detail = grnsWalkDetail(*flow);
  ASSERT_NE(detail, nullptr);
  // (a note handed over from the list shows at once and is read again quietly:
  // its banner may be drawn anew when that read lands)
  ASSERT_TRUE(testui::waitUntil([&] { return !flow->backend.requestsTo("GET", "/api/v1/grns/grn30").empty(); }));
  EXPECT_TRUE(testui::waitUntil(
      [&] { return testui::showsLabel(detail, QStringLiteral("Submit to owner for stock and ledger commitment.")); }));
  testui::waitForRest(flow->root, 1000);
  // The button is fetched after the second read and the rest, since one taken earlier could belong
  // to a banner that has been replaced.
  QPushButton* submit = grnsWalkBannerButton(detail, QStringLiteral("Submit"));
  ASSERT_NE(submit, nullptr);
  QTest::mouseClick(submit, Qt::LeftButton);
  GrnSubmitDialog* dialog = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (dialog = testui::overlayAs<GrnSubmitDialog>(flow->root)) != nullptr; }));
  // The choice "POS Cash Drawer" is sent as the cash source TILL, as the body below shows.
  grnsWalkChoose(dialog->sourceField(), QStringLiteral("POS Cash Drawer"));
  testui::retype(dialog->amountField(), QStringLiteral("4500.00"));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grn_walk_submit"));
  QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN submitted for approval."), 10000));
  const auto submits = flow->backend.requestsTo("PUT", "/api/v1/grns/grn30/submit");
  ASSERT_EQ(submits.size(), 1U);
  // The typed 4500.00 goes out as the number 4500. The payment method was not touched, so CASH is
  // what the dialog starts with, and notes left blank are sent as an empty string.
  EXPECT_EQ(submits[0].body, R"({"paymentMethod":"CASH","cashSource":"TILL","drawerPayoutAmount":4500,"notes":""})");
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        // The page is looked up again on each poll, and the kind of the banner is part of the wait
        // because the toast can come before the page shows the new state.
        detail = flow->currentPage<GrnDetailScreen>();
        return detail && detail->shownBody() == QLatin1String("content") && detail->banner() &&
               detail->banner()->kind() == GrnDetailRules::BannerKind::pending;
      },
      10000));
  EXPECT_TRUE(testui::showsLabel(detail, QStringLiteral("Pending Approval")));
  EXPECT_TRUE(testui::showsLabel(detail, QStringLiteral("Recorded Cash Drawer Payout: Rs. 4500.00")));
  // While the note is pending the clerk's banner offers no buttons, so the clerk cannot approve it
  // from here either.
  EXPECT_TRUE(detail->banner()->buttons().isEmpty());
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grn_walk_pending_clerk"));

  // 2. The owner approves it: the payout becomes its payment, the log names the clerk.
  QCoro::waitFor(flow->container->read(authProvider).logout());
  // Signing out happens within the same flow, so the back end still holds the submitted note when
  // the owner signs in. The welcome page must be reached before the next sign-in starts.
  ASSERT_TRUE(flow->at("/welcome"));
  flow->signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  flow->root->router().go(QStringLiteral("/grns/grn30"));
  detail = grnsWalkDetail(*flow);
  ASSERT_NE(detail, nullptr);
  // This button is named differently from the one in the queue's overlay, and its confirmation is
  // called plain "Approve".
  QPushButton* approve = grnsWalkBannerButton(detail, QStringLiteral("Approve & Commit Stock"));
  ASSERT_NE(approve, nullptr);
  QTest::mouseClick(approve, Qt::LeftButton);
  QPushButton* yes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (yes = testui::visibleButton(testui::overlayTop(flow->root), QStringLiteral("Approve"))) != nullptr;
  }));
  QTest::mouseClick(yes, Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN approved and stock committed!"), 10000));
  const auto approvals = flow->backend.requestsTo("PUT", "/api/v1/grns/grn30/approve");
  ASSERT_EQ(approvals.size(), 1U);
  // The note sent from this page is the same as the one sent from the queue.
  EXPECT_EQ(approvals[0].body, R"({"notes":"Approved by Owner"})");
  // Two names are checked: the owner as the one who approved and the clerk as the one who
  // submitted. Both come with the page's new state, so they are waited for together.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        detail = flow->currentPage<GrnDetailScreen>();
        return detail && detail->shownBody() == QLatin1String("content") &&
               testui::showsLabel(detail, QStringLiteral("Approved & Posted by Demo Owner")) &&
               testui::showsLabel(detail, QStringLiteral("By Saman Kumara (Employee)"));
      },
      10000));
  // The drawer payout of 4,500.00 covers the whole note, so nothing is left to pay once it is
  // approved.
  EXPECT_TRUE(testui::showsLabel(detail, QStringLiteral("PAID IN FULL")));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grn_walk_approved"));

  // 3. GRN-0027's balance, paid in full by bank transfer.
  flow->root->router().go(QStringLiteral("/grns/grn27"));
  detail = grnsWalkDetail(*flow);
  ASSERT_NE(detail, nullptr);
  QPushButton* record = testui::visibleButton(detail, QStringLiteral("Record Payment / Installment"));
  ASSERT_NE(record, nullptr);
  QTest::mouseClick(record, Qt::LeftButton);
  GrnPaymentDialog* pay = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (pay = testui::overlayAs<GrnPaymentDialog>(flow->root)) != nullptr; }));
  // The fill button enters the balance still due. No amount is typed here, and the 6,000.00 in the
  // toast and the request comes from it.
  QTest::mouseClick(pay->fillButton(), Qt::LeftButton);
  grnsWalkChoose(pay->methodField(), QStringLiteral("Bank Transfer"));
  // The bank field matters just for a transfer, and its accounts have to be loaded before
  // confirming. The test picks none, so the account id in the request is the one the field chose
  // itself.
  ASSERT_TRUE(testui::waitUntil([&] { return pay->bankField()->hasAccounts() && pay->bankField()->isVisible(); }));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grn_walk_payment"));
  QTest::mouseClick(pay->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Payment of 6,000.00 recorded successfully!"), 10000));
  const auto payments = flow->backend.requestsTo("POST", "/api/v1/grns/grn27/payments");
  ASSERT_EQ(payments.size(), 1U);
  // The payment date depends on the clock, so it is read out of the request and put into the
  // expected text. All the other fields can then be compared exactly. The final Z marks the time
  // as UTC.
  const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(payments[0].body)).object();
  const QString date = sent.value("paymentDate").toString();
  EXPECT_TRUE(date.endsWith(QLatin1Char('Z'))) << date.toStdString();
  // The cash source SAFE is sent along even for a bank transfer, and the cheque number, reference
  // and notes left blank go as empty strings.
  EXPECT_EQ(payments[0].body, R"({"amount":6000,"paymentMethod":"BANK_TRANSFER","cashSource":"SAFE",)"
                              R"("bankAccountId":"bank-commercial-1","paymentDate":")" +
                                  date.toStdString() + R"(","chequeNumber":"","transactionReference":"","notes":""})");
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        detail = flow->currentPage<GrnDetailScreen>();
        return detail && testui::showsLabel(detail, QStringLiteral("PAID IN FULL"));
      },
      10000));

  // 4. Its history: PAY-0002 voided, the balance back.
  QPushButton* history = nullptr;
  // The button counts the payments: the new one makes it three. Waiting for that number also makes
  // sure that the history opens with the new payment in it.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (history = testui::visibleButton(detail, QStringLiteral("History (3)"))) != nullptr; }));
  QTest::mouseClick(history, Qt::LeftButton);
  GrnPaymentHistoryDrawer* drawer = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (drawer = testui::overlayAs<GrnPaymentHistoryDrawer>(flow->root)) != nullptr; }));
  ASSERT_EQ(drawer->cards().size(), 3);
  // Cards and void buttons share one index, so checking the card at 1 first makes sure that
  // voidButton(1) voids PAY-0002.
  EXPECT_TRUE(drawer->cards().at(1)->accessibleName().startsWith(QLatin1String("PAY-0002")));
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grn_walk_history"));
  QTest::mouseClick(drawer->voidButton(1), Qt::LeftButton);
  QPushButton* voidIt = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (voidIt = testui::visibleButton(testui::overlayTop(flow->root), QStringLiteral("Void Payment"))) != nullptr;
  }));
  QTest::mouseClick(voidIt, Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Payment PAY-0002 voided successfully"), 10000));
  // The request names the payment by its id and not by its PAY number, so the id is taken from the
  // page's list of payments.
  EXPECT_EQ(
      flow->backend.requestsTo("DELETE", "/api/v1/grns/grn27/payments/" + detail->payments().at(1).id.toStdString())
          .size(),
      1U);
  // The balance was 0 after the 6,000.00, so a due amount of 1,500.00 means that PAY-0002 was
  // worth 1,500.00. With something due again, the drawer shows its button for recording a payment.
  ASSERT_TRUE(testui::waitUntil([&] { return drawer->dueLabel()->text() == QLatin1String("1,500.00"); }, 10000));
  EXPECT_TRUE(drawer->recordButton()->isVisible());
  EXPECT_EQ(drawer->cards().size(), 2);
  QTest::mouseClick(drawer->closeButton(), Qt::LeftButton);
  // The drawer must be gone before the next step, which clicks a button on the page beneath it.
  ASSERT_TRUE(testui::waitUntil([&] { return testui::overlayTop(flow->root) == nullptr; }));

  // 5. Cancelled: read again, then sent whole with the status.
  QAbstractButton* cancel = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (cancel = testui::namedButton(flow->root, QStringLiteral("Cancel/Disable GRN"))) != nullptr; }));
  testui::waitForRest(flow->root, 1000);
  // The note has been read several times by now, so the count is taken just before the click. A
  // higher one afterwards shows that cancelling fetched the note afresh.
  const std::size_t readsBefore = flow->backend.requestsTo("GET", "/api/v1/grns/grn27").size();
  QTest::mouseClick(cancel, Qt::LeftButton);
  QPushButton* confirmCancel = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    return (confirmCancel = testui::visibleButton(testui::overlayTop(flow->root), QStringLiteral("Yes, Cancel"))) !=
           nullptr;
  }));
  QTest::mouseClick(confirmCancel, Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("GRN has been cancelled & stock reverted."), 10000));
  EXPECT_GT(flow->backend.requestsTo("GET", "/api/v1/grns/grn27").size(), readsBefore);
  const auto updates = flow->backend.requestsTo("PUT", "/api/v1/grns/grn27");
  ASSERT_EQ(updates.size(), 1U);
  const QJsonObject whole = QJsonDocument::fromJson(QByteArray::fromStdString(updates[0].body)).object();
  EXPECT_EQ(whole.value("status").toString(), "CANCELLED");
  // The update carries the whole note, not just its status. The paid amount shows that it is the
  // current one: 4,000 paid at first, plus 6,000 by transfer, less the voided 1,500, makes 8,500.
  EXPECT_EQ(whole.value("paidAmount").toDouble(), 8500);
  testui::saveRestingScreenshot(flow->root, QStringLiteral("grn_walk_cancelled"));
}

}  // namespace
