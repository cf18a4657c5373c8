// The transfers list against the demo back end: rows, filters, the pending
// button, paging, the access rule and the "Receive" chip's right.

#include "features/stock_transfers/presentation/screens/transfer_list_screen.h"

#include "features/stock_transfers/presentation/widgets/transfer_filter_bar.h"
#include "features/stock_transfers/presentation/widgets/transfer_list_model.h"

#include "core/widgets/app_card_table.h"
#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_floating_button.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/busy_icon_button.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"
#include "transfer_screens_fixture.h"

#include <QMenu>
#include <QScrollBar>

namespace {

using namespace transfertest;

// Checks the list screen from three sides: the rows in its model, the provider's state and the
// requests the demo back end recorded. A test picks a session, opens a route with start(), waits
// on listed() and only then reads numbers() or calls clickRow(), because lists arrive
// asynchronously. The helpers look the screen up anew on each call, so they follow a later start()
// and keep no pointer to an earlier screen.
class TransferListScreenTest : public TransferScreensTest {
 protected:
  TransferListScreen* screen() const { return page<TransferListScreen>(); }
  // Waits until the provider has stopped loading and the model holds as many transfers as the
  // state, so rows are not read in the middle of a request. An empty filtered result does not
  // satisfy it, since the body is then "filtered" and not "list".
  bool listed() {
    return testui::waitUntil([&] {
      const StockTransferListState& state = container->read(stockTransferListProvider).state();
      return screen() && screen()->shownBody() == QLatin1String("list") && !state.isLoading() &&
             screen()->listModel()->transferCount() == state.transfers.size();
    });
  }
  // Counts with transferCount() and not rowCount(), because the model can carry an extra paging
  // row that is no transfer. The screen must already exist: nothing here checks for null.
  QStringList numbers() const {
    QStringList out;
    for (int i = 0; i < screen()->listModel()->transferCount(); ++i)
      out << screen()->listModel()->transferAt(i).transferNumber;
    return out;
  }
  // A click on the row, on its chip when asked.
  void clickRow(int row, bool onChip = false) {
    QListView* view = screen()->listView();
    const QModelIndex index = screen()->listModel()->index(row);
    const QRect rect = view->visualRect(index);
    // The chip has no widget of its own to click, so the delegate works out its place from the
    // row's rectangle. That rectangle is in viewport coordinates, which is why the click goes to
    // the viewport.
    const QPoint at = onChip ? screen()->rowDelegate()->receiveChip(rect, index).center() : rect.center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    settle();
  }
};

// The demo owner's list: newest first, every badge, the counts, the pending
// button and the chips; wide and narrow, light and dark.
TEST_F(TransferListScreenTest, TheOwnersListWithEveryBadgeInBothForms) {
  start(QStringLiteral("/stock-transfers"));
  ASSERT_TRUE(listed());
  EXPECT_EQ(lists().front().query, "page=1&limit=20");
  EXPECT_EQ(numbers(), QStringList({"TRF-0006", "TRF-0005", "TRF-0004", "TRF-0003", "TRF-0002", "TRF-0001"}));
  // The button is waited for apart from listed(), which looks at the list's state alone; the
  // pending transfers come from a request of their own.
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->pendingButton() && screen()->pendingButton()->isVisible(); }));
  EXPECT_EQ(screen()->pendingButton()->toolTip(), "Pending Incoming Transfers (2)");
  const QModelIndex first = screen()->listModel()->index(0);
  // Row numbers count down from the number of transfers loaded: with six rows the first one shows
  // 6.
  EXPECT_EQ(first.data(TransferListModel::RowNumberRole).toInt(), 6);
  // The flag picks the short wording: false gives "units", true gives "u".
  EXPECT_EQ(TransferRowTexts::countText(screen()->listModel()->transferAt(1), false), "1 item (2 units)");
  EXPECT_EQ(TransferRowTexts::countText(screen()->listModel()->transferAt(2), true), "2 items (8 u)");
  // "Receive" on the dispatched and in-transit rows only (the owner may receive all).
  for (int row = 0; row < 6; ++row) {
    const bool dispatched = screen()->listModel()->transferAt(row).isDispatched();
    EXPECT_EQ(screen()->listModel()->isReceivable(row), dispatched) << row;
  }
  EXPECT_TRUE(screen()->tableHeader()->isVisible());
  shot(QStringLiteral("transfer_list_wide_light"));

  // The pending button shows what is on its way; the "In Transit" chip lights.
  QTest::mouseClick(screen()->pendingButton(), Qt::LeftButton);
  // Wait for the new query first. Right after the click listed() could still be true for the old
  // six rows.
  ASSERT_TRUE(testui::waitUntil([&] { return lists().back().query == "page=1&limit=20&status=DISPATCHED"; }));
  ASSERT_TRUE(listed());
  EXPECT_TRUE(screen()->filterBar()->statusChips()[1]->isSelected());
  EXPECT_EQ(numbers(), QStringList({"TRF-0004"}));
  // Chip 0 drops the status filter again, which brings all six transfers back.
  QTest::mouseClick(screen()->filterBar()->statusChips()[0], Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().size() == 6; }));

  // At 500 px the list takes its narrow form, without the table header; the 1440 px run below
  // takes the wide one.
  start(QStringLiteral("/stock-transfers"), 500, 900, true);
  ASSERT_TRUE(listed());
  EXPECT_FALSE(screen()->tableHeader()->isVisible());
  EXPECT_EQ(numbers().size(), 6) << "the list kept for the run shows at once";
  shot(QStringLiteral("transfer_list_narrow_dark"));
  start(QStringLiteral("/stock-transfers"), 1440, 900, true);
  ASSERT_TRUE(listed());
  shot(QStringLiteral("transfer_list_wide_dark"));
  start(QStringLiteral("/stock-transfers"), 500, 900);
  ASSERT_TRUE(listed());
  shot(QStringLiteral("transfer_list_narrow_light"));
  // A row opens the transfer with the record handed over.
  clickRow(2);
  // Row 2 of the newest-first list is TRF-0004, hence the id t4 in the path.
  EXPECT_EQ(router->location(), "/stock-transfers/t4");
}

// The branch drop-down, a search sent trimmed, an empty filtered result with
// "Clear Filters" (the three filters reset, the list of everything back).
TEST_F(TransferListScreenTest, BranchSearchAndClearFilters) {
  start(QStringLiteral("/stock-transfers"));
  ASSERT_TRUE(listed());
  AppDropdownFilterChip<QString>* branch = screen()->filterBar()->branchChip();
  EXPECT_EQ(screen()->filterBar()->branchText(), "All Locations");
  QTest::mouseClick(branch, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return branch->menu() && branch->menu()->isVisible(); }));
  QStringList entries;
  for (QAction* a : branch->menu()->actions()) entries << a->text();
  EXPECT_EQ(entries, QStringList({"All Locations", "Main Branch", "North Warehouse", "Kandy Workshop"}));
  // Entry 0 is "All Locations", so index 3 is Kandy Workshop.
  branch->menu()->actions()[3]->trigger();
  ASSERT_TRUE(testui::waitUntil([&] { return lists().back().params.count("locationId") == 1; }));
  ASSERT_TRUE(listed());
  EXPECT_EQ(lists().back().params.at("locationId"), kKandy.toStdString());
  EXPECT_EQ(numbers(), QStringList({"TRF-0006", "TRF-0002"}));
  EXPECT_EQ(screen()->filterBar()->branchText(), "Kandy Workshop");

  QLineEdit* field = screen()->searchBar()->lineEdit();
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral(" zzz "));
  ASSERT_TRUE(testui::waitUntil([&] { return lists().back().params.count("search") == 1; }, 4000));
  EXPECT_EQ(lists().back().params.at("search"), "zzz");
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->shownBody() == QLatin1String("filtered"); }));
  EXPECT_EQ(screen()->emptyText(), "Try clearing your filters or changing your search term.");
  shot(QStringLiteral("transfer_list_filtered_empty"));
  const std::size_t before = lists().size();
  QTest::mouseClick(screen()->clearFiltersButton(), Qt::LeftButton);
  // Six rows alone are not enough to wait for: clearing leads to at least two more list requests,
  // and the query checked below must be that of the last one.
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().size() == 6 && lists().size() >= before + 2; }, 4000));
  ASSERT_TRUE(listed());
  EXPECT_EQ(lists().back().query, "page=1&limit=20");
  EXPECT_FALSE(container->read(stockTransferListProvider).state().hasFilters());
  EXPECT_EQ(field->text(), "");
}

// Pages of 20 come in as the list is scrolled near its end; a failed first
// load offers "Try Again"; F5 refreshes.
TEST_F(TransferListScreenTest, PagingTheErrorAndRefresh) {
  // The handler holds this flag by reference, so flipping it turns the failing service into a
  // working one without registering a second handler.
  bool fail = true;
  backend.on("GET", "/api/v1/stock-transfers", [&fail](const RecordedRequest& r) {
    if (fail) return ScriptedResponse::message(500, QStringLiteral("Transfers service down"));
    const int page = r.param("page").toInt();
    QJsonArray out;
    // Pages 1 and 2 are full and page 3 has five rows, 45 in all. The short third page is what
    // ends the paging.
    for (int i = 0; i < (page < 3 ? 20 : 5); ++i) {
      // Numbers run on across pages: the first row of page 2 is (2 - 1) * 20 + 0 + 1 = 21, written
      // TRF-0021.
      const QString n = QStringLiteral("TRF-%1").arg((page - 1) * 20 + i + 1, 4, 10, QLatin1Char('0'));
      out.append(QJsonObject{{"_id", n}, {"transferNumber", n}, {"status", "DRAFT"}});
    }
    return ScriptedResponse::data(QJsonObject{{"transfers", out}});
  });
  start(QStringLiteral("/stock-transfers"), 1280, 800);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->shownBody() == QLatin1String("error"); }));
  EXPECT_EQ(screen()->errorText(), "Transfers service down");
  shot(QStringLiteral("transfer_list_error"));
  fail = false;
  QTest::mouseClick(screen()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(listed());
  EXPECT_EQ(numbers().size(), 20);
  QScrollBar* bar = screen()->listView()->verticalScrollBar();
  bar->setValue(bar->maximum() - 250);
  settle();
  // The two requests so far are the failed first load and the retry.
  EXPECT_EQ(lists().size(), 2U) << "not yet within 200 px of the end";
  // 150 px from the end is inside the 200 px limit, so this move alone must ask for page 2.
  bar->setValue(bar->maximum() - 150);
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().size() == 40; }));
  EXPECT_EQ(lists().back().query, "page=2&limit=20");
  // With 40 rows loaded the first row's number has grown from 20 to 40.
  EXPECT_EQ(screen()->listModel()->index(0).data(TransferListModel::RowNumberRole).toInt(), 40);
  // The maximum is read again because page 2 made the list longer.
  bar->setValue(bar->maximum());
  ASSERT_TRUE(testui::waitUntil([&] { return numbers().size() == 45; }));
  EXPECT_FALSE(container->read(stockTransferListProvider).state().hasMore);
  EXPECT_EQ(screen()->listModel()->rowCount(), 45) << "no paging row after a short page";
  const std::size_t before = lists().size();
  QTest::keyClick(screen(), Qt::Key_F5);
  // Exactly one more request: the refresh asks for page 1 and does not reload the three pages one
  // by one.
  ASSERT_TRUE(testui::waitUntil([&] { return lists().size() == before + 1; }));
  EXPECT_EQ(lists().back().query, "page=1&limit=20");
}

// The list's access rule, and the "Receive" chip only with the right to
// receive the transfer (the storekeeper of North Warehouse).
TEST_F(TransferListScreenTest, AccessAndTheReceiveChipFollowTheRights) {
  // The route turns such a user away (route_guards_test); the screen itself
  // says why when it is built.
  session = testscope::signedIn(employeeWith(QJsonObject{{"pos_view", true}}));
  // A route of the test's own that builds the screen directly, so the screen's own refusal can be
  // seen. It is set before start() so that the path is known when it is opened.
  extraRoutes = {AppRoute(QStringLiteral("/denied-transfers"), [](const PageContext& c) -> QWidget* {
    return new TransferListScreen(c.container, c.router);
  })};
  start(QStringLiteral("/denied-transfers"));
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->shownBody(), "denied");
  EXPECT_TRUE(waitForText(QStringLiteral("You do not have permission to view stock transfers.")));
  shot(QStringLiteral("transfer_list_denied"));

  // The right to receive is enough by itself to see the list.
  session = testscope::signedIn(employeeWith(QJsonObject{{"stock_transfers_receive", true}}));
  start(QStringLiteral("/stock-transfers"));
  ASSERT_TRUE(listed());

  session = testscope::signedIn(storekeeper());
  start(QStringLiteral("/stock-transfers"));
  ASSERT_TRUE(listed());
  // Rows are looked up by number, so the checks do not depend on where this user's list places
  // them.
  const int trf4 = int(numbers().indexOf("TRF-0004"));
  const int trf2 = int(numbers().indexOf("TRF-0002"));
  EXPECT_TRUE(screen()->listModel()->isReceivable(trf4));
  EXPECT_FALSE(screen()->listModel()->isReceivable(trf2)) << "on its way to Kandy Workshop";
  // Pending for the storekeeper's branch only.
  EXPECT_EQ(gets("/api/v1/stock-transfers/pending-incoming").back().params.at("locationId"), kNorth.toStdString());
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->pendingButton() && screen()->pendingButton()->isVisible(); }));
  // One transfer is pending here where the owner saw two, because the request named North
  // Warehouse.
  EXPECT_EQ(screen()->pendingButton()->toolTip(), "Pending Incoming Transfers (1)");
  // A click on the chip goes straight to the receipt, while a click on the middle of the row opens
  // the transfer itself.
  clickRow(trf4, true);
  EXPECT_EQ(router->location(), "/stock-transfers/t4/receive");
}

}  // namespace
