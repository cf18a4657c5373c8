// The navigation shell as the router shows it: the real shell route with its four
// branches and the route tables, the real menu, sidebar, drawer and bottom bar
// over the real access gates; the session and the branch context are set by
// the test.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/dashboard/presentation/screens/dashboard_screen.h"
#include "features/documents/presentation/screens/documents_screen.h"
#include "features/navigation/presentation/providers/navigation_branch_source.h"
#include "features/navigation/presentation/providers/navigation_provider.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/screens/unavailable_screen_page.h"
#include "features/navigation/presentation/widgets/navigation_bottom_bar.h"
#include "features/navigation/presentation/widgets/navigation_branch_indicator.h"
#include "features/navigation/presentation/widgets/navigation_business_avatar.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_icons.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_mobile_drawer.h"
#include "features/navigation/presentation/widgets/navigation_pos_items.h"
#include "features/navigation/presentation/widgets/navigation_section_header.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"
#include "features/navigation/presentation/widgets/navigation_user_footer.h"
#include "features/navigation/presentation/widgets/quick_actions_bottom_sheet.h"
#include "features/repairs/presentation/screens/workshop_inbox_screen.h"

#include "core/config/api_config.h"
#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/branch_selector_bottom_sheet.h"
#include "support/router_window.h"
#include "support/test_auth.h"
#include "support/test_backend.h"
#include "support/test_env.h"
#include "support/test_scope.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"
#include "wiring/routes/pos_routes.h"
#include "wiring/routes/shell_route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// No permissions are filled in, so what the owner sees in these tests comes from the role.
AuthState owner() {
  UserModel user;
  user.id = QStringLiteral("u1");
  user.fullName = QStringLiteral("Nimal Perera");
  user.role = QStringLiteral("business_owner");
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

// An employee whose permission gate answers yes only for invoices and customers.
AuthState employee() {
  UserModel user;
  user.id = QStringLiteral("u2");
  // In lower case, so the "K" expected in the footer shows that the initial is made upper case.
  user.fullName = QStringLiteral("kasun silva");
  user.role = QStringLiteral("employee");
  user.permissions = QJsonObject{{"invoices_view", true}, {"customers_view", true}};
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

// The id and the name are both set, which contextOf() needs before it lists the branch as an
// available one.
NavigationBranchState colomboBranch(bool locked = false, bool workshop = false) {
  return NavigationBranchState{.currentLocationId = QStringLiteral("l1"),
                               .isMultiBranchView = false,
                               .isBranchLocked = locked,
                               .activeLocationName = QStringLiteral("Colombo Main"),
                               .activeLocationIsWorkshop = workshop};
}

// The branch context as a test sets it: a bare holder (no initialisation from the
// session) with the branch the navigation is to show.
class HeldBranchContext : public BranchContextNotifier {
 public:
  HeldBranchContext(Ref ref, const NavigationBranchState& branch)
      : BranchContextNotifier(std::move(ref), contextOf(branch)) {}
  // Replaces the whole state, so nothing of the branch shown before is left over, neither its lock
  // nor its place in the list.
  void show(const NavigationBranchState& branch) { setState(contextOf(branch)); }

  // Turns the navigation's view of a branch into the state it is derived from. The workshop flag
  // has no field of its own there and travels in the location model. With an id but no name the
  // list stays empty, which is how a test gets an id that matches no branch.
  static BranchContextState contextOf(const NavigationBranchState& branch) {
    // Multi-branch is on here whatever the test asks for. The test's own choice goes in through
    // the isMultiBranchEnabledProvider override in start().
    BranchContextState out{.currentLocationId = branch.currentLocationId,
                           .isMultiBranchView = branch.isMultiBranchView,
                           .activeLocationName = branch.activeLocationName,
                           .isMultiBranchEnabled = true,
                           .isLoading = false,
                           .isBranchLocked = branch.isBranchLocked};
    if (branch.currentLocationId && branch.activeLocationName) {
      LocationModel location;
      location.id = *branch.currentLocationId;
      location.name = *branch.activeLocationName;
      location.isWorkshop = branch.activeLocationIsWorkshop;
      out.availableBranches.push_back(location);
    }
    return out;
  }
};

// A test calls start() first, since the helpers below read the window, router and container that
// it builds. The lookups go through the live widgets on each call, and the same calls serve the
// wide and the narrow layout. Several tests call start() again to change the user or the theme.
class NavigationShellTest : public ::testing::Test {
 protected:
  void start(AuthState auth, bool multiBranch = true, NavigationBranchState branch = colomboBranch(), bool dark = false,
             int width = 1100, int height = 760) {
    // The old window goes before the router and the container it was built over. The backend
    // stays, so its list of requests runs on across a second start().
    root.reset();
    router.reset();
    container.reset();
    // The address and the profile's answer are in place before the shell exists, because the shell
    // asks for the profile as it starts.
    ApiConfig::setBaseUrl(backend.baseUrl());
    backend.onJson("GET", "/api/v1/business/profile/me", 200,
                   QJsonObject{{"data", QJsonObject{{"_id", "b1"}, {"businessName", "Perera Stores"}}}});
    auto store = testscope::secureStore();
    auto prefs = std::make_shared<Preferences>(testenv::makeDir(QStringLiteral("prefs")) + "/p.ini");
    // The lambdas copy the session and the branch, so they still hold if a provider is first read
    // after start() has returned.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        preferencesProvider.overrideWithValue(prefs),
        secureStorageProvider.overrideWithValue(store),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(multiBranch)),
        branchContextProvider.overrideWith(
            [branch](Ref& ref) { return std::make_shared<HeldBranchContext>(ref, branch); }),
    });
    RouterConfig config;
    config.initialLocation = QStringLiteral("/");
    config.routes.push_back(getShellRoute());
    // The POS routes stand beside the shell route, not inside it, so opening one of them leaves
    // the shell.
    for (AppRoute& r : getPosRoutes()) config.routes.push_back(std::move(r));
    router = std::make_unique<AppRouter>(std::move(config));
    root = testui::routerWindow(*router, *container, QSize(width, height), dark);
    // The window owns the overlay host as its Qt parent. The plain pointer is good only until the
    // window is reset, and the next start() sets it anew.
    host = new OverlayHost(root.get());
    root->show();
    // Lets the posted layout and show events run, so a test finds the widgets in place.
    QApplication::processEvents();
  }
  // Takes the window down first, then the router, then the container, and runs the events this
  // leaves behind while the backend is still there.
  void TearDown() override {
    root.reset();
    router.reset();
    container.reset();
    QApplication::processEvents();
  }

  // Searched for on each call, so a test holds no stale pointer after a restart. It gives null
  // when no shell is in the window, as on the POS screens.
  MainNavigationShell* shell() const {
    return dynamic_cast<MainNavigationShell*>(root->findChild<QWidget*>(QStringLiteral("mainNavigationShell")));
  }
  // The sidebar and the drawer hold the same type of menu, so one test can read the entries at
  // either width. It needs a shell in the window.
  NavigationMenuSections* menu() const {
    MainNavigationShell* s = shell();
    return s->isWide() ? s->sidebar()->menu() : s->drawer()->menu();
  }
  // One round of events can post work for the next, hence three. It waits for no timer or answer
  // from the backend; a step that needs one polls with waitUntil.
  void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void go(const QString& location) {
    router->go(location);
    settle();
  }
  // Only the width changes, as it decides between the sidebar and the drawer.
  void resizeTo(int width) {
    root->resize(width, root->height());
    settle();
  }
  QStringList headerTitles() const {
    QStringList out;
    for (auto* h : menu()->headers()) out << h->title();
    return out;
  }
  // Reads the entries the menu holds at this moment; those of a folded section are missing, which
  // the folding test relies on.
  QStringList entryLabels() const {
    QStringList out;
    for (auto* e : menu()->entries()) out << e->label();
    return out;
  }
  QStringList selectedLabels() const {
    QStringList out;
    for (auto* e : menu()->entries())
      if (e->isSelected()) out << e->label();
    return out;
  }
  // Tells the built screens by their type and asks the unavailable page for the name it was given.
  // Any other page, or none, gives an empty string.
  QString shownScreen() const {
    auto* page = qobject_cast<QWidget*>(router->currentPage());
    if (dynamic_cast<DashboardScreen*>(page)) return QStringLiteral("Dashboard");
    if (dynamic_cast<DocumentsScreen*>(page)) return QStringLiteral("Documents");
    if (dynamic_cast<WorkshopInboxScreen*>(page)) return QStringLiteral("Workshop Inbox");
    auto* unavailable = dynamic_cast<UnavailableScreenPage*>(page);
    return unavailable ? unavailable->screenName() : QString();
  }
  void shot(const QString& name) {
    settle();
    testui::saveScreenshot(root.get(), name);
  }

  // Declared before the container, the router and the window, so it is destroyed after them.
  TestBackend backend;
  // The cast holds because start() overrides the provider with a HeldBranchContext.
  HeldBranchContext& branchContext() { return static_cast<HeldBranchContext&>(container->read(branchContextProvider)); }
  // The branch switcher shown over the page, if any.
  BranchSelectorBottomSheet* switcher() const {
    // Starts from the badge, so it needs the expanded sidebar: the collapsed one has no badge.
    // Other content on top of the host also gives null.
    OverlayHost* over = OverlayHost::of(shell()->sidebar()->branchIndicator());
    return over ? dynamic_cast<BranchSelectorBottomSheet*>(over->topContent()) : nullptr;
  }
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<QWidget> root;
  OverlayHost* host = nullptr;
};

TEST_F(NavigationShellTest, TheWindowWidthChoosesSidebarOrDrawerAndCollapsingGives78) {
  // 600 is the narrowest width that still gets the sidebar; 599 below already gives the drawer.
  start(owner(), true, colomboBranch(), false, 600);
  ASSERT_NE(shell(), nullptr);
  EXPECT_TRUE(shell()->isWide());
  EXPECT_EQ(shell()->sidebar()->navigationColumn()->width(), NavigationSidebar::kExpandedWidth);
  // The wide layout has no bottom bar at all. The narrow one has it and hides it on the deeper
  // pages, so the checks below ask for its visibility.
  EXPECT_EQ(shell()->bottomBar(), nullptr);

  resizeTo(599);
  EXPECT_FALSE(shell()->isWide());
  ASSERT_NE(shell()->bottomBar(), nullptr);
  EXPECT_TRUE(shell()->bottomBar()->isVisible());
  // The page is still the one the branch shows.
  EXPECT_EQ(shownScreen(), QStringLiteral("Dashboard"));
  EXPECT_TRUE(router->currentPage()->isVisible());

  // The bottom bar only on the five home paths, whatever the query.
  struct Case {
    const char* location;
    bool bar;
  };
  for (const Case& c : {Case{"/documents?tab=quotations", true}, Case{"/repairs", false}, Case{"/settings", true},
                        Case{"/customers", false}, Case{"/", true}}) {
    SCOPED_TRACE(c.location);
    go(QString::fromLatin1(c.location));
    EXPECT_EQ(shell()->bottomBar()->isVisible(), c.bar);
  }

  resizeTo(1100);
  ASSERT_TRUE(shell()->isWide());
  QTest::mouseClick(shell()->sidebar()->collapseButton(), Qt::LeftButton);
  // The click only starts the change, so the test polls until the column has its final width.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return shell()->sidebar()->navigationColumn()->width() == NavigationSidebar::kCollapsedWidth; }));
  settle();
  NavigationSidebar* bar = shell()->sidebar();
  // Collapsed, these parts don't exist, as opposed to being hidden, so code that reaches for the
  // title or the badge has to expect null.
  EXPECT_EQ(bar->titleLabel(), nullptr);
  EXPECT_EQ(bar->branchIndicator(), nullptr);
  EXPECT_EQ(bar->avatar()->width(), 40);
  EXPECT_EQ(bar->footer()->nameLabel(), nullptr);
  // Icon-only: every permitted entry, labels as tooltips, headers as dividers.
  ASSERT_FALSE(menu()->entries().isEmpty());
  // The assertion before this keeps the loop from passing over an empty menu.
  for (auto* e : menu()->entries()) {
    EXPECT_FALSE(e->isExpandedForm());
    EXPECT_EQ(e->toolTip(), e->label());
  }
  for (auto* h : menu()->headers()) EXPECT_TRUE(h->isDivider());
  shot(QStringLiteral("navigation_shell_owner_collapsed"));
  QTest::mouseClick(bar->collapseButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return shell()->sidebar()->navigationColumn()->width() == NavigationSidebar::kExpandedWidth; }));
}

TEST_F(NavigationShellTest, AnEmployeeWithInvoicesAndCustomersSeesThreeSections) {
  // Multi-branch is off and the branch state is empty, so neither an id nor a name reaches the
  // badge.
  start(employee(), false, NavigationBranchState{});
  EXPECT_EQ(headerTitles(), (QStringList{"Overview", "Contacts", "Admin"}));
  // The labels are translated here: "home" and "settings_title", the keys the menu model works
  // with, read "Home" and "Manage".
  EXPECT_EQ(entryLabels(), (QStringList{"Home", "Invoices", "Customers", "Manage"}));
  EXPECT_EQ(menu()->posItems(), nullptr);
  // No multi-branch: the badge takes no space; the role reads "Employee".
  NavigationSidebar* bar = shell()->sidebar();
  // The badge is there but hidden with a height of 0, unlike in the collapsed sidebar, where the
  // pointer is null.
  EXPECT_FALSE(bar->branchIndicator()->isVisible());
  EXPECT_EQ(bar->branchIndicator()->height(), 0);
  EXPECT_EQ(bar->footer()->roleLabel()->text(), QStringLiteral("Employee"));
  EXPECT_EQ(bar->footer()->initialLabel()->text(), QStringLiteral("K"));
  // The title that stands in while no business name is loaded.
  EXPECT_EQ(bar->titleLabel()->text(), QStringLiteral("Kavori"));
  // Without a logo address the avatar has nothing to load and stays with its letter.
  EXPECT_FALSE(bar->avatar()->triedLoad());
  shot(QStringLiteral("navigation_shell_employee_wide"));

  // "Invoices" from the settings branch ends on the documents page's invoices tab.
  go(QStringLiteral("/settings"));
  EXPECT_EQ(selectedLabels(), (QStringList{"Manage"}));
  QTest::mouseClick(menu()->entry(QStringLiteral("Invoices")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/documents?tab=invoices"); }));
  settle();
  // The click has to change the branch as well as the tab: index 1 is the branch that holds the
  // documents page, and the test came from settings.
  EXPECT_EQ(router->currentShell()->currentIndex(), 1);
  EXPECT_EQ(selectedLabels(), (QStringList{"Invoices"}));
  EXPECT_EQ(shownScreen(), QStringLiteral("Documents"));

  resizeTo(420);
  EXPECT_EQ(shell()->bottomBar()->entries().size(), 4);  // Home, Documents, Add, Settings
  shot(QStringLiteral("navigation_shell_employee_narrow"));
}

TEST_F(NavigationShellTest, FoldingASectionHidesItsEntriesAndIsStored) {
  start(owner());
  ASSERT_TRUE(entryLabels().contains(QStringLiteral("Expenses")));
  // A click on the header folds the section, and its entries leave the menu, not just the view.
  // That is why the labels are polled.
  QTest::mouseClick(menu()->header(QStringLiteral("Finance")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !entryLabels().contains(QStringLiteral("Expenses")); }));
  EXPECT_FALSE(menu()->header(QStringLiteral("Finance"))->isSectionOpen());
  // The key is "nav_section_" and the section's title. The optional tells a stored false, a folded
  // section, from a key that was never written.
  EXPECT_EQ(container->read(preferencesProvider).getBool(QStringLiteral("nav_section_Finance")),
            std::optional<bool>(false));
  // The POS group folds on its own.
  ASSERT_NE(menu()->posItems(), nullptr);
  EXPECT_EQ(menu()->posItems()->subEntries().size(), 4);
  // Folding empties the list of sub-entries while the group's own entry remains to open it again.
  QTest::mouseClick(menu()->posItems()->groupEntry(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return menu()->posItems()->subEntries().isEmpty(); }));
}

TEST_F(NavigationShellTest, TheWorkshopInboxSelectsOnlyItsEntry) {
  start(owner());
  go(QStringLiteral("/repairs/workshop-inbox"));
  EXPECT_EQ(shownScreen(), QStringLiteral("Workshop Inbox"));
  // The inbox path lies below "/repairs", so a plain prefix match would light "Repairs" too. The
  // step after it checks the opposite direction.
  EXPECT_EQ(selectedLabels(), (QStringList{"Workshop Inbox"}));
  go(QStringLiteral("/repairs"));
  EXPECT_EQ(selectedLabels(), (QStringList{"Repairs"}));
  // The POS entries lead out of the shell to their own screens.
  QTest::mouseClick(menu()->posItems()->subEntries().at(0), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/pos"));
  // The shell is gone from here on, so shell() and menu() can no longer be used in this test.
  EXPECT_EQ(router->currentShell(), nullptr);
  EXPECT_NE(root->findChild<QWidget*>(QStringLiteral("posLoadingScreen")), nullptr);
}

TEST_F(NavigationShellTest, TheBranchBadgeFollowsTheBranchContext) {
  // All branches at once: no current id, and the view flag set.
  start(owner(), true, NavigationBranchState{.currentLocationId = std::nullopt, .isMultiBranchView = true});
  // The sidebar's header is built again once the profile has come, badge and all
  // (a switcher open over the old badge would close with it).
  ASSERT_TRUE(testui::waitForValue(
      "the sidebar's business name", [&] { return shell()->sidebar()->titleLabel()->text(); },
      QStringLiteral("Perera Stores")));
  settle();
  // Asks for the badge on each use, because a rebuilt header brings a new one and a kept pointer
  // would dangle.
  const auto badge = [&] { return shell()->sidebar()->branchIndicator(); };
  ASSERT_TRUE(badge()->isVisible());
  EXPECT_EQ(badge()->labelView()->text(), QStringLiteral("All Branches"));
  EXPECT_EQ(badge()->leadingIcon()->icon(), NavIcon::layers);
  EXPECT_EQ(badge()->leadingIcon()->color(), QColor(0x9C, 0x27, 0xB0));
  EXPECT_EQ(badge()->trailingIcon()->icon(), NavIcon::chevronDown);
  shot(QStringLiteral("navigation_shell_owner_all_branches"));
  QTest::mouseClick(badge(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return switcher() != nullptr; })) << "the badge opens the branch switcher";
  OverlayHost::dismiss(switcher());
  // The switcher has to be gone before the branch changes, or the last check of this test could
  // find the old one.
  ASSERT_TRUE(testui::waitUntil([&] { return switcher() == nullptr; }));

  // A switch to a branch: its name in blue with the pin.
  branchContext().show(colomboBranch());
  settle();
  EXPECT_EQ(badge()->labelView()->text(), QStringLiteral("Colombo Main"));
  EXPECT_EQ(badge()->leadingIcon()->icon(), NavIcon::pin);
  EXPECT_EQ(badge()->leadingIcon()->color(), QColor(0x3B, 0x82, 0xF6));
  // An id that is not among the branches; then a locked employee's branch.
  branchContext().show(NavigationBranchState{.currentLocationId = QStringLiteral("gone")});
  settle();
  // The state carries an id without a name, so the list of branches is empty and the badge falls
  // back to this text.
  EXPECT_EQ(badge()->labelView()->text(), QStringLiteral("Main Branch"));
  branchContext().show(colomboBranch(true));
  settle();
  EXPECT_EQ(badge()->trailingIcon()->icon(), NavIcon::padlock);
  // For something that must not happen there is no condition to wait for, so the events are run
  // and the host is checked afterwards.
  QTest::mouseClick(badge(), Qt::LeftButton);
  settle();
  EXPECT_EQ(switcher(), nullptr) << "a locked branch opens no switcher";
}

TEST_F(NavigationShellTest, TheDrawerClosesOnAnEntryButNotOnAHeader) {
  start(owner(), true, colomboBranch(), false, 420);
  ASSERT_FALSE(shell()->isWide());
  shell()->openDrawer();
  settle();
  ASSERT_TRUE(shell()->isDrawerOpen());
  shot(QStringLiteral("navigation_shell_owner_narrow_drawer"));
  // The header folds its section and leads nowhere, so the drawer has to stay open. The entry
  // clicked next does navigate, and that closes it.
  QTest::mouseClick(menu()->header(QStringLiteral("Contacts")), Qt::LeftButton);
  settle();
  EXPECT_TRUE(shell()->isDrawerOpen());
  QTest::mouseClick(menu()->entry(QStringLiteral("Expenses")), Qt::LeftButton);
  settle();
  EXPECT_FALSE(shell()->isDrawerOpen());
  EXPECT_EQ(router->location(), QStringLiteral("/expenses"));
  // The drawer always shows labels, whatever the desktop collapse flag says.
  container->read(navigationProvider).setDrawerExpanded(false);
  settle();
  for (auto* e : menu()->entries()) EXPECT_TRUE(e->isExpandedForm());
}

TEST_F(NavigationShellTest, BottomBarTabsSwitchBranches) {
  start(owner(), true, colomboBranch(), false, 420);
  NavigationBottomBar* bar = shell()->bottomBar();
  // One more than the employee's four: the owner also has the finance tab.
  EXPECT_EQ(bar->entries().size(), 5);
  go(QStringLiteral("/documents?tab=quotations"));
  go(QStringLiteral("/employees"));  // the dashboard branch on a deeper page
  QTest::mouseClick(shell()->bottomBar()->entry(QStringLiteral("Documents")), Qt::LeftButton);
  settle();
  // Coming back from another branch restores the place it was left at, query included: the
  // quotations tab, not plain "/documents".
  EXPECT_EQ(router->location(), QStringLiteral("/documents?tab=quotations"));
  // Tapping the branch on screen starts it afresh; Home always does.
  QTest::mouseClick(shell()->bottomBar()->entry(QStringLiteral("Documents")), Qt::LeftButton);
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/documents"));
  QTest::mouseClick(shell()->bottomBar()->entry(QStringLiteral("Home")), Qt::LeftButton);
  settle();
  // The dashboard branch was left on "/employees", yet Home leads to "/" and not back to that
  // page.
  EXPECT_EQ(router->location(), QStringLiteral("/"));
  QTest::mouseClick(shell()->bottomBar()->entry(QStringLiteral("Finance")), Qt::LeftButton);
  settle();
  // The owner has analytics, so the tab is Finance and opens "/analytics", not "/reports".
  EXPECT_EQ(router->location(), QStringLiteral("/analytics"));
}

TEST_F(NavigationShellTest, BackGoesToTheParentPathOrTheDashboard) {
  start(owner());
  go(QStringLiteral("/settings"));
  // False says that no page was popped. The shell answers the request by moving to another
  // location, so the test reads the location and not the result.
  EXPECT_FALSE(router->maybePop());
  settle();
  EXPECT_EQ(router->currentShell()->currentIndex(), 0);
  EXPECT_EQ(router->location(), QStringLiteral("/"));
  // A path with a parent goes there, in place of the page (no page below it).
  go(QStringLiteral("/repairs/workshop-inbox"));
  EXPECT_FALSE(router->maybePop());
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/repairs"));
  // A single location in the branch shows that "/repairs" replaced the inbox. If it had been
  // pushed, the inbox would still be listed beneath it.
  EXPECT_EQ(router->currentShell()->branchLocations(1), (QStringList{"/repairs"}));
  // On "/" the request is let through to the navigator.
  go(QStringLiteral("/"));
  EXPECT_TRUE(shell()->allowPop());
}

TEST_F(NavigationShellTest, TheQuickCreateSheetShowsThePermittedCardsAndOpensTheScreen) {
  start(owner());
  // Of the create screens the invoice and quotation flows, the repair intake,
  // the appointment form, the product form, the new stock transfer, the direct
  // cheque, the customer form, the expense form and the warranty claim wizard
  // are built: the router answers that every other card's path shows no screen, and those
  // cards are left out.
  QTest::mouseClick(shell()->sidebar()->addButton(), Qt::LeftButton);
  settle();
  // The cast gives null when another overlay is on top, so the assertion also proves that the
  // button opened this sheet.
  auto* sheet = dynamic_cast<QuickActionsBottomSheet*>(host->topContent());
  ASSERT_NE(sheet, nullptr);
  QStringList names;
  // The cards are told apart by their accessible names, which also keeps those names in step with
  // the titles.
  for (QAbstractButton* card : sheet->cards()) names << card->accessibleName();
  EXPECT_EQ(names,
            (QStringList{"Create Invoice", "Create Quotation", "Add Repair", "Book Appointment", "Add Saved Item",
                         "Transfer Stock", "Record Direct Cheque", "Add Customer", "Claim Warranty", "Log Expense"}));
  EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("quickActionsTitle"))->text(), QStringLiteral("Quick Actions"));
  OverlayHost::dismiss(sheet);
  settle();

  // With the create screens there, the owner (multi-branch, no hotel) gets ten.
  runDetached(QuickActionsBottomSheet::show(shell(), *container, [](const QString&) { return true; }), "test");
  settle();
  sheet = dynamic_cast<QuickActionsBottomSheet*>(host->topContent());
  ASSERT_NE(sheet, nullptr);
  // Eleven cards exist with the hotel configuration; without it the booking card is missing, which
  // leaves ten.
  ASSERT_EQ(sheet->cards().size(), 10);
  EXPECT_EQ(sheet->cards()[0]->accessibleName(), QStringLiteral("Create Invoice"));
  shot(QStringLiteral("navigation_quick_actions_owner"));
  // Index 7 follows the order of the names checked above, counted from 0, so a card added before
  // it moves the click to another screen.
  QTest::mouseClick(sheet->cards()[7], Qt::LeftButton);  // "Add Customer"
  // The sheet has to be off the host before the location is read, as the create screen opens from
  // the closing sheet.
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  settle();
  // Pushed above the page under the sheet: back returns to it.
  EXPECT_EQ(router->location(), QStringLiteral("/customers/create"));
  router->pop();
  settle();
  EXPECT_EQ(router->location(), QStringLiteral("/"));
}

// A cashier who may create none of the records: the sheet says so instead of
// showing its title over nothing; the owner's sheet has no such note.
TEST_F(NavigationShellTest, TheQuickCreateSheetWithNoCardSaysSo) {
  start(testscope::signedIn(testscope::demoUser(QStringLiteral("employee"))));
  QTest::mouseClick(shell()->sidebar()->addButton(), Qt::LeftButton);
  settle();
  auto* sheet = dynamic_cast<QuickActionsBottomSheet*>(host->topContent());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->cards().isEmpty());
  // Visibility is asked relative to the sheet, so the answer depends on the note and not on
  // whether the window is on the screen.
  ASSERT_TRUE(sheet->emptyNote()->isVisibleTo(sheet));
  // Only the first sentence is fixed; the text after it can change without touching this test.
  EXPECT_TRUE(sheet->emptyNote()->text().startsWith("There is nothing you can create from here."));
  shot(QStringLiteral("navigation_quick_actions_none"));
  OverlayHost::dismiss(sheet);
  settle();

  // A second start() replaces the window and the host, so the sheet is fetched again from the new
  // one.
  start(owner());
  QTest::mouseClick(shell()->sidebar()->addButton(), Qt::LeftButton);
  settle();
  sheet = dynamic_cast<QuickActionsBottomSheet*>(host->topContent());
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->cards().isEmpty());
  EXPECT_FALSE(sheet->emptyNote()->isVisibleTo(sheet));
}

TEST_F(NavigationShellTest, TheQuickCreateSheetsHandleFollowsTheTheme) {
  struct Case {
    bool dark;
    QColor handle;
  };
  for (const Case& c : {Case{false, QColor(0xCB, 0xD5, 0xE1)}, Case{true, QColor(0x47, 0x55, 0x69)}}) {
    // The theme is given when the window is built, so each case starts the shell afresh.
    start(owner(), true, colomboBranch(), c.dark);
    QTest::mouseClick(shell()->sidebar()->addButton(), Qt::LeftButton);
    settle();
    QWidget* sheet = host->topContent();
    ASSERT_NE(sheet, nullptr);
    auto* handle = sheet->findChild<QWidget*>(QStringLiteral("dragHandle"));
    ASSERT_NE(handle, nullptr) << c.dark;
    const QImage drawn = handle->grab().toImage();
    // The centre of the handle lies clear of its rounded, blended edge. rgb() leaves the
    // transparency out, so just the colour is compared.
    EXPECT_EQ(drawn.pixelColor(drawn.rect().center()).rgb(), c.handle.rgb()) << (c.dark ? "dark" : "light");
    // Below the last card the list area shows the sheet's own fill.
    const QImage whole = sheet->grab().toImage();
    // Read at half the width and 8 pixels above the bottom, a spot with no card on it.
    EXPECT_EQ(whole.pixelColor(whole.width() / 2, whole.height() - 8).rgb(), Tokens::of(c.dark).raisedSurface.rgb())
        << (c.dark ? "dark" : "light");
    shot(c.dark ? QStringLiteral("navigation_quick_actions_handle_dark")
                : QStringLiteral("navigation_quick_actions_handle_light"));
    OverlayHost::dismiss(sheet);
    settle();
  }
}

TEST_F(NavigationShellTest, TheProfileLoadsAtStartAndAtASignInWhileTheShellIsUp) {
  const auto profileRequests = [&] {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise, and other requests to the backend are
    // passed over.
    for (const auto& r : backend.requests()) n += r.path == "/api/v1/business/profile/me";
    return n;
  };
  start(owner());
  // The name on the title shows that the answer has come, so the count after it is taken once the
  // request is complete.
  ASSERT_TRUE(testui::waitUntil([&] { return shell()->sidebar()->titleLabel()->text() == "Perera Stores"; }));
  EXPECT_EQ(profileRequests(), 1);

  // Signed out while the shell is up: nothing; the next sign-in loads the
  // profile when the holder is empty and was never asked.
  AuthState loading = owner();
  loading.status = AuthStatus::loading;
  // A new container, so the business holder is empty again. The backend's list carries on, and a
  // count still at 1 means this start asked for nothing.
  start(loading);
  settle();
  EXPECT_EQ(profileRequests(), 1);
  auto& auth = static_cast<TestAuth&>(container->read(authProvider));
  auth.set(owner());
  // Two in all: one from the first start and one from this sign-in.
  ASSERT_TRUE(testui::waitUntil([&] { return profileRequests() == 2; }));
  // An authenticated state after an authenticated one asks nothing more.
  auth.set(owner());
  // Gives a wrong third request the chance to go out before the count is read again.
  settle();
  EXPECT_EQ(profileRequests(), 2);
}

TEST_F(NavigationShellTest, ScreenshotsOfTheOwnerShell) {
  // What each picture shows: the sidebar when wide, the drawer's app bar when
  // narrow, the owner's menu, and no text cut off.
  const auto expectShown = [this](bool wide, const char* name) {
    // ASSERT leaves the lambda and not the test, so the name passed in tells which picture failed.
    ASSERT_NE(shell(), nullptr) << name;
    EXPECT_EQ(shell()->isWide(), wide) << name;
    EXPECT_FALSE(headerTitles().isEmpty()) << name;
    if (wide) {
      // The sidebar names the business (once its profile is in) and the
      // signed-in owner.
      QStringList shown;
      // Refills the list on each poll, so after the wait it holds the texts of the last look, and
      // the messages below can print them.
      const auto read = [&] {
        shown.clear();
        for (QLabel* label : shell()->sidebar()->findChildren<QLabel*>()) {
          if (label->isVisible()) shown << label->text();
        }
        return shown.contains(QStringLiteral("Perera Stores"));
      };
      // The result is dropped on purpose of the checks that follow: they fail with the list of
      // visible texts when the name never came.
      testui::waitUntil(read);
      EXPECT_TRUE(shown.contains(QStringLiteral("Perera Stores"))) << name << shown.join(", ").toStdString();
      EXPECT_TRUE(shown.contains(QStringLiteral("Nimal Perera"))) << name << shown.join(", ").toStdString();
    }
    // Looks through the whole window, page included, so a label cut off outside the menu fails
    // too.
    EXPECT_TRUE(textaudit::clippedTexts(root.get()).isEmpty())
        << name << textaudit::describe(textaudit::clippedTexts(root.get())).toStdString();
  };
  start(owner(), true, colomboBranch(), false, 1100);
  go(QStringLiteral("/documents?tab=invoices"));
  shot(QStringLiteral("navigation_shell_owner_wide_light"));
  expectShown(true, "wide light");
  // Kept for the dark run, which has to offer the same entries in the same order.
  const QStringList ownerEntries = entryLabels();
  const QColor lightSidebar = textaudit::backgroundBehind(shell()->sidebar());
  // Lightness runs from 0 to 255, so 128 splits light from dark without fixing a colour. The dark
  // run checks for the other half.
  EXPECT_GT(lightSidebar.lightness(), 128) << lightSidebar.name().toStdString();
  EXPECT_FALSE(selectedLabels().isEmpty());
  resizeTo(420);
  shot(QStringLiteral("navigation_shell_owner_narrow_light"));
  expectShown(false, "narrow light");
  start(owner(), true, colomboBranch(), true, 1100);
  shot(QStringLiteral("navigation_shell_owner_wide_dark"));
  expectShown(true, "wide dark");
  EXPECT_EQ(entryLabels(), ownerEntries) << "the same menu in both themes";
  const QColor darkSidebar = textaudit::backgroundBehind(shell()->sidebar());
  EXPECT_LT(darkSidebar.lightness(), 128) << darkSidebar.name().toStdString();
  resizeTo(420);
  shot(QStringLiteral("navigation_shell_owner_narrow_dark"));
  expectShown(false, "narrow dark");
}

TEST(NavigationBusinessAvatar, TheFallbackLetter) {
  // Without a name a fixed letter is used; with one, the first letter in upper case.
  EXPECT_EQ(NavigationBusinessAvatar::fallbackLetter(QString()), QStringLiteral("K"));
  EXPECT_EQ(NavigationBusinessAvatar::fallbackLetter(QStringLiteral("acme")), QStringLiteral("A"));
  // An address that cannot be loaded leaves the lettered tile.
  NavigationBusinessAvatar avatar(44, QStringLiteral("acme"), QStringLiteral("http://127.0.0.1:9/logo.png"), false);
  // The attempt starts with the construction, so this holds before any event has run.
  EXPECT_TRUE(avatar.triedLoad());
  // A failed load has to end the loading state as well, or the wait would run out.
  ASSERT_TRUE(testui::waitUntil([&] { return !avatar.isLoading(); }, 8000));
  EXPECT_FALSE(avatar.showsLogo());
}

}  // namespace
