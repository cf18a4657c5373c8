// The drawer's audit screens through the router over the demo back end: the
// reconciliation history (its states, figures, filters, the branch menu, a
// failed reload with records on screen, opening a record), the session detail
// (its states, the query, a reload that keeps the detail), the X report from
// the shift sheet, the trial balance, in the business currency, wide and
// narrow, light and dark.

#include "features/cash_drawer/presentation/providers/cash_drawer_history_provider.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_history_screen.h"
#include "features/cash_drawer/presentation/screens/cash_drawer_session_detail_screen.h"
#include "features/cash_drawer/presentation/screens/trial_balance_screen.h"
#include "features/cash_drawer/presentation/widgets/audit_figure_tiles.h"
#include "features/cash_drawer/presentation/widgets/drawer_daily_history_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_weekly_history_chart.h"
#include "features/cash_drawer/presentation/widgets/history_record_list.h"
#include "features/cash_drawer/presentation/widgets/history_trend_chart.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_audit_sign_off_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_in_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_hero_card.h"
#include "features/cash_drawer/presentation/widgets/shift_list_card.h"
#include "features/cash_drawer/presentation/widgets/x_report_dialog.h"

#include "core/widgets/app_dropdown_filter_chip.h"
#include "core/widgets/app_filter_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/pill.h"
#include "core/widgets/progress_ring.h"
#include "drawer_screen_fixture.h"
#include "support/accessibility_tree.h"
#include "support/reply_gate.h"

#include <QMenu>
#include <QPushButton>

namespace {

using namespace drawerscreen;

// Named once so the scripted replies and the checks on recorded requests cannot drift apart. The
// path carries no query; that part is compared separately.
const std::string kHistory = "/api/v1/dashboard/drawer/history";
const std::string kDetail = "/api/v1/dashboard/drawer/session-detail";

// One balanced, one short and one over record: 15000 - 15000 = 0, 9750 - 10000 = -250 and 8120.5 -
// 8000 = 120.5, which add up to -129.5. The shapes differ on purpose of coverage: the branch is an
// object, absent, or a bare id, and S4 has no shift number. The figures, badges and counts
// expected below all follow from these values.
QJsonArray auditRecords() {
  return QJsonDocument::fromJson(R"([
      {"_id": "E9", "drawerDate": "2026-01-31", "locationId": {"_id": "L1", "name": "Main Branch"},
       "physicalCount": {"Cash": 15000}, "expectedCount": {"Cash": 15000}, "isApproved": true,
       "savedBy": {"fullName": "Kasun Silva"}},
      {"_id": "S4", "drawerDate": "2026-01-30", "isShift": true, "physicalCount": {"Cash": 9750},
       "expectedCount": {"Cash": 10000}, "savedBy": {"fullName": "Nimal Perera"}},
      {"_id": "S5", "drawerDate": "2026-01-29", "isShift": true, "shiftNumber": 3, "locationId": "L1",
       "physicalCount": {"Cash": 8120.5}, "expectedCount": {"Cash": 8000}}])")
      .array();
}

// Adds the audit pages to the drawer fixture. Replies arrive through the event loop, so the tests
// wait for a named state before they read a page's widgets.
class DrawerAuditScreensTest : public DrawerScreenTest {
 protected:
  // The owner's session is put in place before the page opens, so the first request already goes
  // out for that user.
  void openAt(const QString& location, int width = 1440, int height = 900, bool dark = false) {
    session = testscope::signedIn(user(QStringLiteral("business_owner")));
    open(location, QSize(width, height), dark);
  }
  // Null until the route shows this page, so a test goes through historyShows() first or checks
  // the pointer itself.
  CashDrawerHistoryScreen* history() const { return page<CashDrawerHistoryScreen>(); }
  CashDrawerSessionDetailScreen* detail() const { return page<CashDrawerSessionDetailScreen>(); }
  // Polls for up to 8 seconds and looks the page up again each time, since it may not exist yet on
  // the first tries. A timeout returns false, which the caller turns into a failure.
  bool historyShows(const char* state) {
    return testui::waitUntil([&] { return history() && history()->shownState() == QLatin1String(state); }, 8000);
  }
  // The same wait for the detail page, which also covers the move there from the history, while
  // detail() is still null.
  bool detailShows(const char* state) {
    return testui::waitUntil([&] { return detail() && detail()->shownState() == QLatin1String(state); }, 8000);
  }
  // Tiles go by position: 0 is the net variance and 2 the match rate. There is no null check, so
  // the history page must be up before the call.
  QString figure(int tile) const { return history()->figures()->valueLabel(tile)->text(); }
  QString badge(int tile) const { return history()->figures()->badgeLabel(tile)->text(); }
  // The assertion leaves only this helper: on a null widget the failure is recorded, but the
  // calling test runs on. After the click it settles, so the caller sees the layout that results.
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    settle();
  }
};

// One long path in which each step starts from the state the last one left: loading, error,
// content, pull, filters, stale records, then the opened record. Moving a step changes what the
// later ones find.
TEST_F(DrawerAuditScreensTest, HistoryLoadsFailsRetriesFiltersAndOpensARecord) {
  const auto gate = ReplyGate::make();
  // The failing reply is held at the gate, since without it the loading state could be over before
  // the test looks. The handler copies the gate handle, so the test can open it later.
  backend.on("GET", kHistory, [gate](const RecordedRequest&) {
    ScriptedResponse down = ScriptedResponse::message(500, QStringLiteral("History store offline"));
    down.gate = gate;
    return down;
  });
  openAt(QStringLiteral("/cash-drawer/history"));
  // A held count of 1 proves that the request has reached the back end and is waiting, so the
  // loading state checked next is that of a real load.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  ASSERT_TRUE(historyShows("loading"));
  shot(QStringLiteral("drawer_history_loading"));
  gate->open();
  ASSERT_TRUE(historyShows("error"));
  EXPECT_EQ(history()->states()->errorLabel()->text(), "History store offline");
  shot(QStringLiteral("drawer_history_error"));

  // The good reply replaces the failing one before the click, because the retry sends its request
  // from there.
  backend.onJson("GET", kHistory, 200, QJsonObject{{"data", auditRecords()}});
  click(history()->states()->retryButton());
  ASSERT_TRUE(historyShows("content"));
  settle();
  // 0 - 250 + 120.5 = -129.5. The tile shows the amount without its sign, and the badge checked
  // next carries the direction.
  EXPECT_EQ(figure(0), "Rs. 129.50");  // net: counted minus expected
  EXPECT_EQ(badge(0), "NET SHORTAGE");
  EXPECT_EQ(history()->figures()->subtitleLabel(0)->text(), "1 Over • 1 Short • 1 Balanced");
  // Only E9 has equal counts, so 1 of 3 gives 33.3%.
  EXPECT_EQ(figure(2), "33.3%");
  EXPECT_EQ(badge(2), "1 / 3 MATCHED");
  // All tiles fit in one row at 1440 wide; the narrow test below expects two.
  EXPECT_EQ(history()->figures()->rows(), 1);
  EXPECT_NE(history()->trend(), nullptr);
  EXPECT_EQ(history()->listTitle()->text(), "AUDITED SESSIONS (3)");
  // The records are rows of a model rather than labels, so their text is read through the
  // accessible role. Row 1 is S4: with no shift number it reads as #1, and 9750 against 10000
  // gives the 250 short.
  const QString shiftCard =
      history()->model()->data(history()->model()->index(1, 0), Qt::AccessibleTextRole).toString();
  EXPECT_TRUE(shiftCard.contains(QStringLiteral("SHIFT #1"))) << shiftCard.toStdString();
  EXPECT_TRUE(shiftCard.contains(QStringLiteral("-Rs. 250.00 SHORT"))) << shiftCard.toStdString();
  shot(QStringLiteral("drawer_history_filled"));

  // A pull (or F5) shows its ring until the load has ended.
  const auto pullGate = ReplyGate::make();
  // The same records come back, but held, so the refresh stays in progress for as long as the test
  // needs to look at the ring.
  backend.on("GET", kHistory, [pullGate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(auditRecords());
    r.gate = pullGate;
    return r;
  });
  history()->refresh();
  // Only once the reload is held are the flag and the ring checked; the earlier load used another
  // gate, so this count starts from zero.
  ASSERT_TRUE(testui::waitUntil([&] { return pullGate->held() == 1; }));
  EXPECT_TRUE(history()->isRefreshing());
  EXPECT_TRUE(history()->pullRing()->isVisible());
  pullGate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return !history()->isRefreshing(); }));
  EXPECT_FALSE(history()->pullRing()->isVisible());

  // "Balanced" keeps one record: no trend; "Discrepancies" with the search
  // "nothing" keeps none.
  click(history()->chip(QStringLiteral("balanced")));
  // E9 is the only record whose counted and expected cash agree, so the title drops from 3 to 1.
  ASSERT_TRUE(testui::waitUntil([&] { return history()->listTitle()->text() == "AUDITED SESSIONS (1)"; }));
  EXPECT_EQ(history()->trend(), nullptr);
  // The field gets the text and the provider gets the query directly, so the result does not
  // depend on how typing is passed on. The balanced chip is still selected, so the search narrows
  // one record to none.
  history()->searchBar()->setText(QStringLiteral("nothing"));
  container->read(cashDrawerHistoryProvider).setSearchQuery(QStringLiteral("nothing"));
  ASSERT_TRUE(testui::waitUntil([&] { return history()->listTitle()->text() == "AUDITED SESSIONS (0)"; }));
  // With no records the rate reads as zero instead of dividing by a count of zero.
  EXPECT_EQ(figure(2), "0.0%");
  EXPECT_EQ(badge(2), "0 / 0 MATCHED");
  EXPECT_FALSE(history()->emptyNotice()->isHidden());
  EXPECT_NE(shownText(QStringLiteral("No reconciliation records found")), nullptr);
  shot(QStringLiteral("drawer_history_filtered_away"));
  // The query and the chip are both reset so that all three records are back on screen; the stale
  // check below counts on 3 rows.
  history()->searchBar()->setText(QString());
  container->read(cashDrawerHistoryProvider).setSearchQuery(QString());
  click(history()->chip(QStringLiteral("all")));

  // "Today" fails: the last good records stay, and the page says so.
  backend.onJson("GET", kHistory, 500, QJsonObject{{"message", "History store offline"}});
  // This chip sends a new request, which now fails. Because records are already shown, the failure
  // comes as a toast and a notice rather than the full error state, and the chip stays selected.
  click(history()->chip(QStringLiteral("today")));
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QLatin1String("History store offline"); }));
  EXPECT_TRUE(history()->chip(QStringLiteral("today"))->isSelected());
  EXPECT_FALSE(history()->staleNotice()->isHidden());
  EXPECT_EQ(history()->model()->rowCount(), 3);
  shot(QStringLiteral("drawer_history_stale"));

  // A day record opens its audit with its date, branch and end-of-day id.
  backend.onJson("GET", kDetail, 200, QJsonObject{{"data", QJsonObject{{"drawerDate", "2026-01-31"}}}});
  // Row 0 is E9, which is not a shift, so its own id travels as eodId. The locationId comes from
  // the id inside its branch object.
  history()->openRecord(0);
  ASSERT_TRUE(detailShows("content"));
  EXPECT_EQ(router->location(), "/cash-drawer/session-detail");
  EXPECT_EQ(CashDrawerSessionDetailScreen::titleFor(detail()->params()), "Day Drawer Audit (2026-01-31)");
  // Exactly one request: opening the record must not load the detail twice. Being fatal, the check
  // also guards front() on the next line.
  ASSERT_EQ(gets(kDetail).size(), 1U);
  EXPECT_EQ(gets(kDetail).front().query, "drawerDate=2026-01-31&locationId=L1&eodId=E9");
}

// Nothing is scripted for the history here, so the demo back end answers with its own seeds, and
// the branch names below are those seeds.
TEST_F(DrawerAuditScreensTest, HistoryNarrowAndDarkWithTheBranchMenu) {
  openAt(QStringLiteral("/cash-drawer/history"), 500, 900, true);
  ASSERT_TRUE(historyShows("content"));
  // The demo back end's seeds: every branch for the owner.
  ASSERT_TRUE(testui::waitUntil([&] { return history()->model()->rowCount() > 0; }));
  // The first request is the one sent on opening. Leaving locationId out is how every branch is
  // asked for.
  EXPECT_FALSE(gets(kHistory).front().params.contains("locationId"));
  EXPECT_EQ(history()->figures()->rows(), 2);
  // The chip may still be missing, or not yet carry its label, when the records are in, so both
  // are waited for before its pointer is kept.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return history()->branchChip() != nullptr && history()->branchChip()->text().contains("All Branches"); }));
  AppDropdownFilterChip<QString>* chip = history()->branchChip();
  EXPECT_EQ(chip->text(), "Branch: All Branches");
  shot(QStringLiteral("drawer_history_narrow_dark"));

  // Opened by keyboard, so the test also covers the way in for someone without a mouse.
  chip->setFocus();
  QTest::keyClick(chip, Qt::Key_Space);
  ASSERT_TRUE(testui::waitUntil([&] { return chip->menu() && chip->menu()->isVisible(); }));
  QStringList entries;
  for (QAction* a : chip->menu()->actions()) entries << a->text();
  EXPECT_EQ(entries, (QStringList{"All Branches", "Main Branch", "North Warehouse", "Kandy Workshop"}));
  // Index 3 is the fourth entry, Kandy Workshop, as the list just compared confirms. The choice
  // has to reach the query of the newest request, not only the chip's label.
  chip->menu()->actions().at(3)->trigger();
  ASSERT_TRUE(testui::waitUntil([&] { return gets(kHistory).back().param("locationId") == kDemoWorkshop; }));
  ASSERT_TRUE(testui::waitUntil([&] { return history()->branchChip()->text() == "Branch: Kandy Workshop"; }));
  // The records read as one line each to assistive technology, the chips by their names.
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(history());
  EXPECT_NE(testui::findNode(tree, QAccessible::Button, QStringLiteral("Discrepancies")), nullptr);
  EXPECT_NE(testui::findNode(tree, QAccessible::List, QStringLiteral("Audited sessions")), nullptr);
}

// The sums agree: 4000 + 1000 = 5000 in, 900 + 3000 = 3900 out, and 5000 + 5000 - 3900 = 6100
// expected. The count of 6100.25 leaves 0.25 over. There are no counted notes and no approval, and
// the card total gives the non-cash card something to show.
QJsonObject auditDetail() {
  return QJsonDocument::fromJson(R"({
      "isShift": true, "cashierName": "Kasun Silva", "drawerDate": "2026-01-30", "locationName": "Main Branch",
      "closedAt": "2026-01-30T11:40:00Z",
      "cashFlow": {"openingBalance": 5000, "cashSalesTotal": 4000, "floatTopupTotal": 1000, "totalCashIn": 5000,
                   "grnCashOut": 900, "safeDropTotal": 3000, "totalCashOut": 3900, "expectedCash": 6100,
                   "physicalCash": 6100.25, "variance": 0.25},
      "transactions": [{"type": "invoice", "documentId": "inv-demo-1", "documentNumber": "INV-0001", "amount": 4000,
                        "customerName": "Nimal Perera", "time": "2026-01-30T04:10:00Z"},
                       {"type": "float_topup", "amount": 1000}],
      "cashOuts": [{"type": "grn", "documentId": "G7", "documentNumber": "GRN-0007", "amount": 900},
                   {"type": "safe_drop", "amount": 3000}],
      "byMethod": {"Card": {"total": 1500}, "Cash": {"total": 9000}}})")
      .object();
}

// Starts from a shift id that the demo back end does not know, so the error state comes from its
// own answer and not from a scripted one.
TEST_F(DrawerAuditScreensTest, SessionDetailByItsQueryFailsThenLoadsAndKeepsItThroughAReload) {
  openAt(QStringLiteral("/cash-drawer/session-detail?shiftId=abc"));
  ASSERT_TRUE(detailShows("error"));
  // With only a shift id in the query there is no date to show, so the title is the plain shift
  // form, unlike the dated day title.
  EXPECT_EQ(CashDrawerSessionDetailScreen::titleFor(detail()->params()), "Shift Session Audit");
  EXPECT_NE(shownText(QStringLiteral("Shift Session Audit")), nullptr);
  EXPECT_EQ(gets(kDetail).back().query, "shiftId=abc");
  EXPECT_TRUE(detail()->states()->errorLabel()->text().contains(QStringLiteral("Session not found")));
  shot(QStringLiteral("drawer_session_error"));

  // The reply is swapped before the retry, which asks again with the same shift id and now
  // succeeds.
  backend.onJson("GET", kDetail, 200, QJsonObject{{"data", auditDetail()}});
  click(detail()->states()->retryButton());
  ASSERT_TRUE(detailShows("content"));
  settle();
  auto* hero = testui::findOnPage<SessionHeroCard>(detail());
  ASSERT_NE(hero, nullptr);
  // A quarter of a rupee already counts as over: the variance is not rounded away.
  EXPECT_EQ(hero->pill()->text(), "+Rs. 0.25 OVER");
  EXPECT_NE(shownText(QStringLiteral("Pending Approval")), nullptr);
  EXPECT_NE(shownText(QStringLiteral("+Rs. 0.25 Over")), nullptr);
  auto* signOff = testui::findOnPage<SessionAuditSignOffCard>(detail());
  EXPECT_EQ(signOff->reconciledBy()->text(), "Kasun Silva");
  EXPECT_EQ(signOff->approvedBy()->text(), "Not Approved");
  // No counted notes: no denominations card; the cards in their order.
  QStringList order;
  // Direct children only, so that widgets inside a card do not join the list, and hidden ones are
  // skipped. Qt returns children in the order of the parent's child list, which is the order
  // compared here.
  for (QWidget* w : detail()->cards()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (w->isVisible()) order << w->objectName();
  }
  EXPECT_EQ(order,
            (QStringList{"sessionHeroCard", "sessionShortReportsCard", "sessionWaterfallCard", "sessionCashInCard",
                         "sessionCashOutCard", "sessionNonCashCard", "sessionSignOffCard"}));
  shot(QStringLiteral("drawer_session_filled"));

  // A reload keeps the detail (and the cash-in card's chip) until the new one.
  click(detail()->cashInCard()->chip(QStringLiteral("TOPUP")));
  const auto gate = ReplyGate::make();
  // The reload is held so the test can look at the page while the new detail is still on its way.
  backend.on("GET", kDetail, [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(auditDetail());
    r.gate = gate;
    return r;
  });
  detail()->reload();
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  // Settling gives the page time to react to the reload before the check that it still shows the
  // content and not a loading state.
  settle();
  EXPECT_EQ(detail()->shownState(), "content");
  gate->open();
  // The page reads as content before, during and after the reload, so its state cannot mark the
  // end. The wait asks the provider instead, keyed by the page's own parameters.
  ASSERT_TRUE(
      testui::waitUntil([&] { return container->read(sessionDetailProvider(detail()->params())).state().hasValue(); }));
  settle();
  EXPECT_EQ(detail()->cashInCard()->filter(), "TOPUP");
  // The chip chosen before the reload still filters: of the two transactions, only the float
  // top-up remains.
  EXPECT_EQ(detail()->cashInCard()->model()->rowCount(), 1);
}

// The reply is scripted before the page opens, because opening sends the first request. The query
// carries both a date and a shift id.
TEST_F(DrawerAuditScreensTest, SessionDetailNarrowDark) {
  backend.onJson("GET", kDetail, 200, QJsonObject{{"data", auditDetail()}});
  openAt(QStringLiteral("/cash-drawer/session-detail?drawerDate=2026-01-30&shiftId=S4"), 500, 900, true);
  ASSERT_TRUE(detailShows("content"));
  shot(QStringLiteral("drawer_session_narrow_dark"));
}

// Also used for the trial balance replies. Text that does not parse gives an empty object, not an
// error, so a typo in the JSON shows up as missing figures.
QJsonObject xReport(const char* json) { return QJsonDocument::fromJson(json).object(); }

// The same shift is opened twice, first with an empty report and then with a full one, so it
// covers the fallbacks and also that a closed report is not reused.
TEST_F(DrawerAuditScreensTest, TheShiftSheetOpensTheXReportAboveIt) {
  serveDay(QJsonDocument::fromJson(R"({"drawerDate": "2025-05-07",
      "shiftsToday": [{"id": "S1", "shiftNumber": 1, "status": "OPEN", "cashierName": "Demo Owner",
                       "openedAt": "2025-05-07T02:35:00Z", "openingBalance": 5000}]})")
               .object());
  // An empty data object makes the dialog fall back for each field. The texts expected below, such
  // as "Cashier: Unknown", are those fallbacks.
  backend.onJson("GET", "/api/v1/reports/shift-summary/S1", 200, QJsonObject{{"data", QJsonObject{}}});
  start();
  ASSERT_TRUE(loaded());
  // The shift list is reached through the history section, so that chip is pressed before the list
  // is looked for.
  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("history")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return testui::findOnPage<ShiftListCard>(tab()->body()) != nullptr; }));
  settle();
  auto* shifts = testui::findOnPage<ShiftListCard>(tab()->body());
  // The rows are not widgets of their own, so the click goes to the viewport, at the middle of the
  // first row.
  QTest::mouseClick(shifts->view()->viewport(), Qt::LeftButton, {}, shifts->view()->rowRect(0).center());
  // Set inside the wait, which looks for the overlay again on each try and keeps the last result
  // for use afterwards.
  ShiftDetailSheet* sheet = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (sheet = overlay<ShiftDetailSheet>()) != nullptr; }));
  settle();
  ASSERT_NE(sheet->xReportButton(), nullptr);
  EXPECT_EQ(sheet->xReportButton()->text(), "View Full X-Report Formula Audit");
  click(sheet->xReportButton());
  XReportDialog* dialog = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    dialog = overlay<XReportDialog>();
    return dialog && dialog->shownState() == QLatin1String("content");
  }));
  settle();
  EXPECT_EQ(host->count(), 2);  // the sheet stays beneath
  // Upper limits, not exact sizes: the panel may be smaller, but on this wide window it must not
  // grow past them.
  EXPECT_LE(host->topPanel()->width(), 600);
  EXPECT_LE(host->topPanel()->height(), 780);
  EXPECT_EQ(host->topPanel()->accessibleName(), "X-Report Shift Reconciliation");
  // The empty pair of brackets is where the status would stand. Rows that add or take cash keep
  // their sign even at zero.
  for (const char* text : {"X-REPORT SHIFT RECONCILIATION", "Shift #1 ()", "Cashier: Unknown", "Location: Main Store",
                           "+Rs. 0.00", "-Rs. 0.00", "Rs. 0.00"}) {
    EXPECT_NE(testui::shownText(dialog, QString::fromUtf8(text)), nullptr) << text;
  }
  // Optional rows leave the report altogether when there is nothing to put in them, while the
  // basic rows above stay at zero.
  for (const char* absent : {"Manager Float Top-Ups", "Cash In Additions", "GRN Supplier Drawer Payouts",
                             "Cash Drawer Misc Expenses", "Closing Handover Notes"}) {
    EXPECT_EQ(testui::shownText(dialog, QString::fromUtf8(absent)), nullptr) << absent;
  }
  shot(QStringLiteral("drawer_x_report_zero"));

  // Closed by a click outside it, which drops the report: the next opening loads again.
  const QPointer<XReportDialog> first(dialog);
  // The point lies in the corner of the top layer, away from the panel, so it counts as a click
  // outside the dialog.
  QTest::mouseClick(host->topLayerWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  // The dialog is deleted later, not at once, so the pending deletions are flushed on each try.
  // The guarded pointer turns null only when the object is really gone; the count alone would show
  // just that it was closed.
  ASSERT_TRUE(testui::waitUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return host->count() == 1 && !first;
  }));
  // 5000 + 1500 - 200 = 6300 expected, and 6050 - 6300 = -250. Two payouts and one drop make the 3
  // events. One payout is reversed and has a number; the other has neither, so it reads as paid
  // and as a bare "GRN".
  backend.onJson("GET", "/api/v1/reports/shift-summary/S1", 200, QJsonObject{{"data", xReport(R"({
      "shiftNumber": 1, "drawerDate": "2025-05-07", "status": "FORCE_CLOSED", "cashier": {"name": "Kamal"},
      "flags": {"isForceClosed": true},
      "formulaBreakdown": {"openingBalance": 5000, "cashSalesTotal": 1500, "safeDropTotal": 200,
                           "expectedCashBalance": 6300, "actualCashCount": 6050, "variance": -250,
                           "varianceType": "SHORT"},
      "lineItems": {"grnPayouts": [{"amount": 90, "isReversed": true, "grnId": {"grnNumber": "GRN-7"}},
                                   {"amount": 40}],
                    "safeDrops": [{"amount": 200}]},
      "closingNotes": "Handed to the night shift"})")}});
  click(sheet->xReportButton());
  ASSERT_TRUE(testui::waitUntil([&] {
    dialog = overlay<XReportDialog>();
    return dialog && dialog->shownState() == QLatin1String("content");
  }));
  settle();
  // Two requests for two openings: the second one did not come from a kept report.
  EXPECT_EQ(backend.count("GET", "/api/v1/reports/shift-summary/S1"), 2);
  for (const char* text : {"-Rs. 250.00", "SHORT", "DRAWER DISBURSEMENTS & DROPS (3 events)", "REVERSED", "PAID",
                           "GRN Payout: GRN-7", "GRN Payout: GRN", "Mid-shift safe drop",
                           "This shift was force-closed by an administrator.", "Handed to the night shift"}) {
    EXPECT_NE(testui::shownText(dialog, QString::fromUtf8(text)), nullptr) << text;
  }
  shot(QStringLiteral("drawer_x_report_short"));
  // Escape closes the report alone; the count of 1 is the shift sheet, still open.
  QTest::keyClick(dialog, Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return host->count() == 1; }));
}

TEST_F(DrawerAuditScreensTest, TheTrialBalanceAndItsAccounts) {
  // Debits are 800 + 200 = 1000 and credits 300 + 705 = 1005, so the net is -5. The account types
  // come in mixed case, one has no titled name and reads with spaces for its underscores, and two
  // leave out fields.
  backend.onJson("GET", "/api/v1/reports/ledger-trial-balance", 200, QJsonObject{{"data", xReport(R"({
      "summary": {"totalDebits": 1000, "totalCredits": 1005, "netImbalance": -5, "isBalanced": false},
      "accounts": [{"accountType": "till", "debit": 800, "credit": 300, "netBalance": 500, "transactionCount": 12},
                   {"accountType": "Safe", "debit": 200, "credit": 705, "netBalance": -505},
                   {"accountType": "cash_in_bank", "netBalance": 0}]})")}});
  openAt(QStringLiteral("/reports/trial-balance"));
  auto* screen = page<TrialBalanceScreen>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return screen->shownState() == QLatin1String("content"); }));
  settle();
  for (const char* text :
       {"IMBALANCE DETECTED IN LEDGER", "Net Imbalance: -Rs. 5.00", "CASH DRAWER", "CASH SAFE (VAULT)", "cash in bank",
        "12 postings", "ACCOUNT BALANCES BREAKDOWN (3 ACCOUNTS)", "Rs. 1,005.00"}) {
    EXPECT_NE(shownText(QString::fromUtf8(text)), nullptr) << text;
  }
  // The tones follow the accounts in the order of the reply: blue for 500, teal for -505 and blue
  // for 0.
  QStringList tones;
  for (QLabel* net : screen->content()->findChildren<QLabel*>(QStringLiteral("trialBalanceNet"))) {
    tones << net->property("tone").toString();
  }
  EXPECT_EQ(tones, (QStringList{"blue", "teal", "blue"}));
  shot(QStringLiteral("drawer_trial_balance"));
}

// The business currency, not a fixed rupee: symbol in amounts, code in the
// balanced banner.
TEST_F(DrawerAuditScreensTest, ADollarBusinessReadsDollars) {
  // Changed before the page opens, so the business is already in dollars when it is first read.
  demo.business.insert(QStringLiteral("currency"), QStringLiteral("USD"));
  // Neither the balance flag nor the net is given, yet the banner reads as balanced with a net of
  // 0.00: missing values are not taken for an imbalance.
  backend.onJson("GET", "/api/v1/reports/ledger-trial-balance", 200,
                 QJsonObject{{"data", xReport(R"({"summary": {"totalDebits": 10}})")}});
  backend.onJson(
      "GET", "/api/v1/reports/shift-summary/S9", 200,
      QJsonObject{{"data", xReport(R"({"formulaBreakdown": {"cashSalesTotal": 1500, "varianceType": ""}})")}});
  openAt(QStringLiteral("/reports/trial-balance"), 500, 900, true);
  auto* screen = page<TrialBalanceScreen>();
  ASSERT_TRUE(testui::waitUntil([&] { return screen->shownState() == QLatin1String("content"); }));
  // Waited for rather than checked at once, since the content may be up before the currency has
  // reached it.
  ASSERT_TRUE(waitForText(QStringLiteral("Total Debits strictly equal Total Credits (Net Imbalance: USD 0.00)")));
  EXPECT_NE(shownText(QStringLiteral("$ 10.00")), nullptr);
  shot(QStringLiteral("drawer_trial_balance_narrow_dark"));

  // Opened straight over the trial balance, without a shift sheet, which shows that the report
  // needs only a parent, the container and a shift id.
  XReportDialog::show(screen, *container, QStringLiteral("S9"));
  XReportDialog* dialog = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    dialog = overlay<XReportDialog>();
    return dialog && dialog->shownState() == QLatin1String("content");
  }));
  settle();
  EXPECT_NE(testui::shownText(dialog, QStringLiteral("+$ 1,500.00")), nullptr);
  // A judgement outside the three: a blue box with a green "BALANCED" pill.
  auto* box = dialog->findChild<QWidget*>(QStringLiteral("xReportVariance"));
  auto* pill = dialog->findChild<QLabel*>(QStringLiteral("xReportVariancePill"));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(pill, nullptr);
  EXPECT_EQ(box->property("tone").value<QColor>(), StatusLooks::color(StatusRole::info, false));
  EXPECT_EQ(pill->text(), "BALANCED");
  // findChild has only confirmed a QLabel, so the cast relies on the widget of this name being
  // built as a Pill.
  EXPECT_EQ(static_cast<Pill*>(pill)->color(), StatusLooks::color(StatusRole::success, false));
  shot(QStringLiteral("drawer_x_report_narrow_dark"));
}

// Follows the history chart and card from the overview to the history section and on to the
// history page, in the wide layout.
TEST_F(DrawerAuditScreensTest, TheTabShowsTheWeekAndTheHistoryAndLoadsADay) {
  start();
  ASSERT_TRUE(loaded());
  settle();
  // The overview ends with the chart and the card (the right column when wide).
  ASSERT_EQ(tab()->columns().size(), 2);
  auto* chart = testui::findOnPage<DrawerWeeklyHistoryChart>(tab()->columns().at(1));
  auto* card = testui::findOnPage<DrawerDailyHistoryCard>(tab()->columns().at(1));
  ASSERT_NE(chart, nullptr);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(tab()->shownCards().mid(tab()->shownCards().size() - 2),
            (QList<DrawerCard>{DrawerCard::weeklyHistoryChart, DrawerCard::dailyHistoryCard}));
  // The 20 comes from the demo back end's seeds, so changing them changes this text.
  EXPECT_EQ(card->openButton()->accessibleName(), "View All History & Analytics (20 records)");
  tab()->scrollArea()->ensureWidgetVisible(chart, 0, 20);
  settle();
  shot(QStringLiteral("drawer_tab_overview_history"));

  // A day of the week loads the whole page for it.
  const QString day = chart->frame()->categories().at(2);
  // The opening load used the same endpoint, so the record is emptied first; what is found
  // afterwards was caused by the tap.
  backend.clearRequests();
  chart->tapDay(2);
  // The empty check comes first, because back() on an empty list is undefined while the request is
  // still on its way.
  ASSERT_TRUE(testui::waitUntil([&] {
    const auto loads = gets("/api/v1/dashboard/drawer/today");
    return !loads.empty() && loads.back().param("date") == day;
  }));
  ASSERT_TRUE(loaded());

  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("history")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("history"); }));
  settle();
  // Fatal, since the next two lines read the first two cards by index.
  ASSERT_GE(tab()->shownCards().size(), 2);
  EXPECT_EQ(tab()->shownCards().at(0), DrawerCard::weeklyHistoryChart);
  EXPECT_EQ(tab()->shownCards().at(1), DrawerCard::dailyHistoryCard);
  // The touched day stayed through the reloads and the section change.
  EXPECT_EQ(testui::findOnPage<DrawerWeeklyHistoryChart>(tab()->body())->touched(), 2);
  // The card's button leads to the full history page; the page lookup stops being null once the
  // route has changed.
  click(testui::findOnPage<DrawerDailyHistoryCard>(tab()->body())->openButton());
  ASSERT_TRUE(testui::waitUntil([&] { return history() != nullptr; }));
}

// At this width the sections stack, so the chart is looked for in the body as a whole and not in a
// right-hand column.
TEST_F(DrawerAuditScreensTest, TheTabAsADarkPhone) {
  start(QStringLiteral("business_owner"), 500, 900, true);
  ASSERT_TRUE(loaded());
  QTest::mouseClick(tab()->switcher()->chip(QStringLiteral("history")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return tab()->section() == QLatin1String("history"); }));
  settle();
  auto* chart = testui::findOnPage<DrawerWeeklyHistoryChart>(tab()->body());
  ASSERT_NE(chart, nullptr);
  EXPECT_TRUE(chart->legendBeside());  // the header is wider than 360 at 500
  // Scrolled into view before the tap, so the chart and its tooltip are on screen for the check
  // and the picture.
  tab()->scrollArea()->ensureWidgetVisible(chart, 0, 20);
  chart->tapDay(6);
  settle();
  EXPECT_TRUE(chart->tooltip()->isVisible());
  shot(QStringLiteral("drawer_tab_history_narrow_dark"));
}

}  // namespace
