#pragma once

// Sales the point-of-sale walks make through the real sale screen: one product
// scanned with the keyboard wedge and paid in cash.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"

#include <QListView>
#include <QPushButton>

namespace posflow {

// Scans `barcode` with the keyboard wedge on the sale screen, checks the cart's
// total, goes to the checkout and pays `cash` in cash (Enter in the cash field).
// Waits for nothing after the payment: callers wait for what they check.
inline void scanAndPayInCash(DemoPosFlow& flow, const QString& barcode, double expectedTotal, const QString& cash) {
  TessaroApp* root = flow.root;
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->searchBar()->lineEdit()->hasFocus(); }, 5000));
  for (const QChar ch : barcode) {
    QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::qWait(5);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  ASSERT_DOUBLE_EQ(cart.state().grandTotal(), expectedTotal);
  ASSERT_TRUE(testui::waitUntil([&] { return sale->cartPanel()->checkoutButton()->isEnabled(); }));
  QTest::mouseClick(sale->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  QLineEdit* field = page->panel()->cashField()->lineEdit();
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClicks(field, cash);
  QTest::keyClick(field, Qt::Key_Return);
}

// Red Lentils 1kg (Rs. 450) scanned and paid with 500 in cash.
inline void sellLentils(DemoPosFlow& flow) {
  scanAndPayInCash(flow, QStringLiteral("4790002000027"), 450, QStringLiteral("500"));
  if (::testing::Test::HasFatalFailure()) return;
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.isEmpty(); }, 15000));
  ASSERT_TRUE(flow.at("/pos/main"));
}

}  // namespace posflow
