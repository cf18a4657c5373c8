// The home page's quick actions and the "Customize Workspaces" sheet, driven by
// clicks and keys over the demo back end: once over a route table in which every
// tile's screen is built, once over the application's own table, where the
// tiles of screens not built yet are left out. Also the notification error page.

#include "features/dashboard/presentation/providers/dashboard_provider.h"
#include "features/dashboard/presentation/providers/dashboard_shortcuts_provider.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/dashboard/presentation/widgets/quick_actions_grid.h"
#include "features/notifications/presentation/screens/notification_error_page.h"

#include "../customers/customers_screen_fixture.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/custom_app_bar.h"
#include "support/dev_backend/demo_store.h"
#include "wiring/routes/pos_routes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>

namespace {

using customerstest::owner;

// A built page for a path: a label naming it.
AppRoute builtPage(const char* path) {
  const QString name = QString::fromLatin1(path);
  return AppRoute(name, [name](const PageContext&) -> QWidget* {
    auto* page = new QLabel(name);
    page->setObjectName(QStringLiteral("builtPage"));
    return page;
  });
}

// Every tile's screen built: the home page, the feature screens and the finance
// hub in the shell, the point of sale beside it.
ShellRoute everyTargetBuilt() {
  RouteList home;
  home.push_back(AppRoute(QStringLiteral("/"),
                          [](const PageContext& c) -> QWidget* { return new DashboardScreen(c.container, c.router); }));
  for (const char* path : {"/documents", "/products", "/customers", "/vendors", "/grns", "/repairs", "/appointments",
                           "/expenses", "/cash-drawer", "/analytics"}) {
    home.push_back(builtPage(path));
  }
  ShellRoute shell;
  shell.branches.push_back(ShellBranch{std::move(home), QStringLiteral("/")});
  return shell;
}

const QStringList kDefaultTiles{"New Quotation", "Create Invoice", "Add Product", "Add Customer",
                                "Add Vendor",    "New GRN",        "New Repair",  "New Appointment",
                                "Add Expense",   "Finance",        "More Actions"};

class QuickActionsTest : public customerstest::CustomersScreenTest {
 protected:
  QuickActionsTest() {
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installDashboardRoutes(backend, demo);
  }

  void open(int width = 1440, int height = 900, bool dark = false) {
    start(QStringLiteral("/"), width, height, dark);
    QCoro::waitFor(container->read(secureStorageProvider).saveAppLockPrompted());
    QCoro::waitFor(container->read(businessProvider).loadCachedBusiness(session.user->businessId));
    root->resize(width, height);
    ASSERT_TRUE(testui::waitUntil([&] { return grid() != nullptr; }, 8000));
    settle();
  }
  void useEveryTargetBuilt() {
    shellRoute = &everyTargetBuilt;
    extraRoutes = {builtPage("/pos")};
  }
  QuickActionsGrid* grid() const {
    auto* screen = page<DashboardScreen>();
    if (!screen) return nullptr;
    // Found by name: the card declares no meta-object of its own. The home page
    // draws its cards anew as its loads land: the one shown, not one waiting
    // for its deferred delete.
    QuickActionsGrid* found = nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>(QStringLiteral("quickActionsGrid"))) {
      if (auto* g = dynamic_cast<QuickActionsGrid*>(w); g && (!found || g->isVisibleTo(screen))) found = g;
    }
    return found;
  }
  // The open sheet; a closed one may linger hidden until its deferred delete.
  EditShortcutsBottomSheet* sheet() const {
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("editShortcutsSheet"))) {
      if (w->isVisible()) return dynamic_cast<EditShortcutsBottomSheet*>(w);
    }
    return nullptr;
  }
  QAbstractButton* tile(const QString& label) const {
    for (QAbstractButton* t : grid()->tiles()) {
      if (t->accessibleName() == label) return t;
    }
    return nullptr;
  }
  std::optional<QStringList> stored() const {
    return QCoro::waitFor(container->read(secureStorageProvider).getDashboardShortcuts());
  }
};

TEST_F(QuickActionsTest, NothingStoredShowsTheNineDefaultTilesThenFinanceAndMoreActions) {
  useEveryTargetBuilt();
  struct Case {
    int width, height;
    bool dark;
    const char* name;
  };
  for (const Case& c :
       {Case{1440, 900, false, "quick-actions-1440-light"}, Case{1440, 900, true, "quick-actions-1440-dark"},
        Case{375, 812, false, "quick-actions-375-light"}, Case{375, 812, true, "quick-actions-375-dark"}}) {
    SCOPED_TRACE(c.name);
    open(c.width, c.height, c.dark);
    EXPECT_EQ(grid()->tileLabels(), kDefaultTiles);
    // Four columns, each cell 0.82 as wide as high, every tile inside the card.
    const QList<QAbstractButton*> tiles = grid()->tiles();
    EXPECT_EQ(tiles[0]->y(), tiles[3]->y());
    EXPECT_GT(tiles[4]->y(), tiles[3]->y());
    EXPECT_NEAR(tiles[0]->width() / double(tiles[0]->height()), 0.82, 0.02);
    EXPECT_LE(tiles.last()->mapTo(grid(), QPoint(0, tiles.last()->height())).y(), grid()->height());
    EXPECT_LE(grid()->mapTo(root.get(), QPoint(grid()->width(), 0)).x(), c.width);
    shot(QString::fromLatin1(c.name));
  }

  // A pushed feature screen comes back to the home page; the quotations tile
  // goes to the documents hub in its place.
  QTest::mouseClick(tile(QStringLiteral("Add Customer")), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/customers"));
  router->pop();
  settle();
  ASSERT_EQ(router->location(), QStringLiteral("/"));
  QAbstractButton* quotation = tile(QStringLiteral("New Quotation"));
  // Return presses the button that has the focus, once the window is active.
  root->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(root.get()));
  quotation->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return quotation->hasFocus(); }));
  QTest::keyClick(quotation, Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/documents?tab=quotations"); }));
  EXPECT_FALSE(router->canPop());
}

TEST_F(QuickActionsTest, TheSheetAppendsPosAfterTheLastTileAndStoresTheKeysInOrder) {
  useEveryTargetBuilt();
  open(1440, 900, false);
  QTest::mouseClick(grid()->customizeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  EXPECT_EQ(sheet()->rowLabels(),
            (QStringList{"Quotation", "Issue Invoice", "Saved Items", "Manage Clients", "Suppliers", "Stock Received",
                         "Repairs", "Appointments", "Expenses", "POS Billing"}));
  EXPECT_EQ(sheet()->doneButton()->text(), QStringLiteral("done"));
  EXPECT_TRUE(sheet()->switchFor("quotations")->isChecked());
  EXPECT_FALSE(sheet()->switchFor("pos")->isChecked());
  EXPECT_EQ(sheet()->switchFor("cash_drawer"), nullptr);
  shot("quick-actions-sheet-1440-light");

  // By keyboard: the POS switch takes the focus and Space turns it on.
  QAbstractButton* pos = sheet()->switchFor("pos");
  pos->setFocus();
  QTest::keyClick(pos, Qt::Key_Space);
  settle();
  EXPECT_TRUE(pos->isChecked());
  QStringList withPos = DashboardShortcutsNotifier::defaultShortcuts();
  withPos << QStringLiteral("pos");
  EXPECT_EQ(container->read(dashboardShortcutsProvider).state(), withPos);
  ASSERT_TRUE(testui::waitUntil([&] { return stored() == std::optional<QStringList>(withPos); }));
  // The card behind follows at once.
  QStringList tiles = kDefaultTiles;
  tiles.insert(9, QStringLiteral("POS Billing"));
  EXPECT_EQ(grid()->tileLabels(), tiles);

  // Turning one off removes its tile; "done" closes the sheet.
  QTest::mouseClick(sheet()->switchFor("vendors"), Qt::LeftButton);
  settle();
  EXPECT_FALSE(grid()->tileLabels().contains(QStringLiteral("Add Vendor")));
  QTest::mouseClick(sheet()->doneButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));

  // "More Actions" opens the same sheet; Escape closes it.
  QTest::mouseClick(tile(QStringLiteral("More Actions")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  EXPECT_FALSE(sheet()->switchFor("vendors")->isChecked());
  QTest::keyClick(sheet()->switchFor("pos"), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() == nullptr; }));
  EXPECT_TRUE(grid()->tileLabels().contains(QStringLiteral("POS Billing")));
}

TEST_F(QuickActionsTest, TheLastKeyStaysAndTheSheetLooksRightNarrowAndDark) {
  useEveryTargetBuilt();
  beforeView = [](ProviderContainer& c) {
    QCoro::waitFor(c.read(secureStorageProvider).saveDashboardShortcuts({QStringLiteral("invoices")}));
  };
  open(375, 812, true);
  ASSERT_TRUE(testui::waitUntil([&] { return grid()->tileLabels().size() == 3; }));
  EXPECT_EQ(grid()->tileLabels(), (QStringList{"Create Invoice", "Finance", "More Actions"}));
  QTest::mouseClick(grid()->customizeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  QAbstractButton* invoices = sheet()->switchFor("invoices");
  ASSERT_TRUE(invoices->isChecked());
  QTest::mouseClick(invoices, Qt::LeftButton);
  settle();
  EXPECT_TRUE(invoices->isChecked());
  EXPECT_EQ(container->read(dashboardShortcutsProvider).state(), QStringList{"invoices"});
  EXPECT_EQ(grid()->tileLabels(), (QStringList{"Create Invoice", "Finance", "More Actions"}));
  // The sheet fits the phone's width.
  EXPECT_LE(sheet()->width(), 375);
  shot("quick-actions-sheet-375-dark");
}

TEST_F(QuickActionsTest, TilesAndRowsOfScreensNotBuiltYetAreLeftOutAndGatesApply) {
  // The application's own table: of the tiles' screens only the documents hub
  // (its invoice and quotation tabs), the catalogue, the customers and supplier
  // directories, the goods received notes, the repair job list, the appointments, the expenses, the finance hub and
  // the point of sale are built.
  extraRoutes = getPosRoutes();
  open(1440, 900, false);
  EXPECT_EQ(grid()->tileLabels(),
            (QStringList{"New Quotation", "Create Invoice", "Add Product", "Add Customer", "Add Vendor", "New GRN",
                         "New Repair", "New Appointment", "Add Expense", "Finance", "More Actions"}));
  QTest::mouseClick(grid()->customizeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return sheet() != nullptr; }));
  EXPECT_EQ(sheet()->rowLabels(),
            (QStringList{"Quotation", "Issue Invoice", "Saved Items", "Manage Clients", "Suppliers", "Stock Received",
                         "Repairs", "Appointments", "Expenses", "POS Billing"}));
  shot("quick-actions-app-table-sheet-1440-light");
  ASSERT_TRUE(OverlayHost::dismiss(sheet()));
  settle();

  // An employee with the invoices module and rights but no financial ones: no
  // Finance tile, no tile of a feature the permissions leave out. Without
  // dashboard access only the narrow page holds the quick actions.
  useEveryTargetBuilt();
  session = owner(QJsonObject{{"invoices_view", true}, {"customers_view", true}, {"module_invoices", true}});
  session.user->role = QStringLiteral("employee");
  open(375, 812, false);
  EXPECT_EQ(grid()->tileLabels(), (QStringList{"Create Invoice", "Add Customer", "More Actions"}));
}

TEST_F(QuickActionsTest, TheNotificationErrorPageNamesTheFaultAt16WithAMarginOf24) {
  for (const bool dark : {false, true}) {
    open(1440, 900, dark);
    router->go(QStringLiteral("/error"));
    ASSERT_TRUE(testui::waitUntil([&] { return page<NotificationErrorPage>() != nullptr; }));
    settle();
    NotificationErrorPage* error = page<NotificationErrorPage>();
    EXPECT_EQ(error->message()->text(),
              QStringLiteral("Invalid notification details or the target item was not found."));
    EXPECT_EQ(error->message()->font().pixelSize(), 16);
    EXPECT_EQ(error->layout()->contentsMargins(), QMargins(24, 24, 24, 24));
    EXPECT_NE(testui::shownText(root.get(), QStringLiteral("Error")), nullptr);
    shot(dark ? "notification-error-1440-dark" : "notification-error-1440-light");
  }
}

}  // namespace
