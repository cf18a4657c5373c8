/*
 * Runs whole sign-outs with sales still in the queue, against a scripted sales server and a real
 * overlay host, and judges them by the result, the auth status, the logout requests and what the
 * queue still holds. Where the question is expected, the test starts the sign-out as a coroutine,
 * turns the event loop until the dialog is up, answers it and waits for the result: true for
 * signed out, false for stayed. Failures are scripted before the sales are queued, because a sale
 * that gets through leaves nothing to ask about.
 */
#include "features/auth/presentation/providers/sign_out.h"
#include "features/auth/presentation/widgets/unsent_sales_dialog.h"
#include "features/pos/pos_test_support.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/providers/unsent_sales.h"
#include "core/theme/app_theme.h"
#include "core/widgets/overlay_host.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using pos_test::SignedInPosEnv;
using SignOutGuardRoute = PosSalesServer::Route;

class SignOutGuardTest : public ::testing::Test {
 protected:
  // The sign-out belongs to the auth feature; these overrides tie it to the sale queue and to the
  // store it wipes. Declared before root, so the container outlives the widgets.
  SignedInPosEnv env{{unsentSalesFromSaleQueue(), clearableStoreFromPosHive()}};
  QWidget root;
  OverlayHost* host = nullptr;

  void SetUp() override {
    root.resize(900, 640);
    host = new OverlayHost(&root);
    appOverlayHostKey.attach(host);
    root.show();
    // Reading the provider creates the notifier. The short wait gives a start-up run time to begin
    // and the line after it lets that run end, so it can't use up failures a test scripts later.
    SyncNotifier& sync = env.container->read(syncNotifierProvider);
    QTest::qWait(20);
    ASSERT_TRUE(testui::waitUntil([&] { return !sync.isRunning(); }));
  }

  AuthStatus status() { return env.container->read(authProvider).state().status; }
  int logoutPosts() { return env.backend.count("POST", "/api/v1/auth/logout"); }
  // The next `runs` uploads of two sales fail.
  void serverDown(int runs) {
    // A run can use one batch failure and one create failure for each of the two sales, so
    // serverDown(4) queues 4 batch and 8 create replies. A test with another number of sales needs
    // its own count.
    for (int i = 0; i < runs; ++i) {
      env.server.script(SignOutGuardRoute::batch, {.status = 503, .message = "Service Unavailable"});
      for (int j = 0; j < 2; ++j)
        env.server.script(SignOutGuardRoute::create, {.status = 503, .message = "Service Unavailable"});
    }
  }
  // Another business's sale kept from an earlier sign-out.
  void heldSale() {
    // Written straight into the box, since queueSale records for the signed-in business b1. It is
    // pending like the others, so businessId is what sets it apart.
    env.queue().putNow(QStringLiteral("Z-other"), QJsonObject{{"localId", "Z-other"},
                                                              {"saleNumber", "KT-9"},
                                                              {"businessId", "b2"},
                                                              {"status", "pending"},
                                                              {"invoiceJson", R"({"localId":"Z-other"})"}});
  }
};

TEST_F(SignOutGuardTest, WithTheBackEndUpTheSalesGoUpAndTheSignOutNeedsNoQuestion) {
  env.queueSale(QStringLiteral("L1"));
  // Nobody answers a question here, so if one opened, the time limit would leave the result empty
  // and the next assertion would fail.
  const auto result = tasktest::runWithin(UnsentSalesSignOut::signOut(&root, *env.container), 15000);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->value, true);
  EXPECT_EQ(host->count(), 0);
  EXPECT_EQ(env.server.salesWithLocalId("L1"), 1);
  EXPECT_EQ(status(), AuthStatus::unauthenticated);
  EXPECT_EQ(logoutPosts(), 1);
}

TEST_F(SignOutGuardTest, WithTheBackEndDownTheDialogNamesTheSalesAndEnterKeepsThem) {
  // Four rounds cover the three sign-outs below with one to spare; an upload that got through in
  // between would change the number of sales asked about.
  serverDown(4);
  heldSale();
  env.queueSale(QStringLiteral("L1"));
  env.queueSale(QStringLiteral("L2"));
  // On the heap because a failed ASSERT returns from the test while the coroutine may still be
  // waiting, and it writes through this pointer when it resumes.
  auto* running = new std::optional<tasktest::Result<bool>>();
  // Everything comes in as a parameter, which is copied into the coroutine's frame; captures would
  // stay in the lambda object and be lost with it.
  auto keep = [](QWidget* root, ProviderContainer* c, std::optional<tasktest::Result<bool>>* into) -> QCoro::Task<> {
    *into = co_await tasktest::capture(UnsentSalesSignOut::signOut(root, *c));
  };
  QCoro::Task<> first = keep(&root, env.container.get(), running);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }, 15000));
  auto* message = host->topContent()->findChild<QLabel*>(QStringLiteral("unsentSalesMessage"));
  ASSERT_NE(message, nullptr);
  // The queue holds three entries, but the one of business b2 is not counted.
  EXPECT_EQ(message->text(),
            "2 sales have not reached the server yet. Signing out now deletes them from this computer.");
  auto* discard = host->topContent()->findChild<QPushButton*>(QStringLiteral("unsentSalesDelete"));
  auto* stay = host->topContent()->findChild<QPushButton*>(QStringLiteral("unsentSalesStay"));
  ASSERT_TRUE(discard && stay);
  EXPECT_EQ(discard->text(), "Delete 2 sales and sign out");
  EXPECT_EQ(stay->text(), "Stay signed in");
  testui::saveScreenshot(&root, QStringLiteral("pos_unsent_sales_sign_out_dialog"));
  EXPECT_EQ(UnsentSalesDialog::messageFor(1),
            "1 sale has not reached the server yet. Signing out now deletes them from this computer.");
  EXPECT_EQ(UnsentSalesDialog::deleteLabelFor(1), "Delete 1 sale and sign out");

  // There may be no focus widget, and the key then goes to the dialog's content. Enter has to mean
  // staying, so that a hasty keypress deletes nothing.
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused ? focused : host->topContent(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return running->has_value(); }));
  EXPECT_EQ((*running)->value, false);
  EXPECT_EQ(status(), AuthStatus::authenticated);
  EXPECT_EQ(logoutPosts(), 0);
  EXPECT_EQ(env.queue().length(), 3);

  // Escape keeps them too.
  running->reset();
  QCoro::Task<> second = keep(&root, env.container.get(), running);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }, 15000));
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : host->topContent(), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return running->has_value(); }));
  EXPECT_EQ((*running)->value, false);
  EXPECT_EQ(env.queue().length(), 3);

  // Confirming deletes this business's two and signs out; the other's stays.
  running->reset();
  QCoro::Task<> third = keep(&root, env.container.get(), running);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }, 15000));
  QTest::mouseClick(host->topContent()->findChild<QPushButton*>(QStringLiteral("unsentSalesDelete")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return running->has_value(); }, 15000));
  EXPECT_EQ((*running)->value, true);
  EXPECT_EQ(status(), AuthStatus::unauthenticated);
  EXPECT_EQ(logoutPosts(), 1);
  EXPECT_EQ(env.queue().keys(), QStringList{"Z-other"});
  delete running;
}

// The question fits a phone, a laptop and a desktop window in both themes:
// no text cut (the deleting choice included) and every text readable.
TEST_F(SignOutGuardTest, TheDialogsTextsFitAndReadOnEveryWindowAndTheme) {
  for (const QSize size : {QSize(375, 812), QSize(1366, 768), QSize(1440, 900)}) {
    for (const bool dark : {false, true}) {
      QWidget window;
      window.resize(size);
      AppTheme::apply(&window, dark ? AppTheme::darkTheme(&window) : AppTheme::lightTheme(&window));
      auto* overlays = new OverlayHost(&window);
      window.show();
      QCoro::Task<bool> asking = UnsentSalesDialog::ask(&window, 1);
      ASSERT_TRUE(testui::waitUntil([&] { return overlays->count() == 1; }));
      ASSERT_TRUE(testui::waitForRest(&window));  // the dialog's fade-in
      const QString name =
          QStringLiteral("sign_out_dialog_%1x%2_%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
      testui::saveScreenshot(&window, name);
      const auto cut = textaudit::clippedTexts(overlays->topPanel());
      EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << "\n" << textaudit::describe(cut).toStdString();
      const auto dim = textaudit::lowContrastTexts(overlays->topPanel());
      EXPECT_TRUE(dim.isEmpty()) << name.toStdString() << "\n" << textaudit::describe(dim).toStdString();
      OverlayHost::dismiss(overlays->topContent());
      // The window is destroyed at the end of this pass, so the question has to finish first.
      ASSERT_TRUE(testui::waitUntil([&] { return asking.isReady(); }));
    }
  }
}

TEST_F(SignOutGuardTest, ASignOutWithoutConsentLeavesEverythingAndOneNobodyChoseKeepsTheQueue) {
  // There is one sale here, so one batch and one create failure make a full failed round.
  env.server.script(SignOutGuardRoute::batch, {.status = 503, .message = "Service Unavailable"});
  env.server.script(SignOutGuardRoute::create, {.status = 503, .message = "Service Unavailable"});
  env.queueSale(QStringLiteral("L1"));
  // A product makes the wipe visible: after the second sign-out this box is empty although the
  // queue is not.
  env.hive->productsBox().putNow(QStringLiteral("p1"), QJsonObject{{"name", "Tea"}});
  AuthNotifier& auth = env.container->read(authProvider);
  // Called directly, logout() has no consent to delete the unsent sale, so it returns false and
  // the session stays, its stored token included.
  EXPECT_FALSE(tasktest::awaitTask(auth.logout()));
  EXPECT_EQ(status(), AuthStatus::authenticated);
  EXPECT_EQ(logoutPosts(), 0);
  EXPECT_TRUE(env.queue().containsKey("L1"));
  EXPECT_TRUE(QCoro::waitFor(env.storage->getAccessToken()).has_value());

  // "Forgot PIN?": the sign-out happens, the wipe keeps the queue.
  const auto forgot = tasktest::runWithin(UnsentSalesSignOut::signOutKeepingUnsentSales(*env.container), 15000);
  ASSERT_TRUE(forgot.has_value());
  EXPECT_EQ(forgot->value, true);
  EXPECT_EQ(status(), AuthStatus::unauthenticated);
  EXPECT_TRUE(env.hive->productsBox().isEmpty());
  EXPECT_TRUE(env.queue().containsKey("L1"));

  // The next sign-in to the same business sends it.
  testscope::storeSession(*env.storage);
  // The sign-out ended the session, so a newly stored one stands in for signing in again, and
  // checkSession() picks it up.
  QCoro::waitFor(auth.checkSession());
  ASSERT_TRUE(testui::waitUntil([&] { return env.queue().isEmpty(); }, 15000));
  EXPECT_EQ(env.server.salesWithLocalId("L1"), 1);
}

}  // namespace
