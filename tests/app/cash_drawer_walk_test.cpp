// End to end through the real root view and the demo back end: the demo owner
// opens "Cash Drawer" from the menu, starts a shift with 5000 on the page,
// drops 2000 into the safe (the shift's running cash is then Rs. 3,000.00) and
// hands the drawer over to the cashier on "/cash-drawer/handover" (reached by
// its address only). The cashier signs in, finds the handover on the cash
// drawer page, reviews and acknowledges it, which starts shift #2, and closes
// that shift on signing out. The owner then saves, confirms and shares the
// day's end-of-day count.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/screens/handover_acknowledge_screen.h"
#include "features/cash_drawer/presentation/screens/handover_screen.h"
#include "features/cash_drawer/presentation/utils/eod_report.h"
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"
#include "features/cash_drawer/presentation/widgets/add_event_bottom_sheet.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"
#include "features/cash_drawer/presentation/widgets/eod_reconciliation_card.h"
#include "features/cash_drawer/presentation/widgets/pending_handover_banner.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/toast_card.h"
#include "drawer_walk_steps.h"
#include "handover_steps.h"
#include "pos_flow_support.h"
#include "support/notice_recorder.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Walks one cash drawer through two users and two shifts, checking after each step that the
// amounts carry over. The templates here find the overlay on top by its type, at once or after a
// wait, and signOut leaves the session through the settings page. Money is the shared thread: 5000
// opens the drawer, 2000 goes to the safe, 3000 is handed on, and the closing report must show the
// first two. Widgets are often looked up again while waiting, and toasts are dismissed between
// users so that a later check cannot read an old message.
template <class T>
T* overlay(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

// Gives nullptr when the time runs out, so the callers assert on the result before using it.
template <class T>
T* waitOverlay(TessaroApp* root, int timeoutMs = 15000) {
  T* found = nullptr;
  testui::waitUntil([&] { return (found = overlay<T>(root)) != nullptr; }, timeoutMs);
  return found;
}

QString toast() { return testui::toastText(); }

// Sign-out from the settings hub, confirmed.
void signOut(posflow::DemoPosFlow& flow) {
  // Goes to the address directly, so it works from whichever page the walk is on.
  flow.root->router().go(QStringLiteral("/settings"));
  SettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));
  QTest::mouseClick(hub->logoutButton(), Qt::LeftButton);
  QPushButton* yes = nullptr;
  // The confirm button is found by object name in the top overlay, which may not be there yet on
  // the first polls.
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(flow.root);
    QWidget* top = host ? host->topContent() : nullptr;
    yes = top ? top->findChild<QPushButton*>(QStringLiteral("logoutConfirm")) : nullptr;
    return yes != nullptr;
  }));
  // Returns without waiting for the outcome, because it differs: with no open shift the welcome
  // page follows, while an open one brings up a warning first. Each caller checks for what it
  // expects.
  QTest::mouseClick(yes, Qt::LeftButton);
}

TEST(CashDrawerWalkTest, TheOwnerHandsOverTheCashierTakesTheDrawerAndTheOwnerClosesTheDay) {
  posflow::DemoPosFlow flow(QStringLiteral("cash-drawer-walk"));
  // Added before sign-in, so the routes are in place for the pages opened afterwards.
  installLocationRoutes(flow.backend, flow.demo);
  TessaroApp* root = flow.root;
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  CashDrawerScreen* page = drawerwalk::openCashDrawer(flow);
  ASSERT_NE(page, nullptr);

  // Start a shift with 5000 from the banner.
  ActiveShiftBanner* banner = nullptr;
  // The banner is looked up on each poll and its button must be visible too, as the banner can
  // exist without offering a new shift.
  ASSERT_TRUE(testui::waitUntil([&] {
    banner = testui::findOnPage<ActiveShiftBanner>(page->tab()->body());
    return banner && banner->startShiftButton() && banner->startShiftButton()->isVisible();
  }));
  QTest::mouseClick(banner->startShiftButton(), Qt::LeftButton);
  auto* start = waitOverlay<ShiftStartDialogState>(root);
  ASSERT_NE(start, nullptr);
  // Selects what the field already holds, so the typed amount replaces it and is not added to its
  // digits.
  start->totalField()->selectAll();
  QTest::keyClicks(start->totalField(), QStringLiteral("5000"));
  QTest::mouseClick(start->confirmButton(), Qt::LeftButton);
  // Both parts are needed: the dialog must be gone, so that it takes no further clicks, and the
  // banner must show the running shift.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        banner = testui::findOnPage<ActiveShiftBanner>(page->tab()->body());
        return overlay<ShiftStartDialogState>(root) == nullptr && banner && banner->activeCard()->isVisible();
      },
      15000));

  // Drop 2000 into the safe.
  auto* events = testui::findOnPage<DrawerEventsCard>(page->tab()->body());
  ASSERT_NE(events, nullptr);
  QTest::mouseClick(events->addButton(), Qt::LeftButton);
  auto* sheet = waitOverlay<AddEventBottomSheet>(root);
  ASSERT_NE(sheet, nullptr);
  // The row is looked up from the sheet's own list of types, so the test does not break when their
  // order changes.
  sheet->typeList()->setCurrentIndex(AddEventBottomSheet::types().indexOf(QStringLiteral("safe_drop")));
  sheet->amountField()->setFocus();
  QTest::keyClicks(sheet->amountField(), QStringLiteral("2000"));
  sheet->reasonField()->setFocus();
  QTest::keyClicks(sheet->reasonField(), QStringLiteral("Midday drop"));
  QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
  // The sheet closing is the sign that the event was accepted; the cash figure is awaited
  // separately, as it may follow later.
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<AddEventBottomSheet>(root) == nullptr; }, 15000));
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        banner = testui::findOnPage<ActiveShiftBanner>(page->tab()->body());
        // 5000 at the start less the 2000 dropped leaves 3000.
        return banner && banner->runningCashLabel()->text() == QLatin1String("Rs. 3,000.00");
      },
      15000));
  testui::saveScreenshot(root, QStringLiteral("flow_cash_drawer_after_drop"));

  // No control leads to the handover page: the owner opens it by its address
  // and hands the 3000 left in the drawer to the cashier.
  root->router().go(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(flow.at("/cash-drawer/handover"));
  HandoverScreen* handover = nullptr;
  // More than one entry in the picker shows that it has been filled, which choosing the cashier by
  // name below depends on.
  ASSERT_TRUE(testui::waitUntil([&] {
    handover = flow.currentPage<HandoverScreen>();
    return handover && handover->cashierPicker() && handover->cashierPicker()->comboBox()->count() > 1;
  }));
  EXPECT_EQ(handover->expectedLabel()->text(), QStringLiteral("Rs. 3,000.00"));
  QLineEdit* counted = handover->countedField()->lineEdit();
  counted->setFocus();
  QTest::keyClicks(counted, QStringLiteral("3000"));
  // With nothing typed beyond the count, the whole 3000 is proposed as the next float, which
  // leaves 3000 - 3000 = 0 for the safe.
  EXPECT_EQ(handover->floatField()->text(), QStringLiteral("3000.00"));
  EXPECT_EQ(handover->dropField()->text(), QStringLiteral("0.00"));
  handoversteps::chooseCashierAndSubmit(handover, QStringLiteral("Kasun Silva (cashier@kavori.app)"));
  if (::testing::Test::HasFatalFailure()) return;
  // The message names shift #1 and the float, so it confirms both that the owner's shift was
  // suspended and how much was passed on.
  ASSERT_TRUE(testui::waitUntil([&] {
    return toast() == QStringLiteral("Shift #1 suspended. Handover initiated with float Rs. 3000.00.");
  })) << toast().toStdString();
  ASSERT_TRUE(flow.at("/cash-drawer"));
  // Cleared so that this message cannot be mistaken for one awaited later.
  AppToast::dismiss();
  signOut(flow);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(flow.at("/welcome"));

  // The cashier signs in and finds the handover on the cash drawer page.
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  // The cashier has a page of their own; the owner's pointer must not be used after the sign-out.
  page = drawerwalk::openCashDrawer(flow);
  ASSERT_NE(page, nullptr);
  PendingHandoverBanner* notice = page->handoverBanner();
  // The banner object is there from the start and is shown once a handover is found, so its
  // visibility is awaited and not its existence.
  ASSERT_TRUE(testui::waitUntil([&] { return notice->isVisible(); }, 15000));
  EXPECT_EQ(notice->titleLabel()->text(), QStringLiteral("Incoming Shift Handover (Shift #1)"));
  EXPECT_EQ(notice->lineLabel()->text(), QStringLiteral("Handed over by Demo Owner • Float: Rs. 3,000.00"));
  testui::saveScreenshot(root, QStringLiteral("flow_cash_drawer_pending_handover"));
  QTest::mouseClick(notice->reviewButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-drawer/handover/acknowledge"));
  HandoverAcknowledgeScreen* acknowledge = nullptr;
  // The screen holds several pages in a stack, and the button belongs to the pending one, so that
  // page must be on top before the click.
  ASSERT_TRUE(testui::waitUntil([&] {
    acknowledge = flow.currentPage<HandoverAcknowledgeScreen>();
    return acknowledge && acknowledge->pages()->currentWidget() == acknowledge->pendingPage();
  }));
  QTest::mouseClick(acknowledge->acknowledgeButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-drawer"));
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Shift #2 started successfully!"); }))
      << toast().toStdString();
  // Acknowledging leads back to a cash drawer page that has to be looked up anew.
  page = flow.currentPage<CashDrawerScreen>();
  ASSERT_NE(page, nullptr);
  // isHidden is true only for a widget hidden itself, whereas a false isVisible could also come
  // from a hidden parent.
  EXPECT_TRUE(testui::waitUntil([&] { return page->handoverBanner()->isHidden(); }));
  AppToast::dismiss();

  // Signing out with shift #2 open closes it first.
  signOut(flow);
  if (::testing::Test::HasFatalFailure()) return;
  // This time the confirmed sign-out must stop at a warning, because the cashier's shift is still
  // running.
  auto* warning = waitOverlay<ActiveShiftOpenDialog>(root);
  ASSERT_NE(warning, nullptr);
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  auto* close = waitOverlay<ShiftCloseDialogState>(root);
  ASSERT_NE(close, nullptr);
  // Confirmed with the values the dialog opens with; no count is typed.
  QTest::mouseClick(close->confirmButton(), Qt::LeftButton);
  // The sign-out carries on by itself once the shift is closed, with no second click on the logout
  // button.
  ASSERT_TRUE(flow.at("/welcome"));

  // The owner saves, confirms and shares the end of day.
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  page = drawerwalk::openCashDrawer(flow);
  ASSERT_NE(page, nullptr);
  EODReconciliationCard* eod = nullptr;
  // The card must be in its editing state, since a count that is already saved would not take the
  // submit below.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        eod = testui::findOnPage<EODReconciliationCard>(page->tab());
        return eod && eod->isVisible() && eod->isEditing();
      },
      15000));
  QTest::mouseClick(eod->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return toast() == QLatin1String("EOD drawer reconciliation saved successfully!"); }, 15000));
  // Approval is offered after the save has gone through, so the button's visibility is awaited
  // before it is clicked.
  ASSERT_TRUE(testui::waitUntil([&] { return eod->approveButton()->isVisible(); }, 15000));
  QTest::mouseClick(eod->approveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return toast() == QLatin1String("EOD drawer reconciliation approved and locked!"); }, 15000));
  // The toast reports the approval; the tag shows that the card itself has changed to locked.
  ASSERT_TRUE(testui::waitUntil([&] { return eod->lockedTag()->isVisible(); }, 15000));
  QTest::mouseClick(eod->shareButton(), Qt::LeftButton);
  // Read straight after the click with no wait: the report is copied and announced while the click
  // is being handled.
  EXPECT_EQ(toast(), "EOD Report copied to clipboard!");
  const QString report = QApplication::clipboard()->text();
  EXPECT_TRUE(report.startsWith("--- DAILY CASH RECONCILIATION REPORT ---\n"));
  EXPECT_TRUE(report.contains("Status: APPROVED & LOCKED\n"));
  // The day opens with the owner's 5000, not with the 3000 float that began the cashier's shift.
  EXPECT_TRUE(report.contains("- Opening Cash Balance: Rs. 5,000.00\n"));
  // The one drop made by the owner; the handover, with its drop of 0.00, must add nothing to it.
  EXPECT_TRUE(report.contains("- Safe Drops (-): Rs. 2,000.00\n"));
  // The day must be locked by a single request.
  EXPECT_EQ(flow.backend.count("POST", "/api/v1/dashboard/drawer/approve"), 1);
  testui::saveScreenshot(root, QStringLiteral("flow_cash_drawer_locked"));
}

}  // namespace
