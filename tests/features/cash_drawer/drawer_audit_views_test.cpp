// The audit views' display rules from tables, and the views that need no back
// end: the key-figure tiles' rows, the trend's groups and bars, the session
// cards' counts, links and notes, the drawer tab's daily history card and
// weekly chart.

#include "features/cash_drawer/presentation/utils/audit_texts.h"
#include "features/cash_drawer/presentation/widgets/audit_figure_tiles.h"
#include "features/cash_drawer/presentation/widgets/drawer_daily_history_card.h"
#include "features/cash_drawer/presentation/widgets/drawer_weekly_history_chart.h"
#include "features/cash_drawer/presentation/widgets/history_trend_chart.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_in_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_cash_out_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_denominations_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_hero_card.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_line_list.h"
#include "features/cash_drawer/presentation/widgets/session_detail/session_short_reports_card.h"

#include "core/widgets/app_filter_chip.h"
#include "core/widgets/fit_list_view.h"
#include "core/widgets/mouse_horizontal_scroll.h"
#include "shared/widgets/charts/chart_frame.h"
#include "shared/widgets/charts/chart_tooltip.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

namespace t = auditText;

// Each row runs one variance through the three formatters. The first two values lie on either side
// of zero and under a tenth of a cent, so they must lose their sign and read as balanced
// everywhere.
TEST(DrawerAuditTextsTest, VarianceTextsAtEachThreshold) {
  struct Case {
    double v;
    const char* pill;
    const char* line;
    const char* net;
  };
  // The balanced texts are fixed and carry no symbol. In the others the sign stands before the
  // symbol and the amount is written without its own minus, so -3 gives "-Rs. 3.00".
  const Case cases[] = {
      {0.0004, "BALANCED", "0.00 (Balanced)", "BALANCED"},
      {-0.0009, "BALANCED", "0.00 (Balanced)", "BALANCED"},
      {0.25, "+Rs. 0.25 OVER", "+Rs. 0.25 Over", "NET SURPLUS"},
      {-3, "-Rs. 3.00 SHORT", "-Rs. 3.00 Short", "NET SHORTAGE"},
      {1234.5, "+Rs. 1,234.50 OVER", "+Rs. 1,234.50 Over", "NET SURPLUS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t::variancePill(c.v, QStringLiteral("LKR")), QString::fromUtf8(c.pill)) << c.v;
    EXPECT_EQ(t::varianceLine(c.v, QStringLiteral("LKR")), QString::fromUtf8(c.line)) << c.v;
    EXPECT_EQ(t::netBadge(c.v), QString::fromUtf8(c.net)) << c.v;
  }
  // Another business currency writes its own symbol.
  EXPECT_EQ(t::variancePill(-3, QStringLiteral("USD")), "-$ 3.00 SHORT");
  // The shift threshold is coarser than the audit's.
  EXPECT_EQ(t::varianceState(0.005, t::kShiftThreshold), t::VarianceState::balanced);
  // The same half cent is over here, because the default audit threshold applies when none is
  // passed. Shift code has to name its threshold or its results change.
  EXPECT_EQ(t::varianceState(0.005), t::VarianceState::over);
}

TEST(DrawerAuditTextsTest, DailyCardAndChartTexts) {
  // One cent already counts as a surplus or a shortage, while 0.004 still reads as balanced.
  // Unlike the pill, this badge writes no symbol and no thousands separator: 1250 becomes
  // "+1250.00".
  const std::pair<double, const char*> badges[] = {{0.004, "Balanced (0.00)"},   {0, "Balanced (0.00)"},
                                                   {-0.01, "Short (-0.01)"},     {0.01, "Surplus (+0.01)"},
                                                   {1250, "Surplus (+1250.00)"}, {-1250, "Short (-1250.00)"}};
  for (const auto& [v, text] : badges) EXPECT_EQ(t::dailyBadge(v), QString::fromUtf8(text)) << v;
  EXPECT_EQ(t::dailyDate(QStringLiteral("2025-01-15")), "Wed, Jan 15, 2025");
  // A text that is not an ISO date comes back unchanged, so the card still has something to show.
  EXPECT_EQ(t::dailyDate(QStringLiteral("15/01/2025")), "15/01/2025");
  EXPECT_EQ(t::weekPeriod(QStringLiteral("2025-01-09"), QStringLiteral("2025-01-15")), "Jan 09 - Jan 15, 2025");
  // One unreadable end is enough to give no period at all, which lets the caller hide the label.
  EXPECT_EQ(t::weekPeriod(QStringLiteral("2025-01-09"), QStringLiteral("soon")), std::nullopt);
  EXPECT_EQ(t::denominationChip(QStringLiteral("5000"), 2.0), "5000 x 2");
  // A fractional count is cut, not rounded: 3.7 notes show as 3.
  EXPECT_EQ(t::denominationChip(QStringLiteral("100"), 3.7), "100 x 3");
  EXPECT_EQ(t::withSymbol(-20, QStringLiteral("Rs.")), "-Rs. 20.00");
  EXPECT_EQ(t::trendLabel(QStringLiteral("2025-03-07")), "03-07");
  // Only a full date loses its year; this shorter text is returned as it stands.
  EXPECT_EQ(t::trendLabel(QStringLiteral("03-7")), "03-7");
  EXPECT_EQ(t::percent(100.0 / 3), "33.3%");
}

TEST(DrawerAuditTextsTest, TheSignOffsApproval) {
  // The same info is filled in step by step: not approved, approved without a name, where
  // "Manager" stands in, and approved with one.
  SessionEODInfo info;
  EXPECT_EQ(SessionHeroCard::approvalText(info), "Pending Approval");
  info.isApproved = true;
  EXPECT_EQ(SessionHeroCard::approvalText(info), "Approved by Manager");
  info.approvedBy = QStringLiteral("Nimal");
  EXPECT_EQ(SessionHeroCard::approvalText(info), "Approved by Nimal");
}

// The limit itself belongs to the narrow layout: four tiles take two rows at 700 and one at 701.
// Each check waits, since the layout may follow the resize only once events have run.
TEST(DrawerAuditViewsTest, FigureTilesStandInOneRowAboveSevenHundred) {
  QList<AuditFigure> figures;
  for (int i = 0; i < 4; ++i) {
    AuditFigure f;
    f.title = QStringLiteral("T%1").arg(i);
    figures.append(f);
  }
  AuditFigureTiles tiles(figures, false);
  tiles.resize(700, 300);
  tiles.show();
  ASSERT_TRUE(testui::waitUntil([&] { return tiles.rows() == 2; }));
  tiles.resize(701, 300);
  ASSERT_TRUE(testui::waitUntil([&] { return tiles.rows() == 1; }));
}

TEST(DrawerAuditViewsTest, TrendGroupsBarsAndTheirScroll) {
  // Sharing the width out evenly would give 30 and 800 here, so the expected 28 and 500 pin the
  // limits of a group's width as well as the division.
  EXPECT_EQ(t::trendGroupWidth(600, 20), 28);
  EXPECT_DOUBLE_EQ(t::trendGroupWidth(1600, 2), 500);
  QList<DrawerTrendPoint> zeros;
  // The day is padded to two digits, giving 2025-03-01 to 2025-03-20. The amounts keep their
  // defaults, which the checks below take as zero.
  for (int i = 0; i < 20; ++i) zeros.append({QStringLiteral("2025-03-%1").arg(i + 1, 2, 10, QLatin1Char('0'))});
  HistoryTrendChart chart(zeros, QStringLiteral("LKR"), false);
  chart.resize(600 + 36, 260);
  chart.show();
  // Twenty points in a strip of about 600: the least width, and the strip scrolls.
  ASSERT_TRUE(testui::waitUntil([&] { return chart.frame()->width() > chart.strip()->viewport()->width(); }));
  EXPECT_EQ(chart.groupWidth(), 28);
  // A zero still draws a bar 4 high, so an empty day remains visible in the chart.
  EXPECT_EQ(chart.barHeights(0), std::make_pair(4.0, 4.0));
  // With nothing but zeros there is no largest value to scale by; the fixed 1000 keeps the scale
  // away from zero.
  EXPECT_EQ(HistoryTrendChart::scaleOf(zeros), 1000);
  // A tap selects a group, a second tap clears it.
  chart.frame()->pointAt(QPointF(18, 100));
  // The point 18 from the left falls inside the first group, hence index 0; -1 below means that no
  // group is selected.
  EXPECT_EQ(chart.frame()->selected(), 0);
  chart.frame()->pointAt(QPointF(18, 100));
  EXPECT_EQ(chart.frame()->selected(), -1);
}

// Text that does not parse gives an empty object, not an error, so a typing mistake in a test's
// JSON shows up as missing values in the checks.
CashDrawerSessionDetail sessionDetail(const char* json) {
  return CashDrawerSessionDetail::fromJson(QJsonDocument::fromJson(json).object());
}

TEST(DrawerAuditViewsTest, SessionCardsCountFilterAndLink) {
  // One payload feeds all the cards below. Its shifts are one balanced (0.005 is within the shift
  // threshold), one over and one short. Its lines mix documents with and without an id, and one
  // type is written in capitals.
  const CashDrawerSessionDetail d = sessionDetail(R"({
      "cashFlow": {"variance": -1.5, "totalCashIn": 4200},
      "shifts": [{"variance": {"Cash": 0.005}}, {"variance": {"Cash": 0.5}}, {"variance": {"Cash": -2}}],
      "transactions": [{"type": "invoice", "documentId": "I1", "documentNumber": "INV-1", "amount": 1000},
                       {"type": "invoice", "amount": 200},
                       {"type": "pos", "documentId": "P1", "documentNumber": "POS-1", "amount": 2000},
                       {"type": "float_topup", "amount": 1000},
                       {"type": "INVOICE", "documentId": "I9", "documentNumber": "INV-9", "amount": 5}],
      "cashOuts": [{"type": "grn", "documentId": "G7", "documentNumber": "GRN-7", "amount": 900},
                   {"type": "safe_drop", "amount": 3000}],
      "denominations": {"1000": 3, "5000": 2, "20": 5, "Coins": 250}})");

  const QList<AuditFigure> f = SessionShortReportsCard::figures(d, QStringLiteral("LKR"));
  ASSERT_EQ(f.size(), 4);
  EXPECT_EQ(f.at(0).subtitle, "1 Over • 1 Short • 1 Balanced");
  EXPECT_EQ(f.at(1).badge, "3 SESSIONS");
  // One balanced shift out of three is 33.3%.
  EXPECT_EQ(f.at(2).value, "33.3%");
  EXPECT_EQ(f.at(2).badge, "1 / 3 MATCHED");
  // The accent goes by bands of the rate and not by its exact value: 33.3% has the same colour as
  // 0%.
  EXPECT_EQ(f.at(2).accent, t::matchRateColor(0));
  EXPECT_EQ(f.at(3).badge, "1 OVER / 1 SHORT");
  EXPECT_EQ(f.at(3).subtitle, "Across 3 reconciliation periods");

  QStringList opened;
  SessionCashInTransactionsCard in(d, QStringLiteral("LKR"), false, [&](const QString& p) { opened << p; });
  in.resize(700, 600);
  in.show();
  QStringList chips;
  for (const char* key : {"ALL", "INVOICE", "REPAIR", "POS", "TOPUP"})
    chips << in.chip(QString::fromLatin1(key))->text();
  // The chips count the type as written. The capital "INVOICE" line is therefore in "All (5)" but
  // not in "Invoices (2)", which holds I1 and the invoice without an id.
  EXPECT_EQ(chips, (QStringList{"All (5)", "Invoices (2)", "Repairs (0)", "POS (1)", "Top-ups (1)"}));
  EXPECT_EQ(in.header()->text(), "CASH-IN TRANSACTIONS (5)");
  // The invoice filter compares in lower case: the "INVOICE" line is kept.
  QTest::mouseClick(in.chip(QStringLiteral("INVOICE")), Qt::LeftButton);
  EXPECT_EQ(in.model()->rowCount(), 3);
  QTest::mouseClick(in.chip(QStringLiteral("REPAIR")), Qt::LeftButton);
  // No line is a repair, so the list is empty and the filter's own message takes its place.
  EXPECT_EQ(in.model()->rowCount(), 0);
  EXPECT_FALSE(in.emptyText()->isHidden());
  EXPECT_EQ(in.emptyText()->text(), "No cash inflows matching filter");
  // Back to the full list first: the row numbers used from here on are those of the unfiltered
  // payload.
  QTest::mouseClick(in.chip(QStringLiteral("ALL")), Qt::LeftButton);
  ASSERT_EQ(in.model()->rowCount(), 5);
  // A line without a document number is titled with its type in capitals.
  EXPECT_EQ(in.model()->at(3).title, "FLOAT_TOPUP");
  // Linked: the invoice with an id; not the one without, nor the sale at the till.
  for (int row : {1, 2, 0, 4})
    QTest::mouseClick(in.list()->viewport(), Qt::LeftButton, {}, in.list()->rowRect(row).center());
  // Rows 1 and 2 are clicked first and add nothing; rows 0 and 4 then give the two paths in click
  // order. The capital "INVOICE" line links like the other one.
  EXPECT_EQ(opened, (QStringList{"/invoices/I1", "/invoices/I9"}));

  // Both cards' callbacks append to this list, so the paths from the cash-in card must go before
  // the cash-out card is clicked.
  opened.clear();
  SessionCashOutTransactionsCard out(d, QStringLiteral("LKR"), false, [&](const QString& p) { opened << p; });
  out.resize(700, 300);
  out.show();
  ASSERT_EQ(out.model()->rowCount(), 2);
  EXPECT_EQ(out.model()->at(1).title, "SAFE_DROP");
  for (int row : {1, 0})
    QTest::mouseClick(out.list()->viewport(), Qt::LeftButton, {}, out.list()->rowRect(row).center());
  // The safe drop in row 1 has no document to open, so only the click on the goods line in row 0
  // leaves a path.
  EXPECT_EQ(opened, (QStringList{"/grns/G7"}));

  const QList<SessionDenominationsCard::Note> notes = SessionDenominationsCard::notes(d.denominations);
  QStringList order;
  for (const auto& n : notes) order << n.key;
  // Notes run from the highest value to the lowest, compared as numbers; as text, "20" would come
  // before "5000" in an ascending order. A key that is not a number goes last.
  EXPECT_EQ(order, (QStringList{"5000", "1000", "20", "Coins"}));
  SessionDenominationsCard denominations(d, QStringLiteral("LKR"), false);
  // 2 x 5000 + 3 x 1000 + 5 x 20 = 13,100. The 250 under "Coins" adds nothing, because that key
  // has no numeric value to multiply by.
  EXPECT_EQ(denominations.totalLabel()->text(), "Total: Rs. 13,100.00");
  EXPECT_EQ(denominations.tileTexts().first(), (QStringList{"Rs. 5000", "× 2 notes", "Rs. 10,000.00"}));
  // Such a key still gets its tile, with its count shown and an amount of zero.
  EXPECT_EQ(denominations.tileTexts().last(), (QStringList{"Rs. Coins", "× 250 notes", "Rs. 0.00"}));
}

// The id argument replaces any "_id" in the extra JSON, whereas the date is a default that the
// extra JSON may override.
DrawerEODHistoryItem dailyRecord(const QString& id, const char* extra = "{}") {
  QJsonObject o = QJsonDocument::fromJson(extra).object();
  o.insert("_id", id);
  if (!o.contains("drawerDate")) o.insert("drawerDate", "2025-01-15");
  return DrawerEODHistoryItem::fromJson(o);
}

TEST(DrawerAuditViewsTest, TheDailyHistoryCardsButtonsTilesAndExpansion) {
  int opened = 0;
  int refreshed = 0;
  // The order matters here: refresh comes first, then open. Swapped, both would still compile, as
  // they take the same kind of callback.
  DrawerDailyHistoryCard::Actions actions{[&] { ++refreshed; }, [&] { ++opened; }};
  // Four records, one more than the card shows, with the id "A" used twice to test what records
  // sharing an id do.
  QList<DrawerEODHistoryItem> four{
      dailyRecord(QStringLiteral("A"), R"({"physicalCount": {"Cash": 100, "Card": 500}, "expectedCount": {"Cash": 120},
          "cashDenominations": {"5000": 2.0}, "notes": "Late count", "approvedBy": {"fullName": "Nimal"},
          "isApproved": true})"),
      dailyRecord(QStringLiteral("B")), dailyRecord(QStringLiteral("A")), dailyRecord(QStringLiteral("D"))};
  DrawerDailyHistoryCard card(four, QStringLiteral("Rs."), false, actions);
  card.resize(600, 800);
  card.show();
  // The list stops at three tiles; the fourth record brings up the view-all control, and the
  // button's name carries the full count.
  EXPECT_EQ(card.tiles().size(), 3);
  EXPECT_FALSE(card.viewAll()->isHidden());
  EXPECT_EQ(card.openButton()->accessibleName(), "View All History & Analytics (4 records)");
  // Only cash enters the badge: 100 counted less 120 expected is -20. The 500 counted under "Card"
  // leaves it unchanged.
  EXPECT_NE(testui::shownText(&card, "Short (-20.00)"), nullptr);
  EXPECT_NE(testui::shownText(&card, "Wed, Jan 15, 2025"), nullptr);
  EXPECT_NE(testui::shownText(&card, "Counted: Rs. 100.00 (Exp: Rs. 120.00)"), nullptr);
  // Records sharing an id open and close together.
  card.toggle(QStringLiteral("A"));
  int expanded = 0;
  for (QWidget* tile : card.tiles()) expanded += tile->property("expanded").toBool() ? 1 : 0;
  // The visible tiles are A, B and A, so one toggle of "A" expands two of them.
  EXPECT_EQ(expanded, 2);
  // Polls until the text is shown, as the expanded part need not be there right after the toggle.
  const auto shows = [&card](const char* text) {
    return testui::waitUntil([&] { return testui::shownText(&card, QString::fromUtf8(text)) != nullptr; });
  };
  EXPECT_TRUE(shows("5000 x 2"));
  EXPECT_TRUE(shows("Approved by: Nimal"));
  // A method that was counted but has no expected amount is still listed, against an expected
  // 0.00.
  EXPECT_TRUE(shows("Card: Rs. 500.00 (Exp: Rs. 0.00)"));
  // A new list keeps the ids that are still there expanded.
  card.setRecords({dailyRecord(QStringLiteral("A")), dailyRecord(QStringLiteral("C"))}, QStringLiteral("Rs."));
  EXPECT_TRUE(card.tiles().at(0)->property("expanded").toBool());
  // The new record "A" names no approver, so the expanded tile falls back to "System". Two records
  // fit the card, and the view-all control goes away.
  EXPECT_TRUE(shows("Reconciled by: System"));
  EXPECT_TRUE(card.viewAll()->isHidden());
  EXPECT_EQ(card.openButton()->accessibleName(), "Open Full History & Analytics Screen");
  QTest::mouseClick(card.openButton(), Qt::LeftButton);
  QTest::mouseClick(card.refreshButton(), Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(refreshed, 1);
  card.setRecords({}, QStringLiteral("Rs."));
  EXPECT_FALSE(card.emptyText()->isHidden());
  EXPECT_TRUE(card.openButton()->isHidden());
}

TEST(DrawerAuditViewsTest, TheWeeklyChartsBarsTooltipAndDayLoads) {
  // Seven days from 9 to 15 January with no amounts; only the day at index 3, 12 January, is not
  // reconciled.
  QList<DrawerWeeklyChartItem> week;
  for (int i = 0; i < 7; ++i) {
    DrawerWeeklyChartItem d;
    d.date = QDate(2025, 1, 9).addDays(i).toString(Qt::ISODate);
    d.dayName = QStringLiteral("D%1").arg(i);
    d.reconciled = i != 3;
    week.append(d);
  }
  week[6].date = QStringLiteral("15/01");  // no date: no load, no period
  QList<QDate> loaded;
  DrawerWeeklyHistoryChart chart(week, QStringLiteral("Rs."), QDateTime(QDate(2025, 1, 10), QTime(0, 0)), false,
                                 [&](const QDate& d) { loaded << d; });
  chart.resize(700, 320);
  chart.show();
  // The last day's date cannot be read, so the week has no period to show.
  EXPECT_TRUE(chart.periodLabel()->isHidden());
  // A week of zeros: every bar 4 high, the day not reconciled without its counted bar.
  EXPECT_EQ(chart.barHeights(0), std::make_pair(4.0, 4.0));
  EXPECT_EQ(chart.barHeights(3), std::make_pair(4.0, 0.0));
  chart.tapDay(1);
  EXPECT_EQ(chart.touched(), 1);
  EXPECT_TRUE(chart.tooltip()->isVisible());
  EXPECT_EQ(chart.tooltip()->lines(), (QStringList{"2025-01-10", "Expected: Rs. 0.00", "Physical: Rs. 0.00"}));
  // Tapping the touched day again clears the touch and its tooltip.
  chart.tapDay(1);
  EXPECT_EQ(chart.touched(), -1);
  EXPECT_FALSE(chart.tooltip()->isVisible());
  chart.tapDay(6);
  // Both taps on day 1 asked for a load, the clearing one too. Day 6 was touched but has no
  // readable date, so it asked for none.
  EXPECT_EQ(loaded, (QList<QDate>{QDate(2025, 1, 10), QDate(2025, 1, 10)}));

  week[6].date = QStringLiteral("2025-01-15");
  week[0].expected = 100;
  week[0].physical = 99.99;
  chart.setData(week, QStringLiteral("Rs."), QDateTime(QDate(2025, 1, 10), QTime(0, 0)));
  EXPECT_EQ(chart.periodLabel()->text(), "Jan 09 - Jan 15, 2025");
  EXPECT_EQ(chart.touched(), 6);  // the touched day stays
  // One cent short of the expected amount is enough to change the counted bar's colour from that
  // of a matching day.
  EXPECT_NE(DrawerWeeklyHistoryChart::physicalColor(week[0]), DrawerWeeklyHistoryChart::physicalColor(week[1]));
  EXPECT_NE(DrawerWeeklyHistoryChart::physicalColor(week[3]), DrawerWeeklyHistoryChart::physicalColor(week[1]));
  // The tooltip ends at the area's right edge for the last day, starts at 0 in a narrow area.
  const double w = DrawerWeeklyHistoryChart::kTooltipWidth;
  // The tooltip is centred on its day and then kept inside the area. Day 6 of 7 in 700 has its
  // centre at 650, so the right edge limits it; day 3 has its centre at 350 and needs no shift.
  EXPECT_DOUBLE_EQ(DrawerWeeklyHistoryChart::tooltipLeft(6, 7, 700), 700 - w);
  EXPECT_DOUBLE_EQ(DrawerWeeklyHistoryChart::tooltipLeft(3, 7, w - 10), 0);
  EXPECT_DOUBLE_EQ(DrawerWeeklyHistoryChart::tooltipLeft(0, 1, 300), 150 - w / 2);
  EXPECT_DOUBLE_EQ(DrawerWeeklyHistoryChart::tooltipLeft(3, 7, 700), 350 - w / 2);
  // The bars grow to their heights over the frame's move.
  EXPECT_TRUE(chart.frame()->isTransitioning());
  // The height returned is the one the bar is moving to, so it can be checked while the frame is
  // still in transition. The week's largest amount, 100, stands at 150.
  EXPECT_DOUBLE_EQ(chart.barHeights(0).first, 150);
}

}  // namespace
