// The demo cashier at the till, end to end through the real root view and the
// demo back end: the shift started on "/pos", a sale by name, and then the cash
// drawer page, whose "Your transactions today" lists that sale as the
// cashier's. On every stop (the sale screen, the checkout, the shift's dialogs,
// the drawer page and the sign-out question), at 1366×768 and 375×812, no text
// and no name on the accessibility bus reads "&&" and no button is narrower
// than its text; on a phone the drawer's buttons stack instead of being squeezed.

#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_section_switcher.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/pos/presentation/providers/cart_notifier.h"
#include "features/pos/presentation/screens/checkout_screen.h"
#include "features/pos/presentation/screens/checkout_summary_panel.h"
#include "features/pos/presentation/screens/pos_screen.h"
#include "features/pos/presentation/widgets/checkout_screen/pos_cash_received_text_field.h"
#include "features/pos/presentation/widgets/pos_screen/product_grid.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/theme/theme_notifier.h"
#include "core/widgets/app_search_bar.h"
#include "pos_flow_support.h"
#include "support/text_audit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QList<QSize> kCashierSizes{QSize(1366, 768), QSize(375, 812)};

void cashierKey(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

template <class T>
T* cashierOverlay(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

// The doubled ampersands over the window, and every shown button whose text
// needs more room than it has.
QString cashierTextFindings(QWidget* root) {
  QList<textaudit::Finding> found = textaudit::doubledAmpersands(root);
  for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    for (const textaudit::Finding& f : textaudit::clippedTexts(button)) {
      if (f.widget.contains(button->metaObject()->className())) found.append(f);
    }
  }
  return textaudit::describe(found);
}

struct CashierTillWalk {
  posflow::DemoPosFlow& flow;

  void setDark(bool dark) const {
    QCoro::waitFor(flow.container->read(themeProvider).setThemeMode(dark ? ThemeMode::dark : ThemeMode::light));
  }
  // The texts of the window at each size (light), with a screenshot.
  void check(const QString& name, bool shots = true) const {
    const QSize before = flow.root->size();
    for (const QSize size : kCashierSizes) {
      flow.root->resize(size);
      testui::waitForRest(flow.root, 1000);
      const QString at = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
      EXPECT_EQ(cashierTextFindings(flow.root), QString()) << (name + QLatin1Char(' ') + at).toStdString();
      if (shots) testui::saveRestingScreenshot(flow.root, QStringLiteral("cashier_%1_light_%2").arg(name, at), 2000);
    }
    flow.root->resize(before);
    testui::waitForRest(flow.root, 1000);
  }
  // Light and dark at both sizes, for the pages a cashier looks at most.
  void shots(const QString& name) const {
    for (const bool dark : {false, true}) {
      setDark(dark);
      for (const QSize size : kCashierSizes) {
        flow.root->resize(size);
        testui::waitForRest(flow.root, 1000);
        testui::saveRestingScreenshot(flow.root,
                                      QStringLiteral("cashier_%1_%2_%3x%4")
                                          .arg(name, dark ? "dark" : "light")
                                          .arg(size.width())
                                          .arg(size.height()),
                                      2000);
        EXPECT_EQ(cashierTextFindings(flow.root), QString())
            << (name + (dark ? " dark " : " light ") + QString::number(size.width())).toStdString();
      }
    }
    setDark(false);
    flow.root->resize(1366, 768);
    testui::waitForRest(flow.root, 1000);
  }
};

TEST(CashierTillWalkTest, TheCashiersSaleIsTheirsOnTheDrawerAndNoTextReadsTwoAmpersands) {
  posflow::DemoPosFlow flow(QStringLiteral("cashier-till-walk"),
                            [](DemoStore& demo) { demo.business.insert(QStringLiteral("defaultTaxRate"), 0); });
  TessaroApp* root = flow.root;
  const CashierTillWalk walk{flow};
  flow.signIn(QStringLiteral("cashier@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  // The shift's float, asked on the way into the till.
  root->router().go(QStringLiteral("/pos"));
  ShiftStartDialogState* start = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (start = cashierOverlay<ShiftStartDialogState>(root)) != nullptr; }, 15000));
  walk.check(QStringLiteral("shift_start"), false);
  start->totalField()->selectAll();
  QTest::keyClicks(start->totalField(), QStringLiteral("5000"));
  QTest::mouseClick(start->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(flow.at("/pos/main"));
  PosScreen* sale = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sale = flow.currentPage<PosScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return sale->grid()->view()->model()->rowCount() > 0; }, 15000));
  walk.check(QStringLiteral("sale_screen"), false);

  // A sale by name: "sugar", Return, F12, the cash, Return.
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root));
  CartNotifier& cart = flow.container->read(cartNotifierProvider);
  QLineEdit* search = sale->grid()->searchBar()->lineEdit();
  search->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return search->hasFocus(); }));
  QTest::keyClicks(search, QStringLiteral("sugar"));
  cashierKey(Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return cart.state().items.size() == 1; }));
  cashierKey(Qt::Key_F12);
  ASSERT_TRUE(flow.at("/pos/checkout"));
  CheckoutScreen* checkout = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (checkout = flow.currentPage<CheckoutScreen>()) != nullptr; }));
  QLineEdit* cash = checkout->panel()->cashField()->lineEdit();
  ASSERT_TRUE(testui::waitUntil([&] { return cash->hasFocus(); }));
  walk.check(QStringLiteral("checkout"), false);
  cash->setFocus();
  QTest::keyClicks(cash, QStringLiteral("2000"));
  cashierKey(Qt::Key_Return);
  ASSERT_TRUE(
      testui::waitUntil([&] { return flow.backend.requestsTo("POST", "/api/v1/pos-sales").size() == 1; }, 15000));
  ASSERT_TRUE(flow.at("/pos/main"));

  // The drawer page: the sale is the cashier's own.
  root->router().go(QStringLiteral("/cash-drawer"));
  ASSERT_TRUE(flow.at("/cash-drawer"));
  CashDrawerScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        page = flow.currentPage<CashDrawerScreen>();
        return page && page->tab()->shownState() == QLatin1String("content");
      },
      15000));
  if (page->tab()->section() != QLatin1String("live")) {
    QTest::mouseClick(page->tab()->switcher()->chip(QStringLiteral("live")), Qt::LeftButton);
    ASSERT_TRUE(testui::waitUntil([&] { return page->tab()->section() == QLatin1String("live"); }));
  }
  DrawerTransactionsCard* mine = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        mine = testui::findOnPage<DrawerTransactionsCard>(page->tab()->body());
        return mine && mine->model()->rowCount() > 0;
      },
      15000));
  EXPECT_EQ(mine->header()->text(), QStringLiteral("YOUR TRANSACTIONS TODAY"));
  EXPECT_TRUE(mine->emptyLabel()->isHidden());
  const QString row = mine->model()->data(mine->model()->index(0, 0), Qt::AccessibleTextRole).toString();
  EXPECT_TRUE(row.contains(QStringLiteral("POS-0041"))) << row.toStdString();
  EXPECT_EQ(mine->model()->rowCount(), 1) << "only the cashier's own sale, not the seeded ones";
  walk.shots(QStringLiteral("drawer_transactions"));
  // On a phone the shift's buttons stack at their full height, the events card's
  // button below its titles: nothing is squeezed into a line.
  root->resize(375, 812);
  testui::waitForRest(root, 1000);
  auto* banner = testui::findOnPage<ActiveShiftBanner>(page->tab()->body());
  ASSERT_NE(banner, nullptr);
  auto* events = testui::findOnPage<DrawerEventsCard>(page->tab()->body());
  ASSERT_NE(events, nullptr);
  for (QPushButton* b :
       {banner->pettyCashButton(), banner->cashOutButton(), banner->endShiftButton(), events->addButton()}) {
    EXPECT_GE(b->height(), b->sizeHint().height()) << b->text().toStdString();
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
  }
  root->resize(1366, 768);
  testui::waitForRest(root, 1000);

  // The sign-out question, and the close it leads to.
  root->router().go(QStringLiteral("/settings"));
  SettingsScreen* hub = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (hub = flow.currentPage<SettingsScreen>()) != nullptr; }));
  QTest::mouseClick(hub->logoutButton(), Qt::LeftButton);
  QPushButton* yes = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    QWidget* top = OverlayHost::of(root) ? OverlayHost::of(root)->topContent() : nullptr;
    return (yes = top ? top->findChild<QPushButton*>(QStringLiteral("logoutConfirm")) : nullptr) != nullptr;
  }));
  QTest::mouseClick(yes, Qt::LeftButton);
  ActiveShiftOpenDialog* warning = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (warning = cashierOverlay<ActiveShiftOpenDialog>(root)) != nullptr; }, 15000));
  walk.shots(QStringLiteral("sign_out_question"));
  EXPECT_EQ(warning->stayButton()->accessibleName(), QStringLiteral("Cancel / Stay Logged In"));
  QTest::mouseClick(warning->reconcileButton(), Qt::LeftButton);
  ShiftCloseDialogState* close = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (close = cashierOverlay<ShiftCloseDialogState>(root)) != nullptr; }, 15000));
  walk.check(QStringLiteral("shift_close"), false);
  EXPECT_EQ(close->confirmButton()->accessibleName(), QStringLiteral("Confirm Close & Handover"));
  QTest::mouseClick(close->staySignedInButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return cashierOverlay<ShiftCloseDialogState>(root) == nullptr; }, 15000));
}

}  // namespace
