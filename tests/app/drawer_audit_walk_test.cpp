// End to end through the real root view and the demo back end: the demo owner
// opens "Cash Drawer" from the menu, its "History & Analytics", keeps the
// discrepancies, chooses the branch "Kandy Workshop" and opens a day record's
// audit; back on the drawer page the week's chart and the history card stand
// in the overview; a shift started on the page shows its sheet, whose
// "View Full X-Report Formula Audit" opens the X report; the trial balance
// opens by its address.

#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_history_screen.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_session_detail_screen.h"
#include "features/cash_drawer/presentation/screens/trial_balance_screen.h"
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_section_switcher.h"
#include "features/cash_drawer/presentation/widgets/drawer_daily_history_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_weekly_history_chart.h"
#include "features/cash_drawer/presentation/widgets/history_record_list.h"
#include "features/cash_drawer/presentation/widgets/shift_list_card.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/cash_drawer/presentation/widgets/x_report_dialog.h"

#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/async_view.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/overlay_host.h"
#include "drawer_walk_steps.h"
#include "support/walk_steps.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Drives one long session in which each stage starts from the page the stage before it left, so
// the steps cannot be reordered. A stage acts by a click or a direct call, then polls until the
// page, rows or overlay it needs have arrived, and fetches page pointers again after navigating.
// Dialogs and sheets are read through the helper below, which sees only the topmost overlay: it
// gives null without a host, and also when an overlay of another type lies on top, so a covered
// sheet reads the same as a closed one.
template <class T>
T* drawerAuditOverlay(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

TEST(DrawerAuditWalk, TheOwnerAuditsTheHistoryADayTheWeekAShiftAndTheLedger) {
  posflow::DemoPosFlow flow(QStringLiteral("drawer-audit-walk"));
  // The branch routes are in place before sign-in, so whichever later page first asks for the
  // branches gets them; the branch chip below depends on that.
  installLocationRoutes(flow.backend, flow.demo);
  TessaroApp* root = flow.root;
  root->resize(1440, 900);
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  // An ASSERT inside signIn returns from signIn alone, so the test has to look for the failure
  // itself and stop here.
  if (::testing::Test::HasFatalFailure()) return;
  CashDrawerScreen* drawer = drawerwalk::openCashDrawer(flow);
  ASSERT_NE(drawer, nullptr);

  // "History & Analytics" in the app bar.
  QAbstractButton* historyAction = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] { return (historyAction = testui::namedButton(root, QStringLiteral("History & Analytics"))) != nullptr; }));
  QTest::mouseClick(historyAction, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-drawer/history"));
  CashDrawerHistoryScreen* history = nullptr;
  // Rows are awaited along with the content state, because the filter and the branch choice that
  // follow act on loaded records.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        history = flow.currentPage<CashDrawerHistoryScreen>();
        return history && history->shownState() == QLatin1String("content") && history->model()->rowCount() > 0;
      },
      15000));
  QTest::mouseClick(history->chip(QStringLiteral("discrepancies")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return history->chip(QStringLiteral("discrepancies"))->isSelected(); }));
  for (int r = 0; r < history->model()->rowCount(); ++r) EXPECT_FALSE(history->model()->at(r).isBalanced()) << r;

  // The branch "Kandy Workshop": its id goes with the request.
  AppDropdownFilterChip<QString>* branch = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (branch = history->branchChip()) != nullptr && branch->isVisible(); }));
  ASSERT_TRUE(testui::waitUntil([&] { return history->branchChip()->text() == "Branch: All Branches"; }));
  // Taken again once the label has settled, so the click goes to the chip the page holds now and
  // not to one seen in an earlier poll.
  branch = history->branchChip();
  QTest::mouseClick(branch, Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return branch->menu() && branch->menu()->isVisible(); }));
  QAction* kandy = nullptr;
  for (QAction* a : branch->menu()->actions()) {
    if (a->text() == QLatin1String("Kandy Workshop")) kandy = a;
  }
  ASSERT_NE(kandy, nullptr);
  // Triggering the action makes the choice without a mouse position inside the popup menu.
  kandy->trigger();
  // Both halves are needed: the last request must carry the branch id, and the first row must
  // belong to that branch. A request is recorded before its reply is on screen, so the request
  // alone would let the test go on with the old rows.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        const auto asked = flow.backend.requestsTo("GET", "/api/v1/dashboard/drawer/history");
        return !asked.empty() && asked.back().param("locationId") == kDemoWorkshop &&
               history->model()->rowCount() > 0 && history->model()->at(0).locationId == kDemoWorkshop;
      },
      15000));

  // A day record opens its audit.
  int day = -1;
  // The list mixes shifts and day records, and the first row that is not a shift is wanted. With
  // shift, shift, day the loop stops with day at 2; when there is none, day stays -1 and the next
  // poll searches again.
  ASSERT_TRUE(testui::waitUntil([&] {
    for (int r = 0; r < history->model()->rowCount() && day < 0; ++r) {
      if (!history->model()->at(r).isShift) day = r;
    }
    return day >= 0;
  }));
  // A copy, because the id and the date are compared with the audit page after the list has been
  // left.
  const DrawerEODHistoryItem record = history->model()->at(day);
  FitListView* records = history->list();
  records->scrollTo(records->model()->index(day, 0));
  history->openRecord(day);
  ASSERT_TRUE(flow.at("/cash-drawer/session-detail"));
  CashDrawerSessionDetailScreen* audit = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        audit = flow.currentPage<CashDrawerSessionDetailScreen>();
        return audit && audit->shownState() == QLatin1String("content");
      },
      15000));
  // The audit must be asked for by both the record's id and the chosen branch, so the branch
  // filter has to travel with the navigation.
  EXPECT_EQ(audit->params().eodId, record.id);
  EXPECT_EQ(audit->params().locationId, kDemoWorkshop);
  EXPECT_NE(testui::shownText(audit, QStringLiteral("Day Drawer Audit (") + record.drawerDate + QLatin1Char(')')),
            nullptr);
  EXPECT_NE(testui::shownText(audit, QStringLiteral("CASH FLOW RECONCILIATION WATERFALL")), nullptr);

  // Back on the drawer page: the week's chart and the history card.
  root->router().pop();
  // Two pops undo the two openings, audit to history to drawer; each address is confirmed before
  // the next step relies on it.
  ASSERT_TRUE(flow.at("/cash-drawer/history"));
  root->router().pop();
  ASSERT_TRUE(flow.at("/cash-drawer"));
  drawer = flow.currentPage<CashDrawerScreen>();
  ASSERT_TRUE(testui::waitUntil([&] {
    return drawer->tab()->shownState() == QLatin1String("content") &&
           testui::findOnPage<DrawerWeeklyHistoryChart>(drawer->tab()->body()) &&
           testui::findOnPage<DrawerDailyHistoryCard>(drawer->tab()->body());
  }));

  // A shift of today: started from the banner, then its sheet and its X report.
  ActiveShiftBanner* banner = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    banner = testui::findOnPage<ActiveShiftBanner>(drawer->tab()->body());
    return banner && banner->startShiftButton() && banner->startShiftButton()->isVisible();
  }));
  QTest::mouseClick(banner->startShiftButton(), Qt::LeftButton);
  ShiftStartDialogState* start = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (start = drawerAuditOverlay<ShiftStartDialogState>(root)) != nullptr; }));
  // Selecting everything first makes the typed amount replace whatever the field holds. The 5000
  // entered here comes back in the X report as "+Rs. 5,000.00".
  start->totalField()->selectAll();
  QTest::keyClicks(start->totalField(), QStringLiteral("5000"));
  QTest::mouseClick(start->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return drawerAuditOverlay<ShiftStartDialogState>(root) == nullptr; }, 15000));
  QTest::mouseClick(drawer->tab()->switcher()->chip(QStringLiteral("history")), Qt::LeftButton);
  ShiftListCard* shifts = nullptr;
  // Exactly one row is expected: the shift just started is the only one the card lists, which is
  // why row 0 can be clicked below.
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        shifts = testui::findOnPage<ShiftListCard>(drawer->tab()->body());
        return shifts && shifts->view() && shifts->view()->isVisible() && shifts->model()->rowCount() == 1;
      },
      15000));
  // The page has its day after the shift's start (a rebuild would close the sheet).
  ASSERT_TRUE(testui::waitUntil([&] {
    return flow.container->read(drawerProvider).state().status == DrawerStatus::submitted &&
           testui::waitForRest(root, 500);
  }));
  // Looked up again, since the reload just waited for may have replaced the card found earlier.
  shifts = testui::findOnPage<ShiftListCard>(drawer->tab()->body());
  drawer->tab()->scrollArea()->ensureWidgetVisible(shifts);
  // The click goes to the viewport, which receives an item view's mouse events; the row is
  // scrolled into sight first so that its centre can be hit.
  QTest::mouseClick(shifts->view()->viewport(), Qt::LeftButton, {}, shifts->view()->rowRect(0).center());
  // A QPointer turns null if the sheet is destroyed during the wait for rest, so the check after
  // that wait can tell; a plain pointer would dangle.
  QPointer<ShiftDetailSheet> sheet;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = drawerAuditOverlay<ShiftDetailSheet>(root)) != nullptr; }));
  ASSERT_NE(sheet->xReportButton(), nullptr);
  // The sheet has come to rest before its button is pressed.
  testui::waitForRest(root, 2000);
  ASSERT_TRUE(sheet);
  QTest::mouseClick(sheet->xReportButton(), Qt::LeftButton);
  XReportDialog* report = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        report = drawerAuditOverlay<XReportDialog>(root);
        return report && report->shownState() == QLatin1String("content");
      },
      15000));
  testui::waitForRest(root, 2000);
  EXPECT_NE(testui::shownText(report, QStringLiteral("X-REPORT SHIFT RECONCILIATION")), nullptr);
  EXPECT_NE(testui::shownText(report, QStringLiteral("+Rs. 5,000.00")), nullptr);  // the opening float
  QTest::mouseClick(report->closeButton(), Qt::LeftButton);
  // The sheet stayed open beneath the report, and the helper finds it again only when the report
  // no longer covers it.
  ASSERT_TRUE(testui::waitUntil([&] { return drawerAuditOverlay<ShiftDetailSheet>(root) != nullptr; }));
  QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
  // No overlay may be left before the route changes, so the trial balance is opened from a bare
  // page.
  ASSERT_TRUE(testui::waitUntil([&] { return OverlayHost::of(root)->count() == 0; }));

  // The trial balance by its address.
  root->router().go(QStringLiteral("/reports/trial-balance"));
  ASSERT_TRUE(flow.at("/reports/trial-balance"));
  TrialBalanceScreen* ledger = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        ledger = flow.currentPage<TrialBalanceScreen>();
        return ledger && ledger->shownState() == QLatin1String("content");
      },
      15000));
  EXPECT_NE(testui::shownText(ledger, QStringLiteral("GENERAL LEDGER BALANCED")), nullptr);
  EXPECT_NE(testui::shownText(ledger, QStringLiteral("CASH DRAWER")), nullptr);
}

}  // namespace
