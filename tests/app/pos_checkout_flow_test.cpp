// End to end: the demo owner sells two items through the real root view, sale
// screen, wedge scanner, checkout page and payment panel against the demo back
// end; once online, once with the back end stopped, then the offline bill is
// synced from the sale screen.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_focus_controller.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_calculations_card.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_change_breakdown_card.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"
#include "support/notice_recorder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace {

QString posCheckoutFlowSnackBarText(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

QString toastText() { return testui::toastText(); }

TEST(PosCheckoutFlowTest, TwoScannedItemsArePaidOnlineThenOfflineAndSynced) {
  // A shop that charges no tax, so the bill is the two prices: 450 + 1,300.
  posflow::DemoPosFlow flow(QStringLiteral("pos-checkout-flow"),
                            [](DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); });
  TessaroApp* root = flow.root;
  TestBackend& backend = flow.backend;
  const auto& sales = flow.sales;
  const auto& hive = flow.hive;
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  const auto at = [&flow](const char* location) { return flow.at(location); };
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);

  // One sale: the two codes typed as a wedge scanner types them, to whatever
  // holds the focus, then the checkout page, 2000 in cash and Enter.
  const auto sell = [&](const QString& expectedMessage) {
    // As the cashier's window is: the active one (the offscreen platform lets
    // it lose that when a page changes).
    root->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    // The focus is back in the product search (after a sale, a moment after
    // its message); the scanner's keys go to whatever holds the focus.
    ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->searchBar()->lineEdit()->hasFocus(); }, 5000));
    for (const char* code : {"4790002000027", "4790002000034"}) {
      for (const QChar ch : QString::fromLatin1(code)) {
        QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::qWait(5);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 2; }));
    EXPECT_DOUBLE_EQ(cart.state().grandTotal(), 1750);
    ASSERT_TRUE(testui::waitUntil([&] { return sale->cartPanel()->checkoutButton()->isEnabled(); }));
    QTest::mouseClick(sale->cartPanel()->checkoutButton(), Qt::LeftButton);
    ASSERT_TRUE(at("/pos/checkout"));
    CheckoutScreen* page = nullptr;
    ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
    CheckoutSummaryPanel* panel = page->panel();
    QLineEdit* cash = panel->cashField()->lineEdit();
    QTest::mouseClick(cash, Qt::LeftButton);
    QTest::keyClicks(cash, QStringLiteral("2000"));
    EXPECT_EQ(cash->text(), "2,000");
    const auto rows = panel->calculationsCard()->rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last(), (QPair<QString, QString>{"Change to Return:", "Rs. 250.00"}));
    EXPECT_EQ(panel->changeCard()->tileTexts(), (QStringList{"Rs. 100.00 x 2", "Rs. 50.00 x 1"}));
    QTest::keyClick(cash, Qt::Key_Return);
    ASSERT_TRUE(testui::waitUntil([&] { return posCheckoutFlowSnackBarText(root) == expectedMessage; }, 15000))
        << posCheckoutFlowSnackBarText(root).toStdString();
    ASSERT_TRUE(at("/pos/main"));
    ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
    EXPECT_TRUE(cart.state().items.isEmpty());
    // The sale screen's own checkout button is the focus ring's checkout point again.
    EXPECT_EQ(flow.container->read(posFocusControllerProvider).target(PosFocusTarget::checkout),
              sale->cartPanel()->checkoutButton());
  };

  sell(QStringLiteral("Bill #POS-0041 created successfully!"));
  ASSERT_NE(root->findChild<QWidget*>(QStringLiteral("snackBarFrame")), nullptr);
  EXPECT_EQ(
      root->findChild<QWidget*>(QStringLiteral("snackBarFrame"))->findChild<QWidget*>(QStringLiteral("snackBarIcon")),
      nullptr);
  testui::saveScreenshot(root, QStringLiteral("flow_checkout_online_done"));
  const auto posts = backend.requestsTo("POST", "/api/v1/pos-sales");
  ASSERT_EQ(posts.size(), 1u);
  const QJsonObject body = posts[0].json().toObject();
  EXPECT_DOUBLE_EQ(body.value("amountTendered").toDouble(), 2000);
  EXPECT_DOUBLE_EQ(body.value("change").toDouble(), 250);
  EXPECT_EQ(sales->salesWithLocalId(body.value("localId").toString()), 1);

  // The back end stopped: the same sale is kept on the device under the next number.
  backend.stop();
  sell(QStringLiteral("Bill #POS-0042 saved offline (Not Synced)"));
  // The offline bill's message carries the not-sent mark; the online one had none.
  auto* frame = root->findChild<QWidget*>(QStringLiteral("snackBarFrame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->findChild<QWidget*>(QStringLiteral("snackBarIcon")), nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return sale->syncChip()->isVisible(); }, 10000));
  EXPECT_EQ(sale->syncChip()->text(), "1 pending • Sync Now");
  testui::saveScreenshot(root, QStringLiteral("flow_checkout_offline_pending"));
  const QStringList queued = hive->unSyncedInvoicesBox().keys();
  ASSERT_EQ(queued.size(), 1);
  const QJsonObject entry = hive->unSyncedInvoicesBox().get(queued.first())->toObject();
  const QString offlineId =
      QJsonDocument::fromJson(entry.value("invoiceJson").toString().toUtf8()).object().value("localId").toString();
  ASSERT_FALSE(offlineId.isEmpty());

  // Back online, the chip sends it once; the sync button then has nothing to send.
  backend.start();
  QTest::mouseClick(sale->syncChip(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return hive->unSyncedInvoicesBox().keys().isEmpty(); }, 15000));
  EXPECT_EQ(sales->saleCount(), 2);
  EXPECT_EQ(sales->salesWithLocalId(offlineId), 1);
  const int before = static_cast<int>(backend.requests().size());
  QTest::mouseClick(sale->syncButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toastText() == "All offline bills are already synced"; }));
  QTest::qWait(100);
  int salesCalls = 0;
  const auto all = backend.requests();
  for (std::size_t i = static_cast<std::size_t>(before); i < all.size(); ++i) {
    if (all[i].path.rfind("/api/v1/pos-sales", 0) == 0) ++salesCalls;
  }
  EXPECT_EQ(salesCalls, 0);
}

}  // namespace
