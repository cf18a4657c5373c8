// End to end, from the keyboard alone: the demo owner sells through the real
// root view against the demo back end, once in the direct-checkout layout (the
// entry line takes the scans, a quantity and a quick tender) and once in the
// standard layout (a scan, "+", F12, the cash typed, Enter). No mouse event is
// sent from the first key to the sale.

#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/providers/pos_layout_provider.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/focused_cart_panel.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"

#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"

#include <QAccessible>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QRegularExpression>

namespace {

// Counts the mouse presses and releases the application sees.
class MouseWatch final : public QObject {
 public:
  MouseWatch() { qApp->installEventFilter(this); }
  ~MouseWatch() override { qApp->removeEventFilter(this); }
  int events = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        ++events;
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }
};

QString posKeyboardWalkSnackBarText(QWidget* root) {
  auto* bar = root->findChild<QLabel*>(QStringLiteral("snackBar"));
  return bar ? bar->text() : QString();
}

// As a wedge scanner types: each character to whatever holds the focus.
void wedge(const QString& text, Qt::Key end) {
  for (const QChar ch : text) {
    QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
    QTest::qWait(5);
  }
  QTest::keyClick(QApplication::focusWidget(), end);
}

void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

TEST(PosKeyboardWalkTest, TwoSalesWithoutTheMouse) {
  posflow::DemoPosFlow flow(QStringLiteral("pos-keyboard-walk"),
                            [](DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); });
  TessaroApp* root = flow.root;
  flow.openPosWithShift(QStringLiteral("5000"));
  if (::testing::Test::HasFatalFailure()) return;
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  // The direct-checkout layout, as the cashier chose it before.
  flow.container->read(posLayoutProvider).toggleLayoutMode();
  FocusedCartPanel* focused = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (focused = sale->focusedPanel()) != nullptr && focused->isVisible(); }));
  QTest::qWait(200);

  MouseWatch mouse;
  key(Qt::Key_F1);
  ASSERT_TRUE(testui::waitUntil([&] { return focused->entryEdit()->hasFocus(); }));
  wedge(QStringLiteral("4790002000027"), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  wedge(QStringLiteral("2*4790002000034"), Qt::Key_Enter);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 2; }));
  EXPECT_DOUBLE_EQ(cart.state().grandTotal(), 450 + 2 * 1300);
  wedge(QStringLiteral("/5000"), Qt::Key_Enter);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return posKeyboardWalkSnackBarText(root) == "Bill #POS-0041 created successfully!"; }, 15000))
      << posKeyboardWalkSnackBarText(root).toStdString();
  const auto posts = flow.backend.requestsTo("POST", "/api/v1/pos-sales");
  ASSERT_EQ(posts.size(), 1u);
  double units = 0;
  for (const QJsonValue& line : posts[0].json().toObject().value("items").toArray()) {
    units += line.toObject().value("quantity").toDouble();
  }
  EXPECT_DOUBLE_EQ(units, 3);
  EXPECT_DOUBLE_EQ(posts[0].json().toObject().value("amountTendered").toDouble(), 5000);
  ASSERT_TRUE(testui::waitUntil([&] { return focused->entryEdit()->hasFocus(); }, 5000));
  EXPECT_EQ(mouse.events, 0);
  testui::saveScreenshot(root, QStringLiteral("flow_keyboard_focused_done"));

  // The standard layout: a scan, "+", F12, the cash and Enter.
  flow.container->read(posLayoutProvider).toggleLayoutMode();
  ASSERT_TRUE(testui::waitUntil([&] { return sale->focusedPanel() == nullptr && sale->grid()->isVisible(); }));
  QLineEdit* search = sale->grid()->searchBar()->lineEdit();
  key(Qt::Key_F1);
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }));
  QTest::qWait(300);
  wedge(QStringLiteral("4790002000027"), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  key(Qt::Key_Plus);
  EXPECT_EQ(cart.state().items.at(0).quantity, 2);
  key(Qt::Key_F12);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  QLineEdit* cash = page->panel()->cashField()->lineEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return cash->hasFocus(); }));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1000"));
  key(Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return posKeyboardWalkSnackBarText(root) == "Bill #POS-0042 created successfully!"; }, 15000))
      << posKeyboardWalkSnackBarText(root).toStdString();
  ASSERT_TRUE(flow.at("/pos/main"));
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->searchBar()->lineEdit()->hasFocus(); }, 5000));
  EXPECT_EQ(mouse.events, 0);
  EXPECT_EQ(flow.backend.requestsTo("POST", "/api/v1/pos-sales").size(), 2u);
}

}  // namespace

namespace {

// The product search by name, from the shift start to the paid sale, by keys
// alone: the float typed over the handed-over amount, "sugar" and Return (the
// one card it leaves), F12, the cash and Return. Then the cards walked by the
// arrow keys: Down from the field, Right, Return adds the focused card, Escape
// goes back to the field. The cards are on the accessibility tree with their
// name, price and stock.
TEST(PosKeyboardWalkTest, ASaleByNameAndTheCardsByArrowKeys) {
  posflow::DemoPosFlow flow(QStringLiteral("pos-keyboard-name"),
                            [](DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); });
  TessaroApp* root = flow.root;
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  MouseWatch mouse;
  root->router().go(QStringLiteral("/pos"));
  ShiftStartDialogState* dialog = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        OverlayHost* host = OverlayHost::of(root);
        dialog = host ? dynamic_cast<ShiftStartDialogState*>(host->topContent()) : nullptr;
        return dialog != nullptr && dialog->totalField()->hasFocus();
      },
      15000));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4000"));
  EXPECT_EQ(dialog->totalField()->text(), QStringLiteral("4000"));
  key(Qt::Key_Return);
  ASSERT_TRUE(flow.at("/pos/main"));
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  // The offscreen platform hands the activation to the shift's toast: the
  // window takes it back, as a window manager keeps it.
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  QLineEdit* search = sale->grid()->searchBar()->lineEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }, 5000));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);

  // The cards as assistive technology reads them.
  QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(sale->grid()->view());
  ASSERT_NE(grid, nullptr);
  QStringList names;
  for (int i = 0; i < grid->childCount(); ++i) {
    if (QAccessibleInterface* child = grid->child(i)) names << child->text(QAccessible::Name);
  }
  const QRegularExpression sugarCard(QStringLiteral("^White Sugar 1kg, Rs\\. 310\\.00, 60 (\\S+ )?in stock$"));
  EXPECT_FALSE(names.filter(sugarCard).isEmpty()) << names.join(QLatin1String(" | ")).toStdString();

  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("sugar"));
  key(Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  EXPECT_EQ(cart.state().items.at(0).product.name, QStringLiteral("White Sugar 1kg"));
  EXPECT_EQ(search->text(), QString());
  EXPECT_TRUE(search->hasFocus());
  key(Qt::Key_F12);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return page->panel()->cashField()->lineEdit()->hasFocus(); }));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2000"));
  key(Qt::Key_Return);
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.backend.requestsTo("POST", "/api/v1/pos-sales").size() == 1; }, 15000));
  const QJsonObject sent = flow.backend.requestsTo("POST", "/api/v1/pos-sales").at(0).json().toObject();
  const QJsonArray lines = sent.value("items").toArray();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines.at(0).toObject().value("quantity").toDouble(), 1);
  EXPECT_DOUBLE_EQ(sent.value("grandTotal").toDouble(), 310);
  EXPECT_DOUBLE_EQ(sent.value("amountTendered").toDouble(), 2000);
  ASSERT_TRUE(flow.at("/pos/main"));
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  search = sale->grid()->searchBar()->lineEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus() && cart.state().items.isEmpty(); }, 5000));

  // The cards by the arrow keys.
  QListView* view = sale->grid()->view();
  key(Qt::Key_Down);
  ASSERT_TRUE(view->hasFocus());
  EXPECT_EQ(view->currentIndex().row(), 0);
  key(Qt::Key_Right);
  EXPECT_EQ(view->currentIndex().row(), 1);
  // The search field does not take the focus back while the cards are walked.
  QTest::qWait(ProductGrid::kRefocusMs * 3);
  ASSERT_TRUE(view->hasFocus());
  const QString second = sale->grid()->model()->productAt(1).name;
  key(Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  EXPECT_EQ(cart.state().items.at(0).product.name, second);
  key(Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }));
  testui::saveScreenshot(root, QStringLiteral("flow_keyboard_by_name_done"));
  EXPECT_EQ(mouse.events, 0);
}

}  // namespace
