// The cash drawer page through the router, against the demo back end: its
// states before a day is loaded, what each role sees in each section, the wide
// layout, the reloads (pull to refresh by drag and F5, "Retry", "Refresh", the
// all-branches view), the shift sheet, the donut and the transactions, the
// branch overview.

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/widgets/branch_drawers_overview_card.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_section_switcher.h"
#include "features/cash_drawer/presentation/widgets/daily_receipt_summary_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"
#include "features/cash_drawer/presentation/widgets/shift_list_card.h"

#include "core/theme/theme_notifier.h"
#include "core/widgets/fit_list_view.h"
#include "drawer_screen_fixture.h"
#include "shared/widgets/charts/ring_chart.h"
#include "support/reply_gate.h"
#include "support/text_audit.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>
#include <tuple>

namespace {

using namespace drawerscreen;

// Builds the drawer day the tests serve. Its figures agree with one another: Cash is 2000 + 500 +
// 5000 = 7500, and with Card 2500 and Bank Transfer 2500 it makes the 12500 received. The three
// shifts cover closed, force-closed and open, and the three transactions have different recorders
// or types. Many expectations below are worked out from these numbers, so a change here moves them
// too.
QJsonObject dayWith(QJsonObject extra = {}) {
  QJsonObject day = QJsonDocument::fromJson(R"({
      "drawerDate": "2025-05-07", "totalReceivedToday": 12500, "openingBalance": 5000,
      "openingBalanceConfirmed": true,
      "byMethod": {"Cash": {"invoices": 2000, "repairs": 500, "pos": 5000, "total": 7500, "count": 9},
                   "Card": {"total": 2500, "count": 4}, "Bank Transfer": {"total": 2500, "count": 1}},
      "transactions": [
        {"type": "invoice", "documentId": "INV1", "documentNumber": "INV-0001", "amountReceived": -500,
         "customerName": "Nimal", "paymentMethod": "cash", "recordedBy": "Demo Owner"},
        {"type": "grn_payment", "documentId": "G1", "amountReceived": -900, "paymentMethod": "cash",
         "recordedBy": "Demo Owner"},
        {"type": "pos", "documentId": "P1", "amountReceived": 1200, "paymentMethod": "card",
         "recordedBy": "JOANNE"}],
      "shiftsToday": [
        {"id": "S1", "shiftNumber": 1, "status": "CLOSED", "cashierName": "Demo Owner",
         "openedAt": "2025-05-07T02:35:00Z", "closedAt": "2025-05-07T07:40:00Z", "cashSalesTotal": 4000,
         "openingBalance": 5000, "suggestedOpeningBalance": 4999.99, "openingVariance": 0.01,
         "physicalCount": {"Cash": 9120}, "expectedCount": {"Cash": 9000}, "handoverAmount": 5000},
        {"id": "S2", "shiftNumber": 2, "status": "FORCE_CLOSED", "cashierName": "Kasun Silva",
         "openedAt": "2025-05-07T07:45:00Z", "closedAt": "2025-05-07T10:00:00Z", "openingVariance": -0.02,
         "variance": {"Cash": -120}, "forceCloseReason": "Left without closing"},
        {"id": "S3", "shiftNumber": 3, "status": "OPEN", "cashierName": "Demo Owner",
         "openedAt": "2025-05-07T03:00:00Z", "openingBalance": 5000}]
  })")
                        .object();
  // Keys in extra replace whole top-level values and are not merged into them: passing a new
  // "byMethod" would drop the three methods above.
  for (auto it = extra.constBegin(); it != extra.constEnd(); ++it) day.insert(it.key(), it.value());
  return day;
}

// Finds a card by its object name in the page drawn now. The result is null both when the card is
// absent and when there is no page yet, so a check for absence means something only once the day
// has loaded.
QWidget* cardOf(CashDrawerTab* tab, const char* name) {
  return tab->body() ? tab->body()->findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

// Gives the names of the query parameters without their values, which lets a test tell a parameter
// that was not sent from one sent with an empty value.
QStringList queryOf(const RecordedRequest& r) {
  QStringList keys;
  for (const auto& [key, value] : r.params) keys << QString::fromStdString(key);
  return keys;
}

// Walks the tab through its states in one run: spinner, error, loaded day, empty. Each step starts
// from the state the one before it left behind, so the order matters.
TEST_F(DrawerScreenTest, WithoutADayShowsTheSpinnerTheErrorWithRetryAndTheEmptyText) {
  // The first load's reply waits behind a gate: the spinner stands meanwhile;
  // then it fails.
  const auto gate = ReplyGate::make();
  // Registered before start(), because opening the page already sends the first request.
  backend.on("GET", "/api/v1/dashboard/drawer/today", [gate](const RecordedRequest&) {
    ScriptedResponse down = ScriptedResponse::message(500, QStringLiteral("Drawer service is down"));
    down.gate = gate;
    return down;
  });
  // Used in failure messages, where the tab may not exist yet, hence the check before asking it.
  const auto shown = [&] { return tab() ? tab()->shownState().toStdString() : std::string("no tab"); };
  start();
  // Once a reply is held, the request is known to be out and unanswered, so the spinner seen next
  // belongs to a load in progress and not to a page that has not begun.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() >= 1; })) << "replies held: " << gate->held();
  ASSERT_TRUE(testui::waitUntil([&] { return tab() && tab()->shownState() == QLatin1String("spinner"); }))
      << "the tab shows: " << shown();
  shot("cash_drawer_loading");
  // Lets the held 500 reply through. Until this call the error state cannot come from this
  // request.
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->shownState() == QLatin1String("error"); }, 8000))
      << "the tab shows: " << shown();
  EXPECT_EQ(tab()->messageLabel()->text(), "Drawer service is down");
  ASSERT_NE(tab()->retryButton(), nullptr);
  EXPECT_EQ(tab()->retryButton()->text(), "Retry");
  shot("cash_drawer_error");

  // The failing route has to be replaced before the click, or "Retry" would run into the same 500
  // reply again.
  serveDay(dayWith());
  QTest::mouseClick(tab()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(loaded());
  // "Retry" takes the active branch.
  EXPECT_EQ(gets("/api/v1/dashboard/drawer/today").back().param("locationId"), kMain);

  // After a sign-out the holder has no day and nothing is loading.
  container->read(drawerProvider).reset();
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->shownState() == QLatin1String("empty"); }));
  EXPECT_EQ(tab()->messageLabel()->text(), "No drawer data available.");
}

// The day and the summaries hold more than an employee is shown: pending cheques, a deferred
// transaction 40 days late and two branches. The missing cards therefore follow from the role and
// not from a lack of data.
TEST_F(DrawerScreenTest, AnEmployeeSettlesWithTheBannerAndTheReceiptsOnlyAndHasNoHistory) {
  serveDay(dayWith({{"pendingChequesCount", 2}, {"deferredTransactions", QJsonArray{QJsonObject{{"daysLate", 40}}}}}));
  serveSummaries(QJsonArray{QJsonObject{{"locationId", kMain}}, QJsonObject{{"locationId", kWarehouse}}});
  start(QStringLiteral("employee"));
  ASSERT_TRUE(loaded());
  EXPECT_EQ(tab()->calendarButton(), nullptr);
  EXPECT_EQ(cardOf(tab(), "branchDrawersOverviewCard"), nullptr);
  ASSERT_NE(tab()->branchCard(), nullptr);
  // The employee's branch card has the fixed branch label in place of the switch button; the two
  // are checked as a pair.
  EXPECT_NE(tab()->branchCard()->findChild<QWidget*>(QStringLiteral("branchAssigned")), nullptr);
  EXPECT_EQ(tab()->branchCard()->findChild<QWidget*>(QStringLiteral("switchBranch")), nullptr);
  // Nobody asked for the branches' summaries.
  EXPECT_TRUE(gets("/api/v1/dashboard/drawer/branches-summary").empty());

  // The pattern for changing sections in these tests: click the chip, wait until the tab reports
  // the section, then let the layout settle before looking at cards or taking a picture.
  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("settle")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("settle"); }));
  settle();
  // Compares the whole list, so an extra card or a changed order fails as well as a missing one.
  EXPECT_EQ(tab()->shownCards(), (QList<DrawerCard>{DrawerCard::activeShiftBanner, DrawerCard::dailyReceiptSummary}));
  EXPECT_NE(shownText("DAILY RECEIPT TOTALS"), nullptr);
  shot("cash_drawer_employee_settle");

  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("history")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("history"); }));
  settle();
  EXPECT_TRUE(tab()->shownCards().isEmpty());

  // The cashier's own transactions only: none of the owner's or JOANNE's.
  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("live")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("live"); }));
  settle();
  auto* transactions = testui::findOnPage<DrawerTransactionsCard>(tab()->body());
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->header()->text(), "YOUR TRANSACTIONS TODAY");
  // The served day has three transactions, recorded by Demo Owner twice and by JOANNE once. None
  // is the employee's, so the filter leaves zero rows and the empty text takes their place.
  EXPECT_EQ(transactions->model()->rowCount(), 0);
  EXPECT_FALSE(transactions->emptyLabel()->isHidden());
  EXPECT_EQ(transactions->emptyLabel()->text(), "No transactions recorded by you on this date.");
}

// The demo back end records each sale's seller on its drawer transaction: the
// cashier's own sale is in "Your transactions today", the owner's is not.
TEST_F(DrawerScreenTest, TheCashierSeesTheSalesTheyRecordedAtTheTill) {
  // The sales are stamped with the current time so that they belong to the day the page opens on;
  // a fixed date would leave them out of today's drawer.
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  const auto sale = [&](const char* number, double total, std::optional<const char*> seller) {
    QJsonObject s{{"_id", QString::fromLatin1(number)},
                  {"saleNumber", QString::fromLatin1(number)},
                  {"grandTotal", total},
                  {"paymentMethod", "cash"},
                  {"createdAt", now},
                  {"locationId", kMain}};
    // With std::nullopt the createdBy key is left out altogether instead of being sent empty. That
    // is how the second sale comes to be one the cashier did not record.
    if (seller) s.insert("createdBy", QJsonObject{{"fullName", QString::fromLatin1(*seller)}});
    return s;
  };
  const QJsonArray sales{sale("POS-0041", 310, "Kasun Silva"), sale("POS-0042", 450, std::nullopt)};
  // The callback holds its own copy of the array, so it does not depend on this local variable
  // when the back end calls it during a load.
  demo.posSales = [sales] { return sales; };
  start(QStringLiteral("employee"));
  ASSERT_TRUE(loaded());
  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("live")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("live"); }));
  settle();
  auto* transactions = testui::findOnPage<DrawerTransactionsCard>(tab()->body());
  ASSERT_NE(transactions, nullptr);
  // Two sales went in and one row comes out: POS-0041 by Kasun Silva stays, POS-0042 without a
  // seller is filtered away.
  ASSERT_EQ(transactions->model()->rowCount(), 1);
  EXPECT_TRUE(transactions->emptyLabel()->isHidden());
  const QString row =
      transactions->model()->data(transactions->model()->index(0, 0), Qt::AccessibleTextRole).toString();
  // Either the sale number or the amount identifies the row, so the wording of the accessible text
  // may change without breaking the test.
  EXPECT_TRUE(row.contains(QStringLiteral("POS-0041")) || row.contains(QStringLiteral("310"))) << row.toStdString();
  shot("cash_drawer_employee_own_sale");
}

// Checks both sides of the limit: two summaries bring the overview, and a refresh that returns one
// takes it away again. The first branch's figures agree, 5000 + 7500 - 900 = 11600 expected.
TEST_F(DrawerScreenTest, AnOwnerGetsTheBranchOverviewOnlyWithTwoSummaries) {
  serveDay(dayWith());
  serveSummaries(QJsonArray{QJsonObject{{"locationId", kMain},
                                        {"locationName", "Main Branch"},
                                        {"isDefault", true},
                                        {"openingBalance", 5000},
                                        {"totalCashReceived", 7500},
                                        {"totalCashOut", 900},
                                        {"expectedCash", 11600}},
                            QJsonObject{{"locationId", kWarehouse},
                                        {"locationName", "Central Warehouse"},
                                        {"isReconciled", true},
                                        {"variance", -25.5}}});
  start();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(testui::waitUntil([&] { return testui::findOnPage<BranchDrawersOverviewCard>(tab()) != nullptr; }));
  auto* overview = testui::findOnPage<BranchDrawersOverviewCard>(tab());
  ASSERT_EQ(overview->tiles().size(), 2);
  // The tiles keep the order of the summaries here, so index 0 is the main branch, which is also
  // the active one.
  EXPECT_TRUE(overview->tiles().at(0)->property("active").toBool());
  // The reconciled branch shows its variance in the tile, with the sign and the single decimal of
  // the served -25.5.
  EXPECT_NE(testui::shownText(overview, "Counted (Variance -25.5)"), nullptr);
  EXPECT_NE(testui::shownText(overview, "Active Drawer"), nullptr);
  EXPECT_NE(tab()->calendarButton(), nullptr);
  shot("cash_drawer_owner_overview");

  // The new answer is put in place before the refresh, which is what fetches it.
  serveSummaries(QJsonArray{QJsonObject{{"locationId", kMain}}});
  screen()->refresh();
  // Both conditions are needed. The single summary in the holder proves that the new answer
  // arrived; a missing card alone could also be seen for a moment while the page is being rebuilt.
  ASSERT_TRUE(testui::waitUntil([&] {
    return container->read(drawerProvider).state().branchSummaries->size() == 1 &&
           testui::findOnPage<BranchDrawersOverviewCard>(tab()) == nullptr;
  }));
}

// "LX" is a branch that appears in the summaries but is not the one being worked on. Viewing its
// drawer must change what is loaded and leave the branch context alone, since other pages read
// their branch from there.
TEST_F(DrawerScreenTest, ViewDrawerOfAnUnknownBranchLoadsItWhileTheActiveBranchStays) {
  serveDay(dayWith());
  serveSummaries(QJsonArray{QJsonObject{{"locationId", kMain}, {"locationName", "Main Branch"}},
                            QJsonObject{{"locationId", "LX"}, {"locationName", "Pop-up Stall"}}});
  start();
  ASSERT_TRUE(loaded());
  ASSERT_TRUE(testui::waitUntil([&] { return testui::findOnPage<BranchDrawersOverviewCard>(tab()) != nullptr; }));
  auto* overview = testui::findOnPage<BranchDrawersOverviewCard>(tab());
  // Two tiles but one button: the active branch's tile offers none, so index 0 of the buttons
  // belongs to "LX".
  ASSERT_EQ(overview->viewButtons().size(), 1);
  // Forgets the requests of the first load, so that front() below is the request the click caused.
  backend.clearRequests();
  QTest::mouseClick(overview->viewButtons().at(0), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/dashboard/drawer/today").empty(); }));
  EXPECT_EQ(gets("/api/v1/dashboard/drawer/today").front().param("locationId"), "LX");
  EXPECT_EQ(container->read(branchContextProvider).state().currentLocationId, kMain);
  ASSERT_TRUE(loaded());
  // The load may have rebuilt the page, so the card is looked up again instead of using the
  // earlier pointer.
  auto* again = testui::findOnPage<BranchDrawersOverviewCard>(tab());
  ASSERT_NE(again, nullptr);
  // The "active" mark follows the branch context and not the drawer on show, so the main branch
  // keeps it while the day of "LX" is loaded.
  EXPECT_TRUE(again->tiles().at(0)->property("active").toBool());
}

// Starts wide and then shrinks the same window, so the change from two columns to one is tested on
// a live page and not on a fresh one.
TEST_F(DrawerScreenTest, TheWideOverviewSplitsSixToFiveAndNarrowStacks) {
  serveDay(dayWith());
  start(QStringLiteral("business_owner"), 1440, 900);
  ASSERT_TRUE(loaded());
  // The page lays itself out again once it has its width in the window.
  ASSERT_TRUE(testui::waitForValue(
      "two columns side by side", [&] { return tab()->isWide() ? tab()->columns().size() : qsizetype(-1); },
      qsizetype(2)));
  settle();
  // Widths are read after settling, because the columns get their final size in a later layout
  // pass.
  const double left = tab()->columns().at(0)->width();
  const double right = tab()->columns().at(1)->width();
  // Six to five is a ratio of 1.2. The tolerance absorbs the rounding to whole pixels: columns of
  // 655 and 545 give 1.2018 and pass, while equal columns give 1.0 and fail.
  EXPECT_NEAR(left / right, 6.0 / 5.0, 0.02);
  EXPECT_EQ(tab()->columns().at(0)->y(), tab()->columns().at(1)->y());
  // Qt draws a doubled ampersand as one in texts with mnemonics, and as two elsewhere. The audit
  // looks for texts where both would reach the user; an empty description means it found none.
  EXPECT_EQ(textaudit::describe(textaudit::doubledAmpersands(root.get())), QString());
  shot("cash_drawer_overview_wide_light");

  // 900 pixels is below the width at which the tab gives up its second column. The cards then
  // stand in one column with the shift banner first.
  root->resize(900, 900);
  ASSERT_TRUE(testui::waitUntil([&] { return !tab()->isWide() && tab()->columns().size() == 1; }));
  EXPECT_EQ(tab()->shownCards().first(), DrawerCard::activeShiftBanner);
}

// Each part clears the recorded requests or waits for the previous reload to end, so a request
// seen later can be put down to the gesture just made.
TEST_F(DrawerScreenTest, PullToRefreshByDragAndF5ReloadTheSelectedDate) {
  serveDay(dayWith());
  start();
  ASSERT_TRUE(loaded());
  backend.clearRequests();
  // The mouse events go to the scroll area's viewport, since that is the widget which receives
  // them in a QScrollArea.
  QWidget* viewport = tab()->scrollArea()->viewport();
  const QPoint from(viewport->width() / 2, 20);
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  // The drag goes down in nine steps of 10 pixels, from 20 to 110 in the viewport, as a hand would
  // move. One jump would not exercise the tracking between press and release.
  for (int dy = 10; dy <= 90; dy += 10) QTest::mouseMove(viewport, from + QPoint(0, dy));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(0, 90));
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/dashboard/drawer/today").empty(); }));
  // Taken as a copy, so the checks below do not depend on the recorded list staying as it is.
  const RecordedRequest pulled = gets("/api/v1/dashboard/drawer/today").front();
  EXPECT_EQ(pulled.param("date"), DrawerNotifier::dateText(container->read(drawerProvider).state().selectedDate));
  EXPECT_EQ(pulled.param("locationId"), kMain);
  // The first reload has to be over before the short drag. Otherwise the drag could be ignored
  // because of the running refresh, and the test would pass for the wrong reason.
  ASSERT_TRUE(testui::waitUntil([&] { return !tab()->isRefreshing(); }));

  // A short drag is no refresh.
  backend.clearRequests();
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  QTest::mouseMove(viewport, from + QPoint(0, 30));
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(0, 30));
  // Nothing signals that a refresh did not happen, so this waits a fixed 300 ms and then looks.
  // The 30 pixel drag stays below the distance that the 90 pixel one passed.
  settle(300);
  EXPECT_TRUE(gets("/api/v1/dashboard/drawer/today").empty());

  // A Qt shortcut reacts in the active window, so the window is activated before the key is sent.
  root->activateWindow();
  QTest::keyClick(root.get(), Qt::Key_F5);
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/dashboard/drawer/today").empty(); }));
}

// Tells apart two ways of reloading: the tab's pull states "all branches" outright, while the
// screen's refresh() names no branch and so takes the one the holder last worked on.
TEST_F(DrawerScreenTest, TheAllBranchesViewLoadsWithoutALocationAndPullsWithEmptyText) {
  serveDay(dayWith());
  allBranches = true;
  start();
  ASSERT_TRUE(loaded());
  const std::vector<RecordedRequest> first = gets("/api/v1/dashboard/drawer/today");
  ASSERT_FALSE(first.empty());
  // The parameter must be missing, not empty, so its name is looked for among the keys.
  EXPECT_FALSE(queryOf(first.front()).contains("locationId"));
  // A branch the holder worked on before: "none" falls back to it, "" does not.
  QCoro::waitFor(container->read(drawerProvider).fetchDrawer(std::nullopt, kWarehouse));
  backend.clearRequests();
  QCoro::waitFor(tab()->pullToRefresh());
  // Exactly one request: a pull that also set off a second load would fail here.
  ASSERT_EQ(gets("/api/v1/dashboard/drawer/today").size(), 1u);
  EXPECT_FALSE(queryOf(gets("/api/v1/dashboard/drawer/today").front()).contains("locationId"));
  backend.clearRequests();
  // The same page and the same holder, yet this reload asks for the warehouse, because the fetch
  // above made it the holder's last branch.
  screen()->refresh();
  ASSERT_TRUE(testui::waitUntil([&] { return !gets("/api/v1/dashboard/drawer/today").empty(); }));
  EXPECT_EQ(gets("/api/v1/dashboard/drawer/today").front().param("locationId"), kWarehouse);
}

TEST_F(DrawerScreenTest, ShiftsListAndTheShiftSheet) {
  serveDay(dayWith());
  start();
  ASSERT_TRUE(loaded());
  auto* shifts = testui::findOnPage<ShiftListCard>(tab()->body());
  ASSERT_NE(shifts, nullptr);
  EXPECT_EQ(shifts->countChip()->text(), "3 Shifts");
  // The list is as high as its three rows together, so it has no scrolling of its own inside the
  // scrolling page.
  EXPECT_EQ(shifts->view()->height(), 3 * ShiftListCard::kRowHeight);
  // Times are shown at an offset of five and a half hours: 03:00 UTC reads 8:30 AM. The open shift
  // has no closing time, hence "In progress", and figures it was not given read as Rs. 0.00.
  EXPECT_EQ(shifts->model()->data(shifts->model()->index(2, 0), Qt::AccessibleTextRole).toString(),
            "Shift #3, Demo Owner, ACTIVE, 8:30 AM (In progress), Rs. 0.00, Float: Rs. 5,000.00");
  // The first shift brings no variance of its own, so the figure is counted less expected: 9120 -
  // 9000 = 120, with a plus sign in the list.
  EXPECT_TRUE(shifts->model()->data(shifts->model()->index(0, 0), Qt::DisplayRole).toString().endsWith("+Rs. 120.00"));

  // The first shift: 120 over, opening a cent off (not shown).
  QTest::mouseClick(shifts->view()->viewport(), Qt::LeftButton, {}, shifts->view()->rowRect(0).center());
  ShiftDetailSheet* sheet = nullptr;
  // The condition also stores the sheet it finds, so the pointer is set by the time the wait
  // succeeds.
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<ShiftDetailSheet>()) != nullptr; }));
  EXPECT_EQ(sheet->valueOf("Shift Cash Variance"), "Rs. 120.00");
  EXPECT_EQ(sheet->valueOf("Time Opened"), "8:05 AM");
  EXPECT_EQ(sheet->valueOf("Handover Float to Next Shift"), "Rs. 5,000.00");
  // The opening was out by 0.01 and the line is left out, whereas the second shift's -0.02 is
  // shown further down. The two shifts together fix the tolerance at one cent.
  EXPECT_FALSE(sheet->valueOf("Opening Discrepancy"));
  shot("cash_drawer_shift_sheet_light");
  // The page drawn anew under the open sheet (a reload does so) leaves it open.
  const QPointer<ShiftDetailSheet> open(sheet);
  // Selecting the section that is already selected draws the page again, which stands in for a
  // reload.
  tab()->selectSection(tab()->section());
  // Widgets given to deleteLater() go when this event is delivered. Running it here makes sure the
  // old page is really gone; a sheet owned by that page would go with it and clear the guarded
  // pointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  testui::runFor(50);
  ASSERT_FALSE(open.isNull()) << "the sheet closed with the redraw";
  EXPECT_EQ(overlay<ShiftDetailSheet>(), sheet);
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<ShiftDetailSheet>() == nullptr; }));

  // The force-closed one: short, two cents off at opening, the reason.
  // The page may have drawn itself again meanwhile (a reload): the list of now.
  shifts = testui::findOnPage<ShiftListCard>(tab()->body());
  ASSERT_NE(shifts, nullptr);
  QTest::mouseClick(shifts->view()->viewport(), Qt::LeftButton, {}, shifts->view()->rowRect(1).center());
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<ShiftDetailSheet>()) != nullptr; }));
  EXPECT_EQ(sheet->valueOf("Shift Status"), "FORCE_CLOSED");
  // This shift has no counts, just a served variance of -120 for cash, so here the figure comes
  // from that field and not from a subtraction.
  EXPECT_EQ(sheet->valueOf("Shift Cash Variance"), "-Rs. 120.00");
  EXPECT_EQ(sheet->valueOf("Opening Discrepancy"), "-Rs. 0.02");
  EXPECT_NE(sheet->findChild<QLabel*>(QStringLiteral("forceCloseReason")), nullptr);
  QTest::keyClick(sheet, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<ShiftDetailSheet>() == nullptr; }));

  // The open one by keyboard: no closing figures.
  // The page may have drawn itself again meanwhile (a reload): the list of now.
  shifts = testui::findOnPage<ShiftListCard>(tab()->body());
  ASSERT_NE(shifts, nullptr);
  // Setting the current index and pressing Return takes the keyboard's way to the sheet, where the
  // two shifts before were opened by mouse.
  shifts->view()->setFocus();
  shifts->view()->setCurrentIndex(shifts->model()->index(2, 0));
  QTest::keyClick(shifts->view(), Qt::Key_Return);
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<ShiftDetailSheet>()) != nullptr; }));
  EXPECT_EQ(sheet->valueOf("Time Closed"), "Still open");
  // valueOf() gives nothing for a line the sheet does not have. An open shift must leave these
  // lines out instead of showing a zero that reads as a perfect count.
  EXPECT_FALSE(sheet->valueOf("Expected Cash at Close"));
  EXPECT_FALSE(sheet->valueOf("Shift Cash Variance"));
}

TEST_F(DrawerScreenTest, TheDonutSelectsBySliceAndLegendAndTheTransactionsOpenTheirDocuments) {
  serveDay(dayWith());
  start();
  ASSERT_TRUE(loaded());
  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("live")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("live"); }));
  settle(100);
  auto* chart = testui::findOnPage<PaymentMethodPieChart>(tab()->body());
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->items().size(), 3);
  EXPECT_EQ(chart->centreLabel(), "TOTAL RECEIVED");
  EXPECT_EQ(chart->centreAmount(), "Rs. 12,500.00");
  QWidget* donut = chart->donut();
  const double side = donut->width();
  // Just right of 12 o'clock, in the ring.
  QTest::mouseClick(donut, Qt::LeftButton, {}, QPoint(static_cast<int>(side / 2 + 4), static_cast<int>(side * 0.1)));
  ASSERT_EQ(chart->selectedIndex(), 0);
  EXPECT_EQ(chart->centreLabel(), "CASH");
  EXPECT_EQ(chart->centreAmount(), "Rs. 7,500.00");
  tab()->scrollArea()->ensureWidgetVisible(chart, 0, 0);
  shot("cash_drawer_live_selected_slice_light");
  // The hole clears it; the legend selects and a second tap clears.
  QTest::mouseClick(donut, Qt::LeftButton, {}, QPoint(static_cast<int>(side / 2), static_cast<int>(side / 2)));
  EXPECT_EQ(chart->selectedIndex(), -1);
  QTest::mouseClick(chart->legendRows().at(1), Qt::LeftButton);
  ASSERT_EQ(chart->selectedIndex(), 1);
  QTest::mouseClick(chart->legendRows().at(1), Qt::LeftButton);
  EXPECT_EQ(chart->selectedIndex(), -1);

  auto* transactions = testui::findOnPage<DrawerTransactionsCard>(tab()->body());
  ASSERT_NE(transactions, nullptr);
  EXPECT_EQ(transactions->header()->text(), "DRAWER TRANSACTION HISTORY (ALL)");
  // The owner sees all three entries whoever recorded them, where the employee above saw none of
  // the same day.
  ASSERT_EQ(transactions->model()->rowCount(), 3);
  EXPECT_EQ(transactions->view()->height(), 3 * DrawerTransactionsCard::kRowHeight);
  FitListView* view = transactions->view();
  // The point-of-sale receipt ignores the tap; the return opens its invoice.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(2).center());
  // A tap that leads nowhere gives no signal to wait for, so a short fixed time passes before the
  // location is checked.
  settle(100);
  EXPECT_EQ(router->location(), "/cash-drawer");
  // Row 0 is the invoice entry with the negative amount of -500. Its documentId, INV1, is what
  // ends up in the route.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->rowRect(0).center());
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/invoices/INV1"); }));
}

}  // namespace

namespace {

// The drawer cards alive in the program, the pages put aside by a rebuild
// deleted first.
int liveTransactionCards() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int count = 0;
  // Goes through all widgets of the application and not just the page's children, so a card left
  // behind without a parent is counted too.
  for (QWidget* w : QApplication::allWidgets()) count += dynamic_cast<DrawerTransactionsCard*>(w) ? 1 : 0;
  return count;
}

// The colour under a widget's point as the window draws it, and the widget's
// text colour.
QColor backdropAt(QWidget* window, QWidget* widget, QPoint at) {
  // Grabs the whole window, so the colour includes whatever parents paint behind the widget. The
  // point is in widget coordinates while the image is in device pixels; the two agree at a device
  // pixel ratio of 1.
  return window->grab().toImage().pixelColor(widget->mapTo(window, at));
}

// Two opposite demands on the same open page: a notification without a change must not rebuild it,
// and a theme switch must, with exactly one set of cards alive after each.
TEST_F(DrawerScreenTest, ASourceTellingOfNothingNewLeavesThePageAndAThemeSwitchRedrawsItInTheNewColours) {
  serveDay(dayWith());
  start(QStringLiteral("business_owner"), 1366, 768);
  ASSERT_TRUE(loaded());
  settle();
  ASSERT_EQ(liveTransactionCards(), 1);
  // A guarded pointer, because the old page is deleted after the theme switch. It then turns null,
  // which still differs from the new page's address.
  const QPointer<QWidget> body = tab()->body();

  // The business profile comes again from the cache, unchanged: the holder
  // tells its listeners, the page stays as it is.
  int told = 0;
  // Counts the notifications, so the test can show that the page was told and stayed, instead of
  // passing because nothing was sent.
  const Subscription watch = container->listen(businessProvider, [&] { ++told; });
  QCoro::waitFor(container->read(businessProvider).loadCachedBusiness());
  ASSERT_GE(told, 1);
  settle();
  EXPECT_EQ(tab()->body(), body.data()) << "the page was built again for nothing";
  EXPECT_EQ(liveTransactionCards(), 1);

  // The theme switched on the open page, as the root view applies it.
  QCoro::waitFor(container->read(themeProvider).setThemeMode(ThemeMode::dark));
  // Setting the mode changes the stored choice; this call gives the window its dark look. Both are
  // done, since the test's window does not follow the provider by itself.
  testui::applyTheme(root.get(), true);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->body() != body.data(); }));
  settle();
  EXPECT_EQ(liveTransactionCards(), 1) << "the old page is deleted";
  QLabel* date = tab()->dateLabel();
  QPushButton* chip = tab()->switcher()->chip(QStringLiteral("history"));
  // The colours are read from a chip that is not selected, since a selected one may be painted
  // differently.
  ASSERT_FALSE(chip->isChecked());
  const QColor dateText = date->palette().color(date->foregroundRole());
  const QColor chipText = chip->palette().color(QPalette::ButtonText);
  // The sample points keep clear of the lettering: near the right edge for the date, and three
  // pixels below the top for the chip. A point on a letter would give the text's colour as the
  // backdrop.
  const QColor behindDate = backdropAt(root.get(), date, QPoint(date->width() - 2, date->height() / 2));
  const QColor behindChip = backdropAt(root.get(), chip, QPoint(chip->width() / 2, 3));
  for (const auto& [what, text, back] : {std::tuple{"date", dateText, behindDate}, {"chip", chipText, behindChip}}) {
    EXPECT_LT(back.lightness(), 80) << what << " sits on " << back.name().toStdString();
    // Lightness runs from 0 to 255. Text at 220 on a backdrop of 30 differs by 190 and passes. The
    // difference keeps its sign, so dark text left over on a dark backdrop fails.
    EXPECT_GT(text.lightness() - back.lightness(), 100)
        << what << ": " << text.name().toStdString() << " on " << back.name().toStdString();
  }
  shot("cash_drawer_switched_to_dark");
}

}  // namespace
