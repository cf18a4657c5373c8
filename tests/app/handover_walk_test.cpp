// A cashier handover end to end, through the real root view against the demo
// back end: the owner opens a shift at the point of sale, hands the drawer over
// to the cashier on "/cash-drawer/handover" and signs out; the cashier signs in,
// reviews the handover and acknowledges it, which starts their own shift.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/screens/handover_acknowledge_screen.h"
#include "features/cash_drawer/presentation/screens/handover_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/utils/app_toast.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/toast_card.h"
#include "handover_steps.h"
#include "pos_flow_support.h"
#include "support/notice_recorder.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {

using posflow::DemoPosFlow;

// Walks two accounts through one demo back end, so the shift suspended under the first sign-in is
// the one acknowledged under the second. Each step polls until a page, a toast or the sign-in
// state shows its result, and a fatal failure ends the walk before a null page pointer is used.
// The toast text serves both as the awaited condition and as the failure message. The request log
// is read last, to count the acknowledgements.
QString handoverWalkToast() { return testui::toastText(); }

TEST(HandoverWalk, TheOwnerHandsTheDrawerToTheCashierWhoStartsTheNextShift) {
  DemoPosFlow flow(QStringLiteral("handover-walk"));
  installLocationRoutes(flow.backend, flow.demo);
  flow.openPosWithShift(QStringLiteral("5000"));
  // A fatal assertion in a called function returns from that function alone, so the walk has to
  // check for it here and stop.
  if (::testing::Test::HasFatalFailure()) return;

  // No control leads to the handover page: the owner opens it by its address.
  flow.root->router().go(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(flow.at("/cash-drawer/handover"));
  HandoverScreen* handover = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    handover = flow.currentPage<HandoverScreen>();
    // The picker must be filled by now: chooseCashierAndSubmit reads its entries once and does not
    // wait for them.
    return handover && handover->cashierPicker() && handover->cashierPicker()->comboBox()->count() == 6;
  }));
  EXPECT_EQ(handover->shiftTitle()->text(), QStringLiteral("Shift #1"));
  EXPECT_EQ(handover->expectedLabel()->text(), QStringLiteral("Rs. 5,000.00"));
  QLineEdit* counted = handover->countedField()->lineEdit();
  counted->setFocus();
  QTest::keyClicks(counted, QStringLiteral("5000"));
  // A count of 5000 against an expected 5,000.00 leaves no variance; the float then takes the
  // whole count and the drop stays at 0.00.
  EXPECT_EQ(handover->varianceLabel()->text(), QStringLiteral("Balanced — Exact match with drawer expectation"));
  EXPECT_EQ(handover->floatField()->text(), QStringLiteral("5000.00"));
  EXPECT_EQ(handover->dropField()->text(), QStringLiteral("0.00"));
  // The helper presses Down index + 1 times, so the entry at index 2 takes three presses. That
  // lands on the right cashier only while the picker starts with nothing selected.
  handoversteps::chooseCashierAndSubmit(handover, QStringLiteral("Kasun Silva (cashier@kavori.app)"));
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(testui::waitUntil([&] {
    return handoverWalkToast() == QStringLiteral("Shift #1 suspended. Handover initiated with float Rs. 5000.00.");
  })) << handoverWalkToast().toStdString();
  ASSERT_TRUE(flow.at("/cash-drawer"));
  AppToast::dismiss();

  // The owner signs out from the settings hub.
  flow.root->router().go(QStringLiteral("/settings"));
  SettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));
  QTest::mouseClick(hub->logoutButton(), Qt::LeftButton);
  QPushButton* yes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(flow.root);
    QWidget* top = host ? host->topContent() : nullptr;
    yes = top ? top->findChild<QPushButton*>(QStringLiteral("logoutConfirm")) : nullptr;
    return yes != nullptr;
  }));
  QTest::mouseClick(yes, Qt::LeftButton);
  // The next sign-in may start only once the session has really ended, so the state itself is
  // awaited, with a longer limit of its own.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return flow.container->read(authProvider).state().status == AuthStatus::unauthenticated; }, 15000));

  // The cashier signs in, reviews the handover and acknowledges the float.
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  flow.root->router().go(QStringLiteral("/cash-drawer/handover/acknowledge"));
  ASSERT_TRUE(flow.at("/cash-drawer/handover/acknowledge"));
  HandoverAcknowledgeScreen* acknowledge = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    acknowledge = flow.currentPage<HandoverAcknowledgeScreen>();
    return acknowledge && acknowledge->pages()->currentWidget() == acknowledge->pendingPage();
  }));
  EXPECT_EQ(acknowledge->cardTexts(), (QStringList{"Shift #1 Handover", "Handed over by Demo Owner", "Rs. 5,000.00",
                                                   "Rs. 0.00", "Rs. 5,000.00"}));
  testui::saveScreenshot(flow.root, QStringLiteral("handover_walk_acknowledge"));
  QTest::mouseClick(acknowledge->acknowledgeButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-drawer"));
  EXPECT_TRUE(testui::waitUntil([&] {
    return handoverWalkToast() == QStringLiteral("Shift #2 started successfully!");
  })) << handoverWalkToast().toStdString();
  int acknowledged = 0;
  for (const RecordedRequest& r : flow.backend.requests()) {
    // The path is matched by a fragment, whatever stands before it. Exactly one such POST may
    // exist, so a click that submitted twice would fail the count.
    if (r.method == "POST" && r.path.find("/handover/acknowledge") != std::string::npos) {
      ++acknowledged;
      EXPECT_EQ(r.body, R"({"notes":""})");
    }
  }
  EXPECT_EQ(acknowledged, 1);
}

}  // namespace
