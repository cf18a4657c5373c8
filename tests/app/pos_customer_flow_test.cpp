// End to end: on "/pos" the demo owner picks "Nimal Perera" in the customer
// sheet of the cart panel and sells one item for 450 in cash; the sale goes to
// the back end with that customer's id.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/customer/pos_customer_candidate_model.h"
#include "features/pos/presentation/widgets/customer/pos_customer_dropdown_field.h"
#include "features/pos/presentation/widgets/customer/pos_customer_picker_modal.h"
#include "features/pos/presentation/widgets/pos_screen/cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/widgets/anchored_floating_list.h"
#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"

#include <QAccessible>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

// The test drives the app with mouse and keys and checks the result at three points: the customer
// held by the cart, the text of the customer field, and the sale request that reaches the demo
// back end. The id "cust-demo-1" ties them together, since it must come out of the sheet, stay on
// the cart through checkout and arrive in the posted body.
TEST(PosCustomerFlowTest, NimalPereraPickedInTheSheetIsTheCustomerOfTheCashSale) {
  // With the default tax rate at 0 the bill equals the item's price, so the cash typed later can
  // be exactly 450.
  posflow::DemoPosFlow flow(QStringLiteral("pos-customer-flow"),
                            [](DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); });
  TessaroApp* root = flow.root;
  flow.openPosWithShift(QStringLiteral("5000"));
  // A failed ASSERT inside openPosWithShift returns from that helper alone, so the test has to
  // stop itself here before it uses a screen that was not reached.
  if (::testing::Test::HasFatalFailure()) return;
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  // A scanned code can be found once the catalogue is on the device, so the test waits for the
  // grid to list products before it goes on.
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);

  PosCustomerDropdownField* field = sale->cartPanel()->customerField();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->text(), "Walk-in Customer (Default)");
  QTest::mouseClick(field, Qt::LeftButton);
  PosCustomerPickerModal* sheet = nullptr;
  // The sheet is an overlay and not a page of the router, so currentPage would not find it. The
  // cast gives null until the sheet is the top overlay, and the predicate leaves the pointer in
  // sheet for the steps below.
  ASSERT_TRUE(testui::waitUntil([&] {
    OverlayHost* host = OverlayHost::of(root);
    return host && (sheet = dynamic_cast<PosCustomerPickerModal*>(host->topContent())) != nullptr;
  }));
  QLineEdit* box = sheet->searchBar()->lineEdit();
  box->setFocus();
  QTest::keyClicks(box, QStringLiteral("Nimal Perera"));
  // The whole list is compared, not just searched for the name: once it holds this one customer,
  // row 0 is certain to be the right one to click.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->candidates()->names() == QStringList{"Nimal Perera"}; }, 5000))
      << sheet->candidates()->names().join(", ").toStdString();
  testui::saveScreenshot(root, QStringLiteral("flow_pos_customer_sheet"));
  QListView* view = sheet->listView();
  // visualRect is in viewport coordinates, so the click goes to the viewport and not to the list
  // view itself.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(sheet->candidates()->index(0)).center());
  // The sheet has to be gone before the cart panel is used again; sheet, box and view are not
  // touched after this point.
  ASSERT_TRUE(testui::waitUntil([&] { return OverlayHost::of(root)->count() == 0; }));
  ASSERT_TRUE(cart.state().customer);
  EXPECT_EQ(cart.state().customer->serverId, "cust-demo-1");
  // Just the start is compared, which leaves room for further text after the name.
  EXPECT_TRUE(field->text().startsWith("Nimal Perera")) << field->text().toStdString();

  // One item of 450, paid in cash.
  root->activateWindow();
  // A widget has keyboard focus only while its window is the active one, so the hasFocus wait
  // below depends on this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  QLineEdit* productSearch = sale->grid()->searchBar()->lineEdit();
  productSearch->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return productSearch->hasFocus(); }));
  // The code is typed key by key to whatever holds the focus, as a wedge scanner does, and the
  // Return after it ends the code.
  for (const QChar ch : QStringLiteral("4790002000027")) {
    QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::qWait(5);
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  // This is an ASSERT because the rest relies on it: the 450 typed as cash covers the bill exactly
  // only if the total is 450.
  ASSERT_DOUBLE_EQ(cart.state().grandTotal(), 450);
  ASSERT_TRUE(testui::waitUntil([&] { return sale->cartPanel()->checkoutButton()->isEnabled(); }));
  testui::saveScreenshot(root, QStringLiteral("flow_pos_customer_on_cart"));
  QTest::mouseClick(sale->cartPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  QLineEdit* cash = page->panel()->cashField()->lineEdit();
  QTest::mouseClick(cash, Qt::LeftButton);
  QTest::keyClicks(cash, QStringLiteral("450"));
  QTest::keyClick(cash, Qt::Key_Return);
  // Waiting for the request itself, rather than for a message on screen, makes the [0] below
  // valid.
  ASSERT_TRUE(testui::waitUntil([&] { return !flow.backend.requestsTo("POST", "/api/v1/pos-sales").empty(); }, 15000));
  const QJsonObject body = flow.backend.requestsTo("POST", "/api/v1/pos-sales")[0].json().toObject();
  EXPECT_EQ(body.value("customerId").toString(), "cust-demo-1");
  EXPECT_EQ(body.value("customerName").toString(), "Nimal Perera");
  EXPECT_DOUBLE_EQ(body.value("amountTendered").toDouble(), 450);
  EXPECT_EQ(body.value("paymentMethod").toString(), "cash");
  // The sale ends back on the sale screen, so the checkout page has finished with the answer and
  // not merely sent the request.
  ASSERT_TRUE(flow.at("/pos/main"));
}

// The field is watched from two sides: as a widget, through its overlay and candidates, and
// through the accessibility interfaces a screen reader would use. No sale is made, so the demo tax
// rate is left as it is.
TEST(PosCustomerFlowTest, TheCustomerFieldWorksByKeyboardAloneAndReadsAsAComboBoxWithAList) {
  posflow::DemoPosFlow flow(QStringLiteral("pos-customer-keys"));
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  flow.root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(flow.root));
  PosCustomerDropdownField* field = sale->cartPanel()->customerField();
  // Qt owns this interface, so it is not deleted here. It is kept and asked again after the list
  // opens and closes, because state() and text() report the field as it is at the time of the
  // call.
  QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(field);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->role(), QAccessible::ComboBox);
  EXPECT_EQ(combo->text(QAccessible::Name), "Customer");
  EXPECT_EQ(combo->text(QAccessible::Value), "Walk-in Customer (Default)");
  EXPECT_TRUE(combo->state().collapsed);

  // From the product search, Tab goes to the customer: the list opens with its
  // search box taking the keys.
  QLineEdit* productSearch = sale->grid()->searchBar()->lineEdit();
  productSearch->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return productSearch->hasFocus(); }));
  QTest::keyClick(productSearch, Qt::Key_Tab);
  // overlaySearch is checked for null first, as there may be no search box until the list is open.
  ASSERT_TRUE(testui::waitUntil([&] { return field->overlaySearch() && field->overlaySearch()->hasFocus(); }));
  EXPECT_TRUE(combo->state().expanded);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nimal"));
  // "Nimal" may match several customers, so the test asks that the name is among them and works
  // out its row below instead of assuming row 0.
  ASSERT_TRUE(testui::waitUntil([&] { return field->candidates()->names().contains("Nimal Perera"); }, 5000))
      << field->candidates()->names().join(", ").toStdString();
  const int rows = field->candidates()->rowCount();
  const int nimal = static_cast<int>(field->candidates()->names().indexOf("Nimal Perera"));
  // The first Down moves onto row 0, so reaching row n takes n + 1 presses: one press for index 0,
  // three for index 2.
  for (int i = 0; i <= nimal; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);

  // The list as assistive technology reads it: the customers, the one the keys
  // are on selected.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(field->overlay()->listView());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Customers");
  // One child for each candidate row means that a row number can serve as the child index in the
  // next step.
  ASSERT_EQ(list->childCount(), rows);
  QAccessibleInterface* current = list->child(nimal);
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->text(QAccessible::Name).startsWith("Nimal Perera"))
      << current->text(QAccessible::Name).toStdString();
  EXPECT_TRUE(current->state().selected);
  testui::saveScreenshot(flow.root, QStringLiteral("flow_pos_customer_keys"));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Return both picks the row and closes the list; the cart is read after the close.
  ASSERT_TRUE(testui::waitUntil([&] { return !field->isOverlayOpen(); }));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  ASSERT_TRUE(cart.state().customer);
  EXPECT_EQ(cart.state().customer->serverId, "cust-demo-1");
  EXPECT_TRUE(combo->text(QAccessible::Value).startsWith("Nimal Perera"))
      << combo->text(QAccessible::Value).toStdString();
  EXPECT_TRUE(combo->state().collapsed);
}

}  // namespace
