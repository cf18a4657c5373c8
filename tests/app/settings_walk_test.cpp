// The settings hub end to end, through the real root view against the demo back
// end: the owner turns the app lock on, is locked out after five seconds away
// and unlocks, finds the demo business's exchange rate, sends a support ticket
// and signs out.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/screens/app_lock_screen.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/settings/presentation/screens/currency_settings_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/screens/support_tickets_screen.h"
#include "features/settings/presentation/widgets/pin_sheets.h"

#include "core/services/time_sync_service.h"
#include "core/utils/app_toast.h"
#include "core/widgets/pin_pad.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "shell/widgets/app_lock_overlay.h"
#include "support/notice_recorder.h"
#include "support/overlay_probe.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

using posflow::DemoPosFlow;

QString settingsWalkToast() { return testui::toastText(); }

// Clicks the pad's own keys one after another. digitValue() turns '7' into 7 and gives -1 for a
// character that is no digit, so the text must hold digits only.
void typePin(PinPad* pad, const QString& digits) {
  for (QChar d : digits) QTest::mouseClick(pad->key(d.digitValue()), Qt::LeftButton);
}

// Null without an overlay host. The waits below put a dynamic_cast around the result, which gives
// null both for no sheet and for a sheet of another type, so they poll on until the expected one
// is on top.
QWidget* overlayTop(const DemoPosFlow& flow) {
  OverlayHost* host = OverlayHost::of(flow.root);
  return host ? host->topContent() : nullptr;
}

// The hub's card with this title, clicked near its start.
void tapHubCard(SettingsScreen* hub, const QString& title) {
  QWidget* card = hub->card(title);
  // A failed ASSERT leaves only this helper, not the calling test; the flow.at() check after each
  // call is what then stops the walk.
  ASSERT_NE(card, nullptr) << title.toStdString();
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, card->height() / 2));
}

// The stages share one flow and run in order, each starting from the page or overlay the one
// before left. ASSERT guards what later lines dereference or build on; EXPECT marks results whose
// failure still lets the walk go on.
TEST(SettingsWalk, TheOwnerLocksUnlocksAddsARateSendsATicketAndSignsOut) {
  DemoPosFlow flow(QStringLiteral("settings-walk"));
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // A fatal failure inside signIn() returns from signIn() alone, so the test has to stop itself
  // here.
  if (::testing::Test::HasFatalFailure()) return;

  // The menu's "Manage" opens the hub.
  NavigationDrawerItem* manage = nullptr;
  // Looks the shells up afresh on each poll. Hidden shells and those without a sidebar are
  // skipped, so the entry clicked belongs to a menu on screen.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (QWidget* w : flow.root->findChildren<QWidget*>(QStringLiteral("mainNavigationShell"))) {
      auto* shell = dynamic_cast<MainNavigationShell*>(w);
      if (!shell || !shell->isVisible() || !shell->sidebar()) continue;
      for (NavigationDrawerItem* item : shell->sidebar()->menu()->entries()) {
        if (item->label() == QStringLiteral("Manage")) manage = item;
      }
    }
    return manage != nullptr;
  }));
  QTest::mouseClick(manage, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/settings"));
  SettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));

  // App Lock on with 1234 twice.
  QTest::mouseClick(hub->lockSwitch(), Qt::LeftButton);
  PinSetupBottomSheet* setup = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (setup = dynamic_cast<PinSetupBottomSheet*>(overlayTop(flow))); }));
  typePin(setup->pad(), QStringLiteral("1234"));
  // Both entries go through the same pad, so the second PIN may only be typed once the sheet has
  // moved on to step 2.
  ASSERT_TRUE(testui::waitUntil([&] { return setup->entry().step() == 2; }));
  typePin(setup->pad(), QStringLiteral("1234"));
  ASSERT_TRUE(
      testui::waitUntil([&] { return settingsWalkToast() == QStringLiteral("App Lock enabled successfully!"); }));
  ASSERT_TRUE(testui::waitUntil([&] { return hub->lockSwitch()->isChecked(); }));

  // Five seconds away: the lock screen; 1234 unlocks.
  // The time away runs on a clock the walk moves on.
  auto* lock = flow.root->findChild<AppLockOverlay*>();
  ASSERT_NE(lock, nullptr);
  // The clock's lambda keeps its own share of this time: moving *now on is seen by the overlay at
  // its next reading, and the value outlives this scope if the overlay still asks for it.
  auto now = std::make_shared<QDateTime>(TimeSyncService::instance().nowLocal());
  lock->setClock([now] { return *now; });
  // The order matters: pause, move the clock, resume. Paused at 12:00:00 and resumed at 12:00:05,
  // the overlay reads five seconds away without the test sleeping.
  lock->handleLifecycle(AppLifecycleState::paused);
  *now = now->addSecs(5);
  lock->handleLifecycle(AppLifecycleState::resumed);
  ASSERT_TRUE(testui::waitUntil([&] { return lock->lockScreen() != nullptr; }));
  AppLockScreen* lockScreen = lock->lockScreen();
  for (int digit : {1, 2, 3, 4}) QTest::mouseClick(lockScreen->keyButton(digit), Qt::LeftButton);
  // lockScreen() turning null is the sign of the unlock; the pointer taken above is not used after
  // this.
  ASSERT_TRUE(testui::waitUntil([&] { return lock->lockScreen() == nullptr; }));
  AppToast::dismiss();

  // The demo business's exchange rate is on the currency screen.
  tapHubCard(hub, QStringLiteral("Multi-Currency Settings"));
  ASSERT_TRUE(flow.at("/settings/currency"));
  CurrencySettingsScreen* currency = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    currency = flow.currentPage<CurrencySettingsScreen>();
    // Compares the whole list, so the wait ends only when the euro rate is there and is the sole
    // one.
    return currency && currency->cardRateLines() == QStringList{"1 EUR = 350.0000 LKR"};
  }));
  // "Add Rate", USD at 300: one PUT, the rate listed.
  {
    OverlayHost* host = OverlayHost::of(flow.root);
    ASSERT_NE(host, nullptr);
    // Looked up at each call, because the top changes: the rate form, then the currency picker
    // over it, then the form again. The button lookup below follows it.
    const auto top = [&] { return host->topContent(); };
    const auto button = [&](const char* name) {
      return top() ? top()->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    };
    // Starts the request log from empty, so that the PUT count below covers this rate alone.
    flow.backend.clearRequests();
    QTest::mouseClick(currency->addRateButton(), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1 && button("targetCurrency"); }));
    QTest::mouseClick(button("targetCurrency"), Qt::LeftButton);
    // Two overlays mean the picker now lies over the form, so top() searches the picker's rows.
    ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 2; }));
    QPushButton* usd = nullptr;
    for (QPushButton* row : top()->findChildren<QPushButton*>(QStringLiteral("currencyPickerRow"))) {
      if (row->accessibleName().endsWith(QStringLiteral("(USD)"))) usd = row;
    }
    ASSERT_NE(usd, nullptr);
    QTest::mouseClick(usd, Qt::LeftButton);
    // The count is tested first: only with the picker gone is the form on top again, and only
    // there is "targetCurrency" found before its text is read.
    ASSERT_TRUE(
        testui::waitUntil([&] { return host->count() == 1 && button("targetCurrency")->text().contains("USD"); }));
    auto* rate = top()->findChild<QLineEdit*>(QStringLiteral("rateField"));
    ASSERT_NE(rate, nullptr);
    rate->setFocus();
    QTest::keyClicks(rate, QStringLiteral("300"));
    QTest::mouseClick(button("saveRate"), Qt::LeftButton);
    EXPECT_TRUE(testui::waitUntil([&] { return settingsWalkToast() == QStringLiteral("Exchange rate added."); }))
        << settingsWalkToast().toStdString();
    // The rate is saved with a PUT on the business's own path, built from the demo record's id.
    const std::string profile = "/api/v1/business/" + flow.demo.business.value("_id").toString().toStdString();
    EXPECT_EQ(flow.backend.count("PUT", profile), 1);
    // The typed 300 is listed with four decimals. contains() is used because the euro line may
    // stand beside it.
    EXPECT_TRUE(testui::waitUntil([&] { return currency->cardRateLines().contains("1 USD = 300.0000 LKR"); }))
        << currency->cardRateLines().join(", ").toStdString();
  }

  // "Workspace Support Tickets": one ticket sent, listed first.
  flow.root->router().go(QStringLiteral("/settings"));
  ASSERT_TRUE(flow.at("/settings"));
  // The hub is fetched again after the navigation, as the earlier pointer may belong to a page
  // that is gone.
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));
  flow.backend.clearRequests();
  tapHubCard(hub, QStringLiteral("Workspace Support Tickets"));
  ASSERT_TRUE(flow.at("/support-tickets"));
  SupportTicketsScreen* tickets = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    tickets = flow.currentPage<SupportTicketsScreen>();
    // Waits for the ten subjects before the form opens, so the new ticket is added to a loaded
    // list.
    return tickets && tickets->shownSubjects().size() == 10;
  }));
  QTest::mouseClick(tickets->newTicketButton(), Qt::LeftButton);
  SupportTicketForm* form = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (form = dynamic_cast<SupportTicketForm*>(overlayTop(flow))); }));
  form->subjectField()->setFocus();
  QTest::keyClicks(form->subjectField(), QStringLiteral("Cash drawer stays shut"));
  form->messageField()->setFocus();
  QTest::keyClicks(form->messageField(), QStringLiteral("It does not open after a cash sale."));
  QTest::mouseClick(form->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return settingsWalkToast() == QStringLiteral("Support ticket submitted successfully!"); }));
  EXPECT_EQ(flow.backend.count("POST", "/api/v1/support-tickets"), 1);
  // value(0) gives an empty string for an empty list, so polling during a reload just goes on.
  ASSERT_TRUE(testui::waitUntil([&] { return tickets->shownSubjects().value(0) == "Cash drawer stays shut"; }));
  AppToast::dismiss();

  // "Log Out of Workspace", "Yes, Log Out": signed out.
  flow.root->router().go(QStringLiteral("/settings"));
  ASSERT_TRUE(flow.at("/settings"));
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));
  EXPECT_EQ(hub->logoutButton()->text(), QStringLiteral("Log Out of Workspace"));
  QTest::mouseClick(hub->logoutButton(), Qt::LeftButton);
  QPushButton* yes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    yes = overlayTop(flow) ? overlayTop(flow)->findChild<QPushButton*>(QStringLiteral("logoutConfirm")) : nullptr;
    return yes != nullptr;
  }));
  EXPECT_EQ(yes->text(), QStringLiteral("Yes, Log Out"));
  QTest::mouseClick(yes, Qt::LeftButton);
  // Waits for the signed-out state first, with a longer limit of 15 seconds, and only then checks
  // the route.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return flow.container->read(authProvider).state().status == AuthStatus::unauthenticated; }, 15000));
  ASSERT_TRUE(flow.at("/welcome"));
}

}  // namespace
