/*
 * Runs the branch selector sheet, the branch filter chip and the location type badge as real
 * widgets and checks what they show, where focus goes and what a click changes. The sheet and chip
 * tests share a fixture that builds a provider container with overridden branch, sign-in and gate
 * providers, then a window with an overlay host. A test chooses a starting state, opens the sheet
 * or builds a chip, sends input, and reads the outcome from the widgets, the branch context and
 * the recorded snack bars. Fixture pointers hold only until the next start(), which replaces both
 * window and container.
 */
#include "features/auth/presentation/providers/auth_provider.h"

#include "core/providers/detached_task.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "core/utils/global_keys.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/overlay_host.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"
#include "session/widgets/branch_filter_chip.h"
#include "session/widgets/branch_selector_bottom_sheet.h"
#include "session/widgets/location_type_badge.h"
#include "support/notice_recorder.h"
#include "support/router_window.h"
#include "support/test_auth.h"
#include "support/widget_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The branch context with a state a test sets.
class TestBranch : public BranchContextNotifier {
 public:
  using BranchContextNotifier::BranchContextNotifier;
  // Replaces the whole state at once, so anything not given in the new state is lost rather than
  // kept from the old one.
  void set(BranchContextState state) { setState(std::move(state)); }
};

// The session with a fixed user.
using RecordingSnackBars = testui::SnackBarRecorder;

// The defaults describe a plain retail branch without an address that is not the default one, so a
// call names only what differs.
LocationModel branch(const char* id, const char* name, const char* address = "", bool isDefault = false,
                     const char* type = "RETAIL_BRANCH", bool workshop = false) {
  LocationModel l;
  l.id = QString::fromLatin1(id);
  l.name = QString::fromLatin1(name);
  l.address = QString::fromLatin1(address);
  l.isDefault = isDefault;
  l.type = QString::fromLatin1(type);
  l.isWorkshop = workshop;
  return l;
}

// Gives the first n of four fixed branches; mid() stops at the end of the list, so a larger n
// still gives four. The data matters to the search test: "Galle" is the name of l3 and also part
// of the address of l1.
QList<LocationModel> branches(int n) {
  const QList<LocationModel> all = {
      branch("l1", "Colombo", "12 Galle Road, Colombo 03", true),
      branch("l2", "Kandy", "5 Temple Street, Kandy", false, "WAREHOUSE"),
      branch("l3", "Galle", "", false, "CENTRAL_STORE", true),
      branch("l4", "Jaffna", "Hospital Road, Jaffna"),
  };
  return all.mid(0, n);
}

// The arguments are independent and nothing is checked: current may name a branch outside the
// first count, and locked does not follow from a count of one. A test must pass a combination that
// makes sense. Loading is always off, so the widgets see a finished state.
BranchContextState stateWith(int count, std::optional<QString> current = QStringLiteral("l1"), bool locked = false,
                             bool multi = true, bool allView = false) {
  BranchContextState s;
  s.availableBranches = branches(count);
  s.currentLocationId = current;
  s.isBranchLocked = locked;
  s.isMultiBranchEnabled = multi;
  s.isMultiBranchView = allView;
  s.isLoading = false;
  return s;
}

// The role is passed on as plain text, so it has to be spelled exactly as the session code expects
// it.
AuthState signedInAs(const char* role) {
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QString::fromLatin1(role);
  return AuthState{.user = user, .status = AuthStatus::authenticated};
}

// The sheet's widgets work with the container they were opened on, so the window is destroyed
// before the container, both in start() and in TearDown().
class BranchWidgetsTest : public ::testing::Test {
 protected:
  // May be called several times in one test, each time with a fresh window and container. Sheet
  // pointers from before are dead afterwards, while the recorded snack bars stay.
  void start(BranchContextState state, const char* role = "business_owner", bool multiGate = true, bool dark = false) {
    // The old window goes first, because the assignment below destroys the container its widgets
    // still refer to.
    sheetRoot.reset();
    // The factories can run after start() has returned, so they hold a copy of the state. The role
    // is only a copied pointer, so its text must live as long as the container, as string literals
    // do.
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        branchContextProvider.overrideWith([state](Ref& ref) { return std::make_shared<TestBranch>(ref, state); }),
        authProvider.overrideWith([role](Ref& ref) { return std::make_shared<TestAuth>(ref, signedInAs(role)); }),
        isMultiBranchEnabledProvider.overrideWithValue(std::make_shared<bool>(multiGate)),
    });
    sheetRoot = std::make_unique<QWidget>();
    sheetRoot->resize(640, 720);
    testui::applyTheme(sheetRoot.get(), dark);
    // Nothing here deletes the host: it belongs to the window passed as its parent, and the raw
    // pointer is stale once sheetRoot is reset.
    host = new OverlayHost(sheetRoot.get());
    sheetRoot->show();
    scaffoldMessengerKey.attach(&snackBars);
  }
  // The messenger lets go of the recorder before anything is torn down, and events still queued
  // are run here instead of leaking into the next test.
  void TearDown() override {
    scaffoldMessengerKey.detach(&snackBars);
    sheetRoot.reset();
    container.reset();
    QApplication::processEvents();
  }
  // The unchecked cast holds only because start() overrides the provider with a TestBranch.
  TestBranch& branchContext() { return static_cast<TestBranch&>(container->read(branchContextProvider)); }

  // Starts the sheet's task without waiting for it and takes the content on top of the host
  // straight away. This relies on show() placing the sheet before it first suspends; otherwise the
  // result is null or some other content behind an unchecked cast.
  BranchSelectorBottomSheet* open() {
    runDetached(BranchSelectorBottomSheet::show(sheetRoot.get(), *container), "test");
    return static_cast<BranchSelectorBottomSheet*>(host->topContent());
  }
  static QStringList rowNames(BranchSelectorBottomSheet* sheet) {
    QStringList out;
    for (QWidget* row : sheet->branchRows()) out << static_cast<QAbstractButton*>(row)->text();
    return out;
  }
  // Reads the accessible description, so the tests check the mark as assistive tools receive it
  // and do not depend on colours.
  static bool marked(QWidget* card) { return card->accessibleDescription() == QStringLiteral("Current branch"); }

  // Declared before sheetRoot so that, with members destroyed in reverse order, the window would
  // still go first.
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> sheetRoot;
  OverlayHost* host = nullptr;
  RecordingSnackBars snackBars;
};

TEST_F(BranchWidgetsTest, TheSearchFieldComesWithTheFourthBranchAndFilters) {
  start(stateWith(3));
  BranchSelectorBottomSheet* sheet = open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->searchField()->isVisible());
  EXPECT_EQ(rowNames(sheet), (QStringList{"Colombo", "Kandy", "Galle"}));
  OverlayHost::dismiss(sheet);

  // The fourth branch is the threshold: three leave the field hidden, four show it. The sheet has
  // to be fetched again because this call destroys the window that held the first one.
  start(stateWith(4));
  sheet = open();
  EXPECT_TRUE(sheet->searchField()->isVisible());
  EXPECT_EQ(sheet->searchField()->placeholderText(), QStringLiteral("Search branch by name or address..."));
  struct Case {
    const char* query;
    QStringList rows;
  };
  // Blanks alone trim to an empty query and keep all four rows. "TEMPLE" finds Kandy through "5
  // Temple Street" whatever the case, " galle " finds Colombo through "12 Galle Road" and Galle by
  // name, and "zzz" finds nothing, which brings up the empty text.
  for (const Case& c : {Case{"   ", {"Colombo", "Kandy", "Galle", "Jaffna"}}, Case{"TEMPLE", {"Kandy"}},
                        Case{" galle ", {"Colombo", "Galle"}}, Case{"zzz", {}}}) {
    SCOPED_TRACE(c.query);
    sheet->searchField()->setText(QString::fromLatin1(c.query));
    EXPECT_EQ(rowNames(sheet), c.rows);
    EXPECT_EQ(sheet->emptyText()->isVisible(), c.rows.isEmpty());
  }
  EXPECT_EQ(sheet->emptyText()->text(), QStringLiteral("No matching locations found."));
}

TEST_F(BranchWidgetsTest, TheKeysWalkTheCardsUnderTheSearchAndReturnSwitches) {
  start(stateWith(4));
  sheetRoot->activateWindow();
  // Without an active window QApplication::focusWidget() is null, and the key presses below would
  // have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheetRoot.get()));
  BranchSelectorBottomSheet* sheet = open();
  ASSERT_NE(sheet, nullptr);
  sheet->searchField()->setFocus();
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->searchField()->hasFocus(); }));
  QTest::keyClicks(sheet->searchField(), QStringLiteral("galle"));
  ASSERT_EQ(rowNames(sheet), (QStringList{"Colombo", "Galle"}));
  // A widget that is not visible yet cannot take the focus at once, so the filtered cards must be
  // on screen before the arrow keys are tried.
  ASSERT_TRUE(testui::waitUntil([&] { return sheet->branchRows()[1]->isVisible(); }));
  // Sends the key to whichever widget has the focus now and returns the one that has it
  // afterwards, so each press continues from the last.
  const auto press = [](Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
    return QApplication::focusWidget();
  };
  EXPECT_EQ(press(Qt::Key_Down), sheet->branchRows()[0]);
  EXPECT_EQ(press(Qt::Key_Down), sheet->branchRows()[1]);
  EXPECT_EQ(press(Qt::Key_Down), sheet->branchRows()[1]) << "the last card keeps the focus";
  EXPECT_EQ(press(Qt::Key_Up), sheet->branchRows()[0]);
  EXPECT_EQ(press(Qt::Key_Up), sheet->searchField());
  // Up from the search field jumps to the last card, although Down on the last card does not wrap
  // back.
  EXPECT_EQ(press(Qt::Key_Up), sheet->branchRows()[1]);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sheet->branchRows()[1]->parentWidget());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Branches"));
  press(Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  // Index 1 counts filtered rows: with "galle" typed it is Galle, l3, and not Kandy, l2.
  EXPECT_EQ(branchContext().state().currentLocationId, QStringLiteral("l3"));
}

TEST_F(BranchWidgetsTest, WhatTheSheetOffersFollowsTheBranchContext) {
  // A locked employee: the role line, no all-branches option, rows that do not react.
  start(stateWith(1, QStringLiteral("l1"), true), "employee");
  BranchSelectorBottomSheet* sheet = open();
  EXPECT_EQ(sheet->subtitle()->text(), QStringLiteral("Your role is assigned to this branch"));
  EXPECT_EQ(sheet->allBranchesOption(), nullptr);
  QTest::mouseClick(sheet->branchRows()[0], Qt::LeftButton);
  // Gives a wrongly started switch the chance to close the sheet or report itself before the
  // checks.
  QApplication::processEvents();
  EXPECT_EQ(host->count(), 1);
  EXPECT_TRUE(snackBars.shown.empty());
  OverlayHost::dismiss(sheet);

  // Multi-branch flag off: no all-branches option even for an owner.
  start(stateWith(2, QStringLiteral("l1"), false, false));
  sheet = open();
  EXPECT_EQ(sheet->subtitle()->text(), QStringLiteral("Select your active branch workspace"));
  EXPECT_EQ(sheet->allBranchesOption(), nullptr);
  EXPECT_TRUE(marked(sheet->branchRows()[0]));
  EXPECT_FALSE(marked(sheet->branchRows()[1]));
  OverlayHost::dismiss(sheet);

  // In the all-branches view only that option is marked.
  start(stateWith(3, std::nullopt, false, true, true));
  sheet = open();
  ASSERT_NE(sheet->allBranchesOption(), nullptr);
  EXPECT_EQ(sheet->allBranchesOption()->accessibleName(), QStringLiteral("All Branches"));
  for (QWidget* row : sheet->branchRows()) EXPECT_FALSE(marked(row));
}

TEST_F(BranchWidgetsTest, ASwitchThatHappenedClosesAndIsReported) {
  start(stateWith(3));
  BranchSelectorBottomSheet* sheet = open();
  // The current branch too.
  QTest::mouseClick(sheet->branchRows()[0], Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  ASSERT_EQ(snackBars.shown.size(), 1u);
  EXPECT_EQ(snackBars.shown[0].text, QStringLiteral("Switched to Colombo"));
  EXPECT_EQ(snackBars.shown[0].durationMs, 2000);
  EXPECT_TRUE(snackBars.shown[0].floating);

  sheet = open();
  QTest::mouseClick(sheet->branchRows()[1], Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  EXPECT_EQ(branchContext().state().currentLocationId, QStringLiteral("l2"));
  // The recorder keeps earlier entries, so the newest one is at the back.
  EXPECT_EQ(snackBars.shown.back().text, QStringLiteral("Switched to Kandy"));

  sheet = open();
  QTest::mouseClick(sheet->allBranchesOption(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  EXPECT_TRUE(branchContext().state().isMultiBranchView);
  EXPECT_EQ(snackBars.shown.back().text, QStringLiteral("Switched to All Branches (Aggregate View)"));
}

TEST_F(BranchWidgetsTest, ARefusedSwitchIsNotReported) {
  // An employee with two branches is not locked and sees the all-branches option,
  // but the branch context refuses that view for employees.
  start(stateWith(2), "employee");
  BranchSelectorBottomSheet* sheet = open();
  ASSERT_NE(sheet->allBranchesOption(), nullptr);
  QTest::mouseClick(sheet->allBranchesOption(), Qt::LeftButton);
  // There is no event to wait for when nothing should happen, so the loop runs for a fixed time in
  // which a wrong close or report would show up.
  QTest::qWait(50);
  EXPECT_FALSE(branchContext().state().isMultiBranchView);
  EXPECT_EQ(host->count(), 1) << "the sheet stays open";
  EXPECT_TRUE(snackBars.shown.empty()) << "nothing is reported";
  // A branch switch still works from there.
  QTest::mouseClick(static_cast<BranchSelectorBottomSheet*>(host->topContent())->branchRows()[1], Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 0; }));
  // Exactly one entry: the branch switch added it and the refused attempt added none.
  EXPECT_EQ(snackBars.shown.size(), 1u);
}

TEST_F(BranchWidgetsTest, ManageBranchesClosesTheSheetAndOpensTheLocations) {
  start(stateWith(2));
  RouterConfig config;
  config.initialLocation = QStringLiteral("/");
  for (const char* path : {"/", "/locations"}) {
    // The page builder can run after the loop has ended, so it copies the path pointer; the
    // literal behind it lives for the whole program.
    config.routes.emplace_back(AppRoute(QString::fromLatin1(path),
                                        [path](const PageContext&) { return new QLabel(QString::fromLatin1(path)); }));
  }
  AppRouter router(std::move(config));
  testui::routerView(router, *container, sheetRoot.get());
  QApplication::processEvents();
  // Shown from the page inside the router, where open() would start from the bare window.
  runDetached(BranchSelectorBottomSheet::show(router.currentPage(), *container), "test");
  auto* sheet = static_cast<BranchSelectorBottomSheet*>(host->topContent());
  ASSERT_NE(sheet, nullptr);
  QTest::mouseClick(sheet->manageButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router.location() == QStringLiteral("/locations"); }));
  EXPECT_EQ(host->count(), 0);
  // The locations page is put on top of the start page and does not replace it.
  EXPECT_EQ(router.rootLocations(), (QStringList{"/", "/locations"}));
  // The router is local and dies at the end of this body, before TearDown() runs, so the window
  // holding its view must go now.
  sheetRoot.reset();
}

TEST_F(BranchWidgetsTest, TheKeyboardGoesThroughTheSheetInReadingOrder) {
  start(stateWith(4));
  sheetRoot->activateWindow();
  BranchSelectorBottomSheet* sheet = open();
  branchContext().set(stateWith(4, QStringLiteral("l2")));  // rebuilt rows keep their place
  QApplication::processEvents();
  // The sheet opens on its first field; Tab then goes round in reading order.
  QWidget* focus = sheetRoot->focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus, sheet->searchField());
  // Taken after the state change above, since rows fetched earlier may have been replaced by the
  // rebuild.
  QList<QWidget*> expected = sheet->branchRows();
  expected.append(sheet->manageButton());
  for (QWidget* next : expected) {
    // Asks the window and not QApplication, because a window remembers its focus widget even while
    // it is inactive.
    QTest::keyClick(sheetRoot->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(sheetRoot->focusWidget(), next) << next->accessibleName().toStdString();
  }
  QTest::keyClick(sheetRoot->focusWidget(), Qt::Key_Tab);
  ASSERT_NE(sheetRoot->focusWidget(), nullptr);
  EXPECT_EQ(sheetRoot->focusWidget()->accessibleName(), QStringLiteral("Close"));
  for (QWidget* next : QList<QWidget*>{sheet->allBranchesOption(), sheet->searchField()}) {
    QTest::keyClick(sheetRoot->focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(sheetRoot->focusWidget(), next) << next->accessibleName().toStdString();
  }
}

TEST_F(BranchWidgetsTest, SheetScreenshots) {
  for (const bool dark : {false, true}) {
    start(stateWith(4), "business_owner", true, dark);
    BranchSelectorBottomSheet* sheet = open();
    QApplication::processEvents();
    // The panel may take at most 82% of the window: 720 * 0.82 is 590.4, cut to 590 pixels.
    EXPECT_LE(host->topPanel()->height(), static_cast<int>(sheetRoot->height() * 0.82));
    testui::saveScreenshot(sheetRoot.get(),
                           dark ? QStringLiteral("branch_switcher_dark") : QStringLiteral("branch_switcher_light"));
    OverlayHost::dismiss(sheet);
  }
}

TEST_F(BranchWidgetsTest, TheChipPicksABranchForTheListOnly) {
  start(stateWith(3, QStringLiteral("l2")));
  QList<std::optional<QString>> chosen;
  QWidget bar;
  bar.resize(400, 60);
  AppTheme::apply(&bar, AppTheme::lightTheme(&bar));
  auto* row = new QHBoxLayout(&bar);
  auto* chip = new BranchFilterChip(
      *container, std::nullopt, [&](std::optional<QString> id) { chosen.append(id); }, false, &bar);
  row->addWidget(chip);
  row->addStretch(1);
  bar.show();
  QApplication::processEvents();
  ASSERT_TRUE(chip->isVisible());
  // "All Branches" comes first at index 0, so three branches make four entries and branch n sits
  // at index n; index 2 is Kandy, the active l2.
  ASSERT_EQ(chip->count(), 4);
  EXPECT_EQ(chip->currentText(), QStringLiteral("All Branches"));
  // No list choice yet: the active branch's dot is the primary one.
  EXPECT_EQ(chip->dotColor(0), QColor(0x7C, 0x3A, 0xED));
  EXPECT_EQ(chip->dotColor(2), Tokens::light().brand);
  EXPECT_NE(chip->dotColor(1), Tokens::light().brand);
  testui::saveScreenshot(&bar, QStringLiteral("branch_chip_all_light"));

  // Emitting the signal directly stands for a user's pick of Galle. It does not move the selection
  // itself, so the test hands the chosen id back to the chip below, as the owner of a list would.
  chip->activated(3);
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0], QStringLiteral("l3"));
  chip->setSelectedLocationId(QStringLiteral("l3"));
  EXPECT_EQ(chip->currentText(), QStringLiteral("Galle"));
  // A choice made for the list takes the brand dot from the active branch: it moves from index 2
  // to index 3.
  EXPECT_EQ(chip->dotColor(3), Tokens::light().brand);
  EXPECT_NE(chip->dotColor(2), Tokens::light().brand);
  chip->activated(0);
  EXPECT_EQ(chosen[1], std::nullopt) << "\"All Branches\" is none";
  EXPECT_EQ(branchContext().state().currentLocationId, QStringLiteral("l2")) << "the active branch stays";

  // One branch, or multi-branch use off: no chip and no space.
  branchContext().set(stateWith(1));
  EXPECT_FALSE(chip->isVisible());
  // Only the flag in the state is off here; the gate provider was overridden with true in start().
  branchContext().set(stateWith(3, QStringLiteral("l1"), false, false));
  EXPECT_TRUE(chip->isVisible()) << "the gate alone is enough";

  {
    start(stateWith(3, QStringLiteral("l2")), "business_owner", false, true);
    QWidget dark;
    dark.resize(400, 60);
    AppTheme::apply(&dark, AppTheme::darkTheme(&dark));
    auto* darkRow = new QHBoxLayout(&dark);
    darkRow->addWidget(new BranchFilterChip(*container, QStringLiteral("l2"), {}, true, &dark));
    darkRow->addStretch(1);
    dark.show();
    QApplication::processEvents();
    testui::saveScreenshot(&dark, QStringLiteral("branch_chip_branch_dark"));
    // start() turned the gate off above, and this turns off the state's flag too, so neither is
    // left to keep the chip visible.
    branchContext().set(stateWith(3, QStringLiteral("l2"), false, false));
    EXPECT_FALSE(WidgetLookup::find<BranchFilterChip>(&dark)->isVisible()) << "both flags off";
  }
}

// The type is matched whatever its case, and an unknown one such as "KIOSK" falls back to the
// retail branch label.
TEST(LocationTypeBadge, NamesTheTypeInUpperCase) {
  EXPECT_EQ(LocationTypeBadge::lookOf(QStringLiteral("central_store"), false).label, QStringLiteral("Central Store"));
  EXPECT_EQ(LocationTypeBadge::lookOf(QStringLiteral("WAREHOUSE"), false).label, QStringLiteral("Warehouse"));
  EXPECT_EQ(LocationTypeBadge::lookOf(QStringLiteral("KIOSK"), false).label, QStringLiteral("Retail Branch"));
  EXPECT_EQ(LocationTypeBadge::lookOf(QStringLiteral("WAREHOUSE"), false).background, QColor(0xFE, 0xF3, 0xC7));
  EXPECT_EQ(LocationTypeBadge::lookOf(QStringLiteral("RETAIL_BRANCH"), true).foreground, QColor(0x6E, 0xE7, 0xB7));
}

}  // namespace
