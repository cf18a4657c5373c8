// End to end: the demo owner sells through the real root view, then signs out
// from the sidebar while the shift is open; the sign-out asks for the close
// first, and signs out only after it. With the back end down the close fails and
// "Stay Signed In" keeps the session and the unsent sale. A workshop's shift is
// closed in custody steps.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/widgets/denomination_entry_widget.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/sync_provider.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"
#include "pos_sale_steps.h"
#include "session/providers/branch_context_provider.h"
#include "support/held_reply.h"

#include <QAbstractButton>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

namespace {

// Each test drives its own DemoPosFlow by mouse and keys, then reads the outcome from the widgets,
// the requests its back end recorded or its unsynced invoices. The two overlay templates find a
// dialog by type at the top of the overlay host. signOutFromSidebar is the shared step that sets
// off the close; it needs a signed-in session with an open shift. From there control goes from the
// warning's reconcile button to the close dialog and its confirm button. A failed ASSERT leaves
// only the helper it stands in, so the tests check HasFatalFailure after such helpers.
const std::string kClose = "/api/v1/dashboard/drawer/shift/close";

// With a zero rate the amounts asserted below follow from the opening float and the price sold
// alone: 5000 + 450 = 5450.
void noTax(DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); }

// Looks only at the topmost overlay. The result is null when there is no host, when nothing is
// open, or when the top content is of another type, so a dialog covered by another one is not
// found.
template <class T>
T* shiftCloseFlowOverlay(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

// The predicate stores each lookup in found, so the pointer returned is the one from the last
// poll. After a timeout it is null, which callers must assert before using it.
template <class T>
T* shiftCloseFlowWaitOverlay(TessaroApp* root, int timeoutMs = 15000) {
  T* found = nullptr;
  testui::waitUntil([&] { return (found = shiftCloseFlowOverlay<T>(root)) != nullptr; }, timeoutMs);
  return found;
}

// From the home page's sidebar.
void signOutFromSidebar(posflow::DemoPosFlow& flow) {
  flow.root->router().go(QStringLiteral("/"));
  ASSERT_TRUE(flow.at("/"));
  // The shell rebuilds its sidebar and the sidebar its footer as the profile
  // loads: the button standing once things have settled, found afresh.
  ASSERT_TRUE(testui::settleWithCalls(flow.root));
  // A QPointer turns null by itself if the sidebar deletes the button while rebuilding, where a
  // raw pointer would dangle.
  QPointer<QAbstractButton> button;
  ASSERT_TRUE(testui::waitUntil([&] {
    // Cleared on each poll, so that a button seen in an earlier pass but hidden since is not
    // clicked.
    button = nullptr;
    // The footer's sign-out button, named "Sign out" (the sidebar's views carry
    // no meta-object of their own to search by).
    for (auto* b : flow.root->findChildren<QAbstractButton*>()) {
      if (b->accessibleName() == QLatin1String("Sign out") && b->isVisible()) button = b;
    }
    return !button.isNull();
  }));
  QTest::mouseClick(button.data(), Qt::LeftButton);
}

TEST(ShiftCloseFlowTest, SigningOutWithAnOpenShiftClosesItFirstWithTheDaysCashSales) {
  posflow::DemoPosFlow flow(QStringLiteral("shift-close-flow"), noTax, {});
  TessaroApp* root = flow.root;
  // The opening float of 5000 is what the close dialog later sets apart from the day's takings.
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  posflow::sellLentils(flow);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(flow.sales->saleCount(), 1);

  signOutFromSidebar(flow);
  if (::testing::Test::HasFatalFailure()) return;
  auto* warning = shiftCloseFlowWaitOverlay<ActiveShiftOpenDialog>(root);
  ASSERT_NE(warning, nullptr);
  testui::saveScreenshot(root, QStringLiteral("flow_shift_signout_warning"));
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = shiftCloseFlowWaitOverlay<ShiftCloseDialogState>(root);
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->isCustody());
  // The field comes up filled with the cash expected in the drawer, 5000 opening float + 450 sale
  // = 5450.00. The label shows what is handed over, 5450 - 5000 = 450.00, so the float stays for
  // the next shift.
  EXPECT_EQ(close->cashField()->text(), QStringLiteral("5450.00"));
  EXPECT_EQ(close->transferLabel()->text(), QStringLiteral("Rs. 450.00"));
  testui::saveScreenshot(root, QStringLiteral("flow_shift_signout_close"));
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/welcome"));
  // Exactly one close may reach the server: a second POST here would mean the shift was closed
  // twice on the way out.
  EXPECT_EQ(flow.backend.count("POST", kClose), 1);
  const QJsonObject body = flow.backend.requestsTo("POST", kClose).back().json().toObject();
  // The count goes out as a JSON number under "Cash"; the text "5450.00" from the field would not
  // compare equal.
  EXPECT_EQ(body.value("physicalCount").toObject().value("Cash"), QJsonValue(5450));
  EXPECT_EQ(body.value("safeDropAtClose"), QJsonValue(450));
  EXPECT_EQ(body.value("transferDestination"), QJsonValue("OWNER"));
}

TEST(ShiftCloseFlowTest, WithTheBackEndDownTheCloseFailsAndStaySignedInKeepsTheSale) {
  posflow::DemoPosFlow flow(QStringLiteral("shift-close-offline"), noTax, {});
  TessaroApp* root = flow.root;
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  // Stopped only after the shift is open and before the sale, so that the shift exists but the
  // invoice has nowhere to go and stays in the unsynced box.
  flow.backend.stop();
  posflow::sellLentils(flow);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(flow.hive->unSyncedInvoicesBox().keys().size(), 1);

  signOutFromSidebar(flow);
  if (::testing::Test::HasFatalFailure()) return;
  // The refresh failed: the shift the holder already had decides.
  auto* warning = shiftCloseFlowWaitOverlay<ActiveShiftOpenDialog>(root, 30000);
  ASSERT_NE(warning, nullptr);
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = shiftCloseFlowWaitOverlay<ShiftCloseDialogState>(root);
  ASSERT_NE(close, nullptr);
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  // The failed close shows as a dialog that has stopped submitting and offers its confirm button
  // again. The long limit leaves room for the request to the stopped back end to give up.
  ASSERT_TRUE(testui::waitUntil([&] { return !close->isSubmitting() && close->confirmButton()->isEnabled(); }, 30000));
  // Compares the pointer, so it must be the very same dialog that is still on top and not a new
  // one opened after the failure.
  EXPECT_EQ(shiftCloseFlowOverlay<ShiftCloseDialogState>(root), close);
  QTest::mouseClick(close->staySignedInButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return OverlayHost::of(root)->count() == 0; }));
  // The checks below are about things that must not happen, which cannot be waited for. The pause
  // gives a late sign-out or page change time to show itself first.
  QTest::qWait(300);
  EXPECT_EQ(flow.container->read(authProvider).state().status, AuthStatus::authenticated);
  // The sign-out was started from the home page, so staying signed in leaves the router there and
  // not on "/welcome".
  EXPECT_EQ(flow.root->router().location(), QStringLiteral("/"));
  EXPECT_EQ(flow.hive->unSyncedInvoicesBox().keys().size(), 1);
}

// Signs in by hand instead of through openPosWithShift, because the branch has to be switched
// between the sign-in and the opening of the shift.
TEST(ShiftCloseFlowTest, AWorkshopShiftIsClosedInCustodySteps) {
  posflow::DemoPosFlow flow(QStringLiteral("shift-close-custody"), noTax, {});
  TessaroApp* root = flow.root;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
  ASSERT_TRUE(flow.at("/welcome"));
  root->router().go(QStringLiteral("/login"));
  LoginScreen* login = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (login = flow.currentPage<LoginScreen>()) != nullptr; }));
  login->identifierField()->lineEdit()->setFocus();
  QTest::keyClicks(login->identifierField()->lineEdit(), QStringLiteral("demo@kavori.app"));
  login->passwordField()->lineEdit()->setFocus();
  QTest::keyClicks(login->passwordField()->lineEdit(), QStringLiteral("Demo@1234"));
  QTest::mouseClick(login->signInButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/"));
  BranchContextNotifier& branches = flow.container->read(branchContextProvider);
  const QString kandy = QStringLiteral("64c000000000000000000003");
  // The branches arrive after the sign-in, so the switch waits until at least three are listed.
  ASSERT_TRUE(testui::waitUntil([&] { return branches.state().availableBranches.size() >= 3; }, 15000));
  // Runs the event loop until the switch has finished; the shift opened next must belong to the
  // new branch.
  QCoro::waitFor(branches.switchBranch(kandy));
  ASSERT_EQ(branches.state().currentLocationId, std::optional<QString>(kandy));

  root->router().go(QStringLiteral("/pos"));
  auto* start = shiftCloseFlowWaitOverlay<ShiftStartDialogState>(root);
  ASSERT_NE(start, nullptr);
  // Selecting everything first makes the typed 1000 replace what the field holds instead of being
  // added to it.
  start->totalField()->selectAll();
  QTest::keyClicks(start->totalField(), QStringLiteral("1000"));
  QTest::mouseClick(start->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/main"));

  signOutFromSidebar(flow);
  if (::testing::Test::HasFatalFailure()) return;
  auto* warning = shiftCloseFlowWaitOverlay<ActiveShiftOpenDialog>(root);
  ASSERT_NE(warning, nullptr);
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = shiftCloseFlowWaitOverlay<ShiftCloseDialogState>(root);
  ASSERT_NE(close, nullptr);
  // An ASSERT, as the bill count and continue button used from here on belong to the custody form
  // of the dialog.
  ASSERT_TRUE(close->isCustody());
  // The count starts at zero and not at the expected sum, unlike the cash field in the first test.
  EXPECT_EQ(close->billCount()->totalLabel()->text(), QStringLiteral("Rs. 0.00"));
  testui::saveScreenshot(root, QStringLiteral("flow_shift_custody_blind"));
  // Two notes of 500 make 1000, the same as the opening float with nothing sold, so count and
  // expectation agree.
  QTest::keyClicks(close->billCount()->countField(500), QStringLiteral("2"));
  // The expected sum is read only after the count is entered and continued from. There is no wait
  // in between, so the step has to change within the click. The second click leads on to the
  // confirm button.
  QTest::mouseClick(close->continueButton(), Qt::LeftButton);
  EXPECT_EQ(close->expectedLabel()->text(), QStringLiteral("Rs. 1,000.00"));
  QTest::mouseClick(close->continueButton(), Qt::LeftButton);
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/welcome"));
  const QJsonObject body = flow.backend.requestsTo("POST", kClose).back().json().toObject();
  // The custody close marks its count as blind and sends the cash to "SAFE", where the first
  // test's close names "OWNER".
  EXPECT_EQ(body.value("wasBlindCount"), QJsonValue(true));
  EXPECT_EQ(body.value("transferDestination"), QJsonValue("SAFE"));
}

}  // namespace
