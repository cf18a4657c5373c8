// The locations list as the router shows it, against the demo back end.

#include "features/locations/presentation/screens/locations_list_screen.h"

#include "features/locations/presentation/providers/locations_provider.h"
#include "features/locations/presentation/widgets/location_ui.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_card_table_row.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/find_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/toast_card.h"
#include "locations_screen_fixture.h"
#include "session/providers/active_branch_id.h"
#include "support/reply_gate.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

using namespace locationstest;

// Drives the page with mouse and key events and checks both what is shown and what the provider
// holds. The helpers find rows, menu entries and dialog buttons by their visible or accessible
// text, so a changed label breaks them even when the behaviour is the same.
class LocationsListScreenTest : public LocationsScreenTest {
 protected:
  LocationsListScreen* screen() const { return page<LocationsListScreen>(); }
  // True once the page exists, the list is filled and no load is running. A load that ends empty
  // or failed never satisfies it, so the empty and error states are awaited by their texts
  // instead.
  bool listed() {
    return testui::waitUntil([&] {
      return screen() && !container->read(locationsProvider).state().locations.isEmpty() &&
             !container->read(locationsProvider).state().isLoading;
    });
  }
  // Needs an existing page, so call it after listed(). The result is empty in the narrow layout,
  // which shows cards.
  QList<AppCardTableRow*> rows() const { return screen()->findChildren<AppCardTableRow*>(); }
  // Compares the whole label text, not a part of it, and gives nullptr when no row matches, for
  // instance after a filter hid it.
  AppCardTableRow* rowShowing(const QString& name) const {
    for (AppCardTableRow* row : rows()) {
      for (QLabel* l : row->findChildren<QLabel*>()) {
        if (l->text() == name) return row;
      }
    }
    return nullptr;
  }
  // Opens the actions menu of the row showing the name and returns its entries.
  QMenu* openMenu(const QString& name) {
    for (AppCardTableRow* row : rows()) {
      bool match = false;
      for (QLabel* l : row->findChildren<QLabel*>()) match = match || l->text() == name;
      if (!match) continue;
      for (QWidget* w : row->findChildren<QWidget*>()) {
        // The button is found by its accessible name, since it is looked up among plain widgets
        // and not by a type of its own.
        if (w->accessibleName() == QLatin1String("Actions")) {
          QTest::mouseClick(w, Qt::LeftButton);
          settle();
          // The menu is taken from the application's active popup, so it has to be open by now. No
          // popup, or one that is not a QMenu, gives nullptr, which the tests assert against.
          return qobject_cast<QMenu*>(QApplication::activePopupWidget());
        }
      }
    }
    return nullptr;
  }
  static QStringList texts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->text();
    return out;
  }
  // Runs the entry through its action instead of a click at a position, so the menu's layout does
  // not matter.
  void choose(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions()) {
      if (a->text() == text) {
        // Triggering an action from code does not close the popup. It is closed first, so that it
        // is out of the way when the action opens a dialog.
        menu->close();
        a->trigger();
        settle();
        return;
      }
    }
    // FAIL ends this helper but not the calling test, which goes on to its next check.
    FAIL() << "no menu entry " << text.toStdString();
  }
  // Searches the topmost overlay content alone, so a button with the same text on the page is not
  // taken. It gives nullptr while no dialog is up, which lets waitUntil poll it.
  QPushButton* dialogButton(const QString& text) {
    OverlayHost* host = appOverlayHostKey.current();
    if (!host || !host->topContent()) return nullptr;
    for (QPushButton* b : host->topContent()->findChildren<QPushButton*>()) {
      if (b->text() == text) return b;
    }
    return nullptr;
  }
};

TEST_F(LocationsListScreenTest, TableNumbersDownToOneWithCountsOverTheWholeList) {
  start(1280, 860);
  ASSERT_TRUE(listed());
  ASSERT_TRUE(screen()->isWide());
  settle(100);
  const QList<AppCardTableRow*> shown = rows();
  ASSERT_EQ(shown.size(), 3);
  QList<int> numbers;
  for (AppCardTableRow* r : shown) numbers << r->rowNumber();
  // Numbers count down from the number of rows shown: with three rows the first is 3 and the last
  // is 1.
  EXPECT_EQ(numbers, (QList<int>{3, 2, 1}));
  EXPECT_TRUE(shownText(QStringLiteral("3.")) && shownText(QStringLiteral("2.")) && shownText(QStringLiteral("1.")));
  // A QPointer turns null when its widget is deleted, so the later comparison with the remaining
  // row fails if the row was rebuilt instead of reused.
  const QPointer<AppCardTableRow> north = rowShowing(QStringLiteral("North Warehouse"));
  ASSERT_TRUE(north);
  EXPECT_EQ(north->rowNumber(), 2);
  // The branch context made the default branch active; amounts carry the business currency.
  EXPECT_TRUE(testui::waitUntil([&] { return shownText(QStringLiteral("ACTIVE")) != nullptr; }));
  EXPECT_NE(shownText(QStringLiteral("Rs. 24,900.00")), nullptr);  // 24×350 + 4×2200 + 12.5×640 − 3×100
  // The amounts above come to 8,400 + 8,800 + 8,000 − 300 = 24,900. The units add up the same way:
  // 24 + 4 + 12.5 − 3 = 37.5, the negative quantity being taken off.
  EXPECT_NE(shownText(QStringLiteral("37.5 units (5 items)")), nullptr);
  shot(QStringLiteral("locations_list_filled_wide"));

  // A search narrows the rows; the chip counts stay those of the whole list.
  QLineEdit* search = screen()->searchBar()->lineEdit();
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("north"));
  // The query is awaited in the provider state, so the row checks start only after the typed text
  // has arrived there.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(locationsProvider).state().searchQuery == "north"; }));
  settle(50);
  EXPECT_EQ(rows().size(), 1);
  // The row left standing is the same widget, numbered anew.
  EXPECT_EQ(rows().value(0), north.data());
  EXPECT_EQ(north->rowNumber(), 1);
  EXPECT_NE(shownText(QStringLiteral("1.")), nullptr);
  EXPECT_EQ(north->accessibleName(), QStringLiteral("Row 1"));
  bool warehouseChip = false;
  for (AppFilterChip* c : screen()->findChildren<AppFilterChip*>()) {
    if (c->text() == QStringLiteral("Warehouses (1)")) {
      warehouseChip = true;
      // The loop goes on after the click, so it relies on the chips outliving a filter change.
      QTest::mouseClick(c, Qt::LeftButton);
    }
  }
  ASSERT_TRUE(warehouseChip);
  settle(50);
  EXPECT_EQ(container->read(locationsProvider).state().filterType, QStringLiteral("WAREHOUSE"));
  EXPECT_NE(shownText(QStringLiteral("Filtered: \"north\" · Warehouses")), nullptr);
  // This count is the one that shows the search is ignored: one row is left, yet it says 3. The
  // warehouse chip would read 1 either way, as the only warehouse also matches "north".
  EXPECT_NE(shownText(QStringLiteral("All (3)")), nullptr);
  shot(QStringLiteral("locations_list_filtered_wide"));

  // "Central Stores" over a list without one: the filtered empty view; "Clear Filters" clears both.
  for (AppFilterChip* c : screen()->findChildren<AppFilterChip*>()) {
    // Matched by its beginning, so the count in brackets plays no part.
    if (c->text().startsWith(QStringLiteral("Central Stores"))) QTest::mouseClick(c, Qt::LeftButton);
  }
  settle(50);
  ASSERT_TRUE(waitForText(QStringLiteral("No matching locations")));
  // The text may belong to some other widget; the cast gives nullptr unless it is an AppButton
  // that can be clicked.
  auto* clear = qobject_cast<AppButton*>(shownText(QStringLiteral("Clear Filters")));
  ASSERT_NE(clear, nullptr);
  shot(QStringLiteral("locations_list_no_match_wide"));
  QTest::mouseClick(clear, Qt::LeftButton);
  settle(50);
  EXPECT_EQ(container->read(locationsProvider).state().filterType, QStringLiteral("ALL"));
  EXPECT_EQ(container->read(locationsProvider).state().searchQuery, QString());
  EXPECT_EQ(rows().size(), 3);
}

TEST_F(LocationsListScreenTest, MenusFollowTheDefaultAndTheActiveBranch) {
  start(1280, 860);
  ASSERT_TRUE(listed());
  // The entries depend on the active branch, which may be set after the list is in, so it is
  // awaited on its own.
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(activeBranchIdProvider).currentLocationId() == kMain; }));
  settle(50);
  // Asks the page for its entries without opening a menu. The flag chooses the table form, which
  // leaves out "View Details"; an id not in the list gives no entries.
  const auto entries = [&](const QString& id, bool table) {
    QStringList out;
    for (const LocationModel& l : container->read(locationsProvider).state().locations) {
      if (l.id != id) continue;
      for (const auto& [text, value] : screen()->menuEntries(l, table)) out << text;
    }
    return out;
  };
  // The default branch is also the active one: only view and edit.
  EXPECT_EQ(entries(kMain, false), (QStringList{"View Details", "Edit Location"}));
  EXPECT_EQ(entries(kMain, true), (QStringList{"Edit Location"}));
  // The warehouse is neither the default nor the active branch, so the three entries that the main
  // branch lacks appear here.
  EXPECT_EQ(entries(kWarehouse, false),
            (QStringList{"View Details", "Edit Location", "Set as Default", "Switch Active Branch", "Deactivate"}));

  QMenu* menu = openMenu(QStringLiteral("Main Branch"));
  ASSERT_NE(menu, nullptr);
  // The opened menu must agree with the table form of the entries checked above.
  EXPECT_EQ(texts(menu), (QStringList{"Edit Location"}));
  // Closed before the next openMenu, which goes by the active popup and could otherwise pick up
  // this one.
  menu->close();

  // Switching moves the active branch; the notice follows the branch context.
  menu = openMenu(QStringLiteral("Kandy Workshop"));
  ASSERT_NE(menu, nullptr);
  choose(menu, QStringLiteral("Switch Active Branch"));
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.shown.empty(); }));
  EXPECT_EQ(snacks.shown.back().text, QStringLiteral("Switched active branch to Kandy Workshop"));
  // By the time the notice is shown the branch id has already moved, so no further wait is needed.
  EXPECT_EQ(container->read(activeBranchIdProvider).currentLocationId(), kWorkshop);
}

TEST_F(LocationsListScreenTest, DeactivateAsksThenDeletesAndReloadsARefusalShowsRed) {
  start(1280, 860);
  ASSERT_TRUE(listed());
  settle(50);
  // Dismissed: nothing is sent.
  QMenu* menu = openMenu(QStringLiteral("Kandy Workshop"));
  ASSERT_NE(menu, nullptr);
  choose(menu, QStringLiteral("Deactivate"));
  ASSERT_TRUE(testui::waitUntil([&] { return dialogButton(QStringLiteral("Cancel")) != nullptr; }));
  shot(QStringLiteral("locations_list_deactivate_dialog"));
  QTest::mouseClick(dialogButton(QStringLiteral("Cancel")), Qt::LeftButton);
  // Gives a request sent by mistake time to go out before the count is taken.
  settle(100);
  EXPECT_EQ(backend.count("DELETE", "/api/v1/locations/" + kWorkshop.toStdString()), 0);

  // Drops what was recorded so far, so that the DELETE below can be expected at the front of the
  // list.
  backend.clearRequests();
  menu = openMenu(QStringLiteral("Kandy Workshop"));
  ASSERT_NE(menu, nullptr);
  choose(menu, QStringLiteral("Deactivate"));
  ASSERT_TRUE(testui::waitUntil([&] { return dialogButton(QStringLiteral("Deactivate")) != nullptr; }));
  QTest::mouseClick(dialogButton(QStringLiteral("Deactivate")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.shown.empty(); }));
  EXPECT_EQ(snacks.shown.back().text, QStringLiteral("Kandy Workshop deactivated."));
  const auto requests = backend.requests();
  std::vector<std::string> order;
  for (const RecordedRequest& r : requests) {
    // Keeps deletions and list requests and passes over whatever else the application asks for
    // meanwhile. The query is joined with "?", which stays at the end when there is none.
    if (r.method == "DELETE" || r.path == "/api/v1/locations") order.push_back(r.method + " " + r.path + "?" + r.query);
  }
  // At least two, as further list requests may follow; the order of the first two is what counts:
  // delete, then reload.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], "DELETE /api/v1/locations/" + kWorkshop.toStdString() + "?");
  EXPECT_EQ(order[1], "GET /api/v1/locations?includeValuation=true");

  // The warehouse holds stock: the back end refuses, the text shows on red.
  snacks.clear();
  menu = openMenu(QStringLiteral("North Warehouse"));
  ASSERT_NE(menu, nullptr);
  choose(menu, QStringLiteral("Deactivate"));
  ASSERT_TRUE(testui::waitUntil([&] { return dialogButton(QStringLiteral("Deactivate")) != nullptr; }));
  QTest::mouseClick(dialogButton(QStringLiteral("Deactivate")), Qt::LeftButton);
  // The notices were cleared above; otherwise the one from the first deactivation would end this
  // wait at once.
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.shown.empty(); }));
  EXPECT_EQ(snacks.shown.back().text, QStringLiteral("Locations holding existing inventory cannot be deactivated"));
  // The colour tells a refusal from a success, since both arrive as the same kind of notice.
  EXPECT_EQ(snacks.shown.back().background, QColor(0xF4, 0x43, 0x36));
}

TEST_F(LocationsListScreenTest, AChangeWhoseReloadFailedIsDoneWithAWarning) {
  start(1280, 860);
  ASSERT_TRUE(listed());
  settle(50);
  // From now on the list cannot be fetched: the default change itself succeeds.
  backend.on("GET", "/api/v1/locations", [](const RecordedRequest&) {
    return ScriptedResponse::message(503, QStringLiteral("List service down"));
  });
  QMenu* menu = openMenu(QStringLiteral("North Warehouse"));
  ASSERT_NE(menu, nullptr);
  choose(menu, QStringLiteral("Set as Default"));
  ASSERT_TRUE(testui::waitUntil([&] { return !snacks.shown.empty(); }));
  EXPECT_EQ(snacks.shown.back().text, QStringLiteral("North Warehouse is now the default location."));
  // The failed reload is reported in a toast, apart from the notice that confirms the change, so
  // both messages are checked.
  ASSERT_TRUE(testui::waitUntil([&] { return AppToast::current() != nullptr; }));
  EXPECT_TRUE(AppToast::current()->message().contains(QStringLiteral("List service down")));
}

TEST_F(LocationsListScreenTest, LoadingEmptyErrorAndNarrowDarkStates) {
  // Loading (the reply held while it is looked at), then empty.
  const std::shared_ptr<ReplyGate> slow = ReplyGate::make();
  // Scripted before start, because the list is requested as soon as the page comes up.
  backend.on("GET", "/api/v1/locations", [slow](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{});
    r.gate = slow;
    return r;
  });
  start(1280, 860);
  ASSERT_NE(screen(), nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return container->read(locationsProvider).state().isLoading; }));
  const QList<ProgressRing*> rings = WidgetLookup::findAll<ProgressRing>(screen());
  // Asks for a visible ring, since one may exist in the page while hidden.
  EXPECT_TRUE(std::any_of(rings.begin(), rings.end(), [](const ProgressRing* r) { return r->isVisible(); }));
  shot(QStringLiteral("locations_list_loading"));
  slow->open();
  ASSERT_TRUE(waitForText(QStringLiteral("No locations found")));
  EXPECT_NE(shownText(QStringLiteral("Add First Location")), nullptr);
  shot(QStringLiteral("locations_list_empty"));

  // An error with nothing held: its text and "Try Again", which loads again.
  backend.on("GET", "/api/v1/locations", [](const RecordedRequest&) {
    return ScriptedResponse::message(500, QStringLiteral("Locations are unavailable"));
  });
  start(1280, 860);
  ASSERT_TRUE(waitForText(QStringLiteral("Locations are unavailable")));
  auto* retry = qobject_cast<AppButton*>(shownText(QStringLiteral("Try Again")));
  ASSERT_NE(retry, nullptr);
  shot(QStringLiteral("locations_list_error"));
  // The working routes are put back before the click, so the retry gets the demo list in place of
  // the error.
  installLocationRoutes(backend, demo);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(listed());

  // Narrow and dark: cards.
  start(420, 860, true);
  ASSERT_TRUE(listed());
  settle(100);
  EXPECT_FALSE(screen()->isWide());
  // No table rows exist in this layout, so the name below must come from a card.
  EXPECT_TRUE(rows().isEmpty());
  EXPECT_NE(shownText(QStringLiteral("Main Branch")), nullptr);
  shot(QStringLiteral("locations_list_cards_dark"));
  // The dark page shows through the chip strip and below the last card.
  const QImage picture = root->grab().toImage();
  const QColor page = AppTheme::darkTheme(root.get()).scaffoldBackground;
  // Two points four pixels above the bottom edge, one near the left side and one in the middle,
  // where the last card no longer reaches.
  for (const QPoint at : {QPoint(2, picture.height() - 4), QPoint(picture.width() / 2, picture.height() - 4)}) {
    EXPECT_EQ(picture.pixelColor(at).name(), page.name()) << at.x() << "," << at.y();
  }
  QWidget* chips = screen()->findChild<AppFilterChip*>()->parentWidget();
  // The point lies two pixels in from the strip's top right corner. It is turned into root
  // coordinates because the picture was taken of the root widget.
  const QPoint beside = chips->mapTo(root.get(), QPoint(chips->width() - 2, 2));
  // name() compares red, green and blue and leaves out the alpha part.
  EXPECT_EQ(picture.pixelColor(beside).name(), page.name());
}

}  // namespace
