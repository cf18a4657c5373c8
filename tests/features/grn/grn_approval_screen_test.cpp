// The approval queue as the router shows it, against the demo back end (one
// note waiting: GRN-0029) or a scripted queue: its cards, its column, approve
// and reject with their outcomes, and the rejection sheet.

#include "features/grn/presentation/screens/grn_approval_screen.h"

#include "features/grn/presentation/providers/grn_approval_provider.h"
#include "features/grn/presentation/widgets/reject_grn_sheet.h"

#include "core/widgets/custom_text_field.h"
#include "core/widgets/field_box.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives the approval queue inside the routed shell and checks both what the widgets show and
// which requests the scripted back end recorded. The constructor installs the demo routes and a
// signed-in owner, so a test that needs other replies registers its handlers before start() opens
// the page. After that, showing() has to succeed before a card is indexed, because the queue loads
// asynchronously. The tests then press card buttons, answer the overlay and wait for a snack bar,
// and only then read the recorded requests. Anything that settles later is polled through
// waitUntil rather than read once.
class GrnApprovalScreenTest : public testscope::ShellScreenTest {
 protected:
  GrnApprovalScreenTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installVendorRoutes(backend, demo);
    installGrnRoutes(backend, demo);
    session = testscope::signedIn(testscope::demoUser(QStringLiteral("business_owner")));
    recordSnackBars = true;
  }

  void start(QSize size = QSize(1440, 900), bool dark = false) { open(QStringLiteral("/grns/approvals"), size, dark); }
  GrnApprovalScreen* screen() const { return page<GrnApprovalScreen>(); }
  // The body shows, rendered from a settled queue.
  bool showing(const QString& body) {
    // The screen pointer is tested first because the page may not exist yet while polling. The
    // card count must also match the provider's list: a finished load with the right body name
    // could still leave cards from the previous queue, and callers index cards straight
    // afterwards.
    return testui::waitUntil([&] {
      return screen() && !container->read(grnApprovalProvider).state().isLoading && screen()->shownBody() == body &&
             screen()->cards().size() == container->read(grnApprovalProvider).state().pendingGrns.size();
    });
  }
  // The index must be valid, so callers wait for showing("list") first. Hidden and empty labels
  // are skipped, so a text counts only if the user could see it.
  QStringList cardTexts(int card) const {
    QStringList out;
    for (QLabel* l : screen()->cards().at(card)->findChildren<QLabel*>()) {
      if (l->isVisible() && !l->text().isEmpty()) out << l->text();
    }
    return out;
  }
  // Matching by prefix lets a caller stop before a changing part: "Submitted by Saman Kumara ("
  // leaves out whatever follows the bracket.
  bool cardSays(int card, const QString& start) const {
    for (const QString& t : cardTexts(card)) {
      if (t.startsWith(start)) return true;
    }
    return false;
  }
  // Searches only the topmost overlay, so a card button behind it cannot match. It returns null
  // while there is no host, overlay or matching visible button, which makes it usable as a polling
  // condition.
  QPushButton* overlayButton(const QString& text) const {
    QWidget* top = host ? host->topContent() : nullptr;
    if (!top) return nullptr;
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->accessibleName() == text) return b;
    }
    return nullptr;
  }
  // Looks through every message recorded so far, not just the latest, so a text that was already
  // shown earlier in the same test would satisfy it at once.
  bool snackSaid(const QString& text) {
    return testui::waitUntil([&] { return snacks.texts().contains(text); });
  }
};

TEST_F(GrnApprovalScreenTest, TheQueueItsColumnAndAnApproval) {
  start();
  ASSERT_TRUE(showing(QStringLiteral("list")));
  EXPECT_EQ(gets("/api/v1/grns/pending-approvals").back().query, "page=1&limit=20");
  ASSERT_EQ(screen()->cards().size(), 1);
  for (const char* text : {"PENDING REVIEW", "Rs. 1,234.50", "GRN-0029", "Supplier: Demo Supplies",
                           "Submitted by Saman Kumara (", "Cash Drawer Payout: Rs. 12.50"}) {
    EXPECT_TRUE(cardSays(0, QString::fromUtf8(text))) << text << " in " << cardTexts(0).join(" | ").toStdString();
  }
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->columnWidth() == GrnApprovalScreen::kDesktopColumnWidth; }));
  shot(QStringLiteral("grn_approvals_light"));

  // A desktop window from 1280: the column is 900 and centred; below it the full width.
  root->resize(1279, 900);
  // 1279 and 1280 lie on either side of the breakpoint, so a comparison that is off by one fails
  // one of these two waits.
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->columnWidth() > GrnApprovalScreen::kDesktopColumnWidth; }));
  root->resize(1280, 900);
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->columnWidth() == GrnApprovalScreen::kDesktopColumnWidth; }));

  // Approve asks first; the answer approves, reloads and says so.
  QTest::mouseClick(screen()->cardButton(0, QStringLiteral("Approve")), Qt::LeftButton);
  // The streamed details are evaluated only on failure. They tell apart a wrong overlay, no
  // overlay at all and a button that was disabled when clicked.
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Approve & Commit")) != nullptr; }))
      << (host->topContent() ? host->topContent()->objectName().toStdString() : "no overlay") << " enabled "
      << screen()->cardButton(0, QStringLiteral("Approve"))->isEnabled();
  EXPECT_EQ(host->topContent()->objectName(), "approveGrnDialog");
  shot(QStringLiteral("grn_approve_dialog_light"));
  // Escape answers no: nothing is sent.
  QTest::keyClick(host->topContent(), Qt::Key_Escape);
  // The dialog must be gone before the next click on the card. Checking for no PUT at this point
  // also gives the later count of one its meaning: only the confirmed answer sent a request.
  ASSERT_TRUE(testui::waitUntil([&] { return host->topContent() == nullptr; }));
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/grns/grn29/approve").empty());
  QTest::mouseClick(screen()->cardButton(0, QStringLiteral("Approve")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Approve & Commit")) != nullptr; }));
  QTest::mouseClick(overlayButton(QStringLiteral("Approve & Commit")), Qt::LeftButton);
  ASSERT_TRUE(snackSaid(QStringLiteral("GRN GRN-0029 approved successfully!")));
  const auto approvals = backend.requestsTo("PUT", "/api/v1/grns/grn29/approve");
  ASSERT_EQ(approvals.size(), 1U);
  // The whole body is compared as text, so an added, renamed or missing field fails here.
  EXPECT_EQ(approvals[0].body, R"({"notes":"Approved by Owner"})");
  // The demo back end remembers the approval, so the reload returns no notes and the body changes
  // from "list" to "empty".
  ASSERT_TRUE(showing(QStringLiteral("empty")));
  EXPECT_NE(shownText(QStringLiteral("All Caught Up!")), nullptr);
  // The pending count is read from its own provider, so this checks that it follows the decision
  // along with the queue.
  EXPECT_EQ(container->read(pendingGrnCountProvider).state(), 0);
  shot(QStringLiteral("grn_approvals_empty_light"));
  start(QSize(1440, 900), true);
  ASSERT_TRUE(showing(QStringLiteral("empty")));
  shot(QStringLiteral("grn_approvals_empty_dark"));
}

TEST_F(GrnApprovalScreenTest, RejectingAsksForAReasonAndTheSheetWorksByKeys) {
  // Each pass reopens the page. The narrow one comes last on purpose: the rest of the test,
  // including the sheet's picture, runs on that 500 pixel light window.
  for (const auto& [size, dark, name] : {std::tuple{QSize(1440, 900), true, "grn_approvals_dark"},
                                         std::tuple{QSize(500, 900), false, "grn_approvals_narrow_light"}}) {
    start(size, dark);
    ASSERT_TRUE(showing(QStringLiteral("list")));
    if (size.width() < 1280) {
      EXPECT_GT(screen()->columnWidth(), 400);
    }
    shot(QString::fromLatin1(name));
  }
  QTest::mouseClick(screen()->cardButton(0, QStringLiteral("Reject")), Qt::LeftButton);
  RejectGrnSheet* sheet = nullptr;
  // The assignment inside the condition keeps the sheet found by the successful poll, so the
  // pointer is set once the assertion passes.
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<RejectGrnSheet>()) != nullptr; }));
  EXPECT_NE(sheet->findChild<QLabel*>(QStringLiteral("rejectGrnNumber")), nullptr);
  EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("rejectGrnNumber"))->text(), "GRN: GRN-0029");
  // The sheet is a dialog named by its title; its field and buttons by their names.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(host);
  EXPECT_NE(testui::findNode(tree, QAccessible::Dialog, QStringLiteral("Reject Goods Received Note")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::EditableText, QStringLiteral("Rejection reason")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Confirm Reject")), nullptr);

  // Blanks only: the red notice for 4 s, the sheet still open with its text.
  QWidget* input = sheet->reasonField()->input();
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("   "));
  EXPECT_TRUE(sheet->reasonField()->box()->hasError());  // the outline is red while typed in
  QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(snackSaid(RejectGrnSheet::kBlankReason));
  EXPECT_EQ(snacks.shown.back().durationMs, 4000);
  // Comparing the pointer, not just its presence, shows that the same sheet stayed open rather
  // than being closed and built anew.
  EXPECT_EQ(overlay<RejectGrnSheet>(), sheet);
  EXPECT_EQ(sheet->reasonField()->text(), "   ");
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/grns/grn29/reject").empty());
  shot(QStringLiteral("grn_reject_sheet_narrow_light"));

  // By keys: the reason, Tab to "Cancel", Tab to "Confirm Reject", Return.
  static_cast<QPlainTextEdit*>(input)->clear();
  input->setFocus();
  QTest::keyClicks(input, QStringLiteral("Damaged cartons"));
  QTest::keyClick(input, Qt::Key_Tab);
  // A QPlainTextEdit inserts a tab character by default. This check, and the exact body "Damaged
  // cartons" below, show that Tab moves the focus and adds nothing to the reason.
  EXPECT_TRUE(sheet->cancelButton()->hasFocus());
  QTest::keyClick(sheet->cancelButton(), Qt::Key_Tab);
  ASSERT_TRUE(sheet->confirmButton()->hasFocus());
  // Space presses a focused QPushButton as a matter of course, while Return depends on how the
  // button is set up, so Return is the key worth testing.
  QTest::keyClick(sheet->confirmButton(), Qt::Key_Return);
  ASSERT_TRUE(snackSaid(QStringLiteral("GRN GRN-0029 rejected.")));
  const auto rejections = backend.requestsTo("PUT", "/api/v1/grns/grn29/reject");
  ASSERT_EQ(rejections.size(), 1U);
  EXPECT_EQ(rejections[0].body, R"({"rejectionNote":"Damaged cartons"})");
  // There is no wait here: the sheet has to be closed by the time the rejection message has been
  // seen.
  EXPECT_EQ(overlay<RejectGrnSheet>(), nullptr);
}

TEST_F(GrnApprovalScreenTest, ARefusalIsShownAndADecisionInFlightHoldsTheButtons) {
  // The gate holds back the reply to the approval. Without it the answer could arrive before the
  // disabled buttons were ever observed.
  auto gate = ReplyGate::make();
  // Takes the place of the demo queue and leaves out workflow, supplier and payout to bring out
  // the card's fallbacks. It returns the same note on every load, so g7 stays pending.
  backend.on("GET", "/api/v1/grns/pending-approvals", [](const RecordedRequest&) {
    return ScriptedResponse::json(200, QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "g7"},
                                                                                   {"grnNumber", "GRN-0007"},
                                                                                   {"totalAmount", 80},
                                                                                   {"status", "PENDING_APPROVAL"}}}}});
  });
  backend.on("PUT", "/api/v1/grns/g7/approve", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::message(403, QStringLiteral("You do not have permission to approve GRNs"));
    r.gate = gate;
    return r;
  });
  start();
  ASSERT_TRUE(showing(QStringLiteral("list")));
  // No workflow: "Cashier" and "Recently"; no supplier: "N/A"; no payout: no chip.
  EXPECT_TRUE(cardSays(0, QStringLiteral("Submitted by Cashier (Recently)")));
  EXPECT_TRUE(cardSays(0, QStringLiteral("Supplier: N/A")));
  EXPECT_EQ(screen()->cards().at(0)->findChild<QLabel*>(QStringLiteral("grnPayoutChip")), nullptr);

  // Pressed by the keyboard this time.
  QPushButton* approveButton = screen()->cardButton(0, QStringLiteral("Approve"));
  approveButton->setFocus();
  QTest::keyClick(approveButton, Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return overlayButton(QStringLiteral("Approve & Commit")) != nullptr; }));
  QTest::mouseClick(overlayButton(QStringLiteral("Approve & Commit")), Qt::LeftButton);
  // One held reply proves that the request has reached the back end and is unanswered, so the
  // button states below belong to a decision in flight.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // The button is looked up again on each poll instead of through approveButton, so the check does
  // not depend on the card widget surviving a refresh.
  ASSERT_TRUE(testui::waitUntil([&] { return !screen()->cardButton(0, QStringLiteral("Approve"))->isEnabled(); }));
  EXPECT_FALSE(screen()->cardButton(0, QStringLiteral("Reject"))->isEnabled());
  // Only the two decisions are locked; reading the note's items stays possible meanwhile.
  EXPECT_TRUE(screen()->cardButton(0, QStringLiteral("Review Items"))->isEnabled());
  gate->open();
  ASSERT_TRUE(snackSaid(QStringLiteral("You do not have permission to approve GRNs")));
  EXPECT_EQ(snacks.shown.back().background, StatusLooks::color(StatusRole::danger, false));
  // A refusal must release the buttons and keep the card, so the user can decide again. The single
  // PUT counted below shows that the refused request was not repeated.
  EXPECT_TRUE(testui::waitUntil([&] { return screen()->cardButton(0, QStringLiteral("Approve"))->isEnabled(); }));
  EXPECT_EQ(screen()->cards().size(), 1);
  EXPECT_EQ(backend.requestsTo("PUT", "/api/v1/grns/g7/approve").size(), 1U);
}

}  // namespace
