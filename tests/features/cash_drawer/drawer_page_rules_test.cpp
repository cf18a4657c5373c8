// The decisions of the cash drawer page that need no screen: which cards each
// section holds, the wide threshold, whose transactions a cashier sees and how
// each is shown, the donut's geometry and taps, the shift and late-payment
// texts, the branch badges and the end-of-day report.

#include "features/cash_drawer/presentation/utils/eod_report.h"
#include "features/cash_drawer/presentation/widgets/branch_drawers_overview_card.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"
#include "features/cash_drawer/presentation/widgets/daily_receipt_summary_card.h"
#include "features/cash_drawer/presentation/widgets/deferred_transaction_list.h"
#include "features/cash_drawer/presentation/widgets/drawer_transactions_card.h"
#include "features/cash_drawer/presentation/widgets/payment_method_pie_chart.h"
#include "features/cash_drawer/presentation/widgets/shift_list_card.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using C = DrawerCard;

// Text that doesn't parse yields a null document, and object() on that is an empty object. A typo
// in a JSON literal below therefore shows up as a model full of defaults, not as a parse error.
QJsonObject drawerPageRulesParse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// Checks the cards, their order and the column split in one table. Width matters only together
// with the section: the wide owner's "settle" row still expects a single column, while "overview"
// splits when wide.
TEST(CashDrawerSectionsTest, EachSectionHoldsItsCardsForTheRole) {
  DrawerSectionRules cashier;
  DrawerSectionRules owner{.owner = true, .shifts = true, .cheques = true, .deferred = true};
  // With shifts, cheques and deferred left at their defaults, the overview row expects no shift
  // list, cheque or deferred card, though the owner keeps the end-of-day and payment cards.
  DrawerSectionRules bareOwner{.owner = true};
  struct Case {
    const char* key;
    DrawerSectionRules rules;
    bool wide;
    // QList equality compares position by position, so these lists pin the order of the cards as
    // well as their presence.
    QList<C> left;
    QList<C> right;
  };
  // The last row covers a key that names no section: it expects the same cards as the cashier's
  // "live" row, not an empty page.
  const Case cases[] = {
      {"settle", cashier, false, {C::activeShiftBanner, C::dailyReceiptSummary}, {}},
      {"history", cashier, true, {}, {}},
      {"live", cashier, true, {C::activeShiftBanner, C::drawerEvents, C::transactions}, {}},
      {"settle",
       owner,
       true,
       {C::eodReconciliation, C::activeShiftBanner, C::dailyReceiptSummary, C::pendingCheques, C::deferredTransactions},
       {}},
      {"live",
       owner,
       false,
       {C::activeShiftBanner, C::shiftList, C::drawerEvents, C::paymentBreakdown, C::transactions},
       {}},
      {"history", owner, false, {C::shiftList}, {}},
      {"overview",
       owner,
       true,
       {C::activeShiftBanner, C::shiftList, C::eodReconciliation, C::drawerEvents},
       {C::paymentBreakdown, C::pendingCheques, C::deferredTransactions, C::transactions}},
      {"overview",
       bareOwner,
       false,
       {C::activeShiftBanner, C::paymentBreakdown, C::eodReconciliation, C::drawerEvents, C::transactions},
       {}},
      {"no-such-key", cashier, false, {C::activeShiftBanner, C::drawerEvents, C::transactions}, {}},
  };
  for (const Case& c : cases) {
    const DrawerSectionLayout layout = CashDrawerTab::sectionLayout(QLatin1String(c.key), c.rules, c.wide);
    EXPECT_EQ(layout.left, c.left) << c.key;
    EXPECT_EQ(layout.right, c.right) << c.key;
    // Two columns are expected exactly when something is placed on the right, so a wide body with
    // an empty right list must report a single column.
    EXPECT_EQ(layout.twoColumns, !c.right.isEmpty()) << c.key;
  }
}

// The threshold includes 980 itself, and 979.9 shows that a fractional width isn't rounded up to
// it. The date pads the day to two digits.
TEST(CashDrawerSectionsTest, WideFrom980AndTheDateInFull) {
  EXPECT_TRUE(CashDrawerTab::isWideBody(980));
  EXPECT_FALSE(CashDrawerTab::isWideBody(979.9));
  EXPECT_EQ(CashDrawerTab::dateText(QDateTime(QDate(2025, 5, 7), QTime(0, 0))), "Wednesday, May 07, 2025");
}

DrawerTransactionModel tx(const char* json) { return DrawerTransactionModel::fromJson(drawerPageRulesParse(json)); }

TEST(DrawerTransactionsTest, ACashierSeesOnlyWhatTheyRecordedThemselves) {
  // One entry per matching rule: "A" differs from the user's name in case and padding, "J" merely
  // contains "ann", "E" carries the email instead of the name, and "S" has no recorder.
  const QList<DrawerTransactionModel> all{
      tx(R"({"recordedBy":" ANN ","documentNumber":"A"})"), tx(R"({"recordedBy":"JOANNE","documentNumber":"J"})"),
      tx(R"({"recordedBy":"ann@shop.lk","documentNumber":"E"})"), tx(R"({"documentNumber":"S"})")};
  UserModel ann;
  ann.fullName = QStringLiteral("Ann");
  // Padding and capitals on the user's side must be ignored too, since "E" stores the same address
  // trimmed and in lower case.
  ann.email = QStringLiteral(" Ann@Shop.lk ");
  // Reduces a list to its document numbers so that one comparison checks both content and order.
  // An entry without a number would still appear, as an empty string.
  const auto numbers = [](const QList<DrawerTransactionModel>& list) {
    QStringList out;
    for (const auto& t : list) out << t.documentNumber.value_or(QString());
    return out;
  };
  // "JOANNE" has to drop out, so the name is compared whole and not as a substring. With the last
  // argument true, the next check expects the full list, including "S", which has no recorder.
  EXPECT_EQ(numbers(DrawerTransactionsCard::visibleTransactions(all, ann, false)), (QStringList{"A", "E"}));
  EXPECT_EQ(numbers(DrawerTransactionsCard::visibleTransactions(all, ann, true)), (QStringList{"A", "J", "E", "S"}));
  // A user with neither name nor email must not be matched to "S", whose recorder is also missing.
  // Comparing blank with blank would otherwise show unattributed entries to this user.
  UserModel nobody;
  nobody.fullName.clear();
  nobody.email.clear();
  EXPECT_TRUE(DrawerTransactionsCard::visibleTransactions(all, nobody, false).isEmpty());
  EXPECT_TRUE(DrawerTransactionsCard::visibleTransactions(all, std::nullopt, false).isEmpty());
}

TEST(DrawerTransactionsTest, TitlesTagsAndDocumentsByKind) {
  struct Case {
    const char* json;
    const char* title;
    QStringList tags;
    const char* route;
  };
  // A negative amount turns an invoice into a return, titled with its number or, lacking one, with
  // INVOICE. It doesn't do so for grn_payment or expense. The pos row has a document id yet
  // expects no route, and the Deferred tag follows the tag of the type.
  const Case cases[] = {
      {R"({"type":"invoice","documentId":"ID","documentNumber":"INV-9","amountReceived":-500})",
       "RETURN: INV-9",
       {"Return"},
       "/invoices/ID"},
      {R"({"type":"invoice","documentId":"ID","amountReceived":-500})", "RETURN: INVOICE", {"Return"}, "/invoices/ID"},
      {R"({"type":"grn_payment","documentId":"G1","amountReceived":-900})", "GRN PAYOUT", {"GRN"}, "/grns/G1"},
      {R"({"type":"repair","documentId":"R1","amountReceived":300})", "REPAIR", {}, "/repairs/R1"},
      {R"({"type":"pos","documentId":"P1","amountReceived":300})", "INVOICE", {}, ""},
      {R"({"type":"safe_drop","amountReceived":-2000})", "SAFE DROP", {"Safe Drop"}, ""},
      {R"({"type":"float_topup","amountReceived":500,"isDeferred":true})",
       "FLOAT TOP-UP",
       {"Float Top-Up", "Deferred"},
       ""},
      {R"({"type":"misc","amountReceived":-50})", "MISC OUTFLOW", {}, ""},
      {R"({"type":"expense","amountReceived":-50})", "EXPENSE", {"Expense"}, ""},
  };
  for (const Case& c : cases) {
    // The title, tags and route are checked from one result, and each failure prints the row's
    // JSON, because the loop gives no other clue to which row broke.
    const DrawerTransactionLook look = DrawerTransactionsCard::lookOf(tx(c.json), false);
    EXPECT_EQ(look.title, QLatin1String(c.title)) << c.json;
    EXPECT_EQ(look.tags, c.tags) << c.json;
    EXPECT_EQ(look.route, QLatin1String(c.route)) << c.json;
  }
}

// 300 gives 165, which is 55% of it, but 600 gives 180 and not 330, so the side doesn't keep
// growing in proportion.
TEST(PaymentMethodPieChartTest, SideAndSlices) {
  EXPECT_DOUBLE_EQ(PaymentMethodPieChart::donutSide(600), 180);
  EXPECT_DOUBLE_EQ(PaymentMethodPieChart::donutSide(300), 165);
  // Four totals go in and three items come out: the lower-case "cash" gets no slice of its own.
  // "Other" stays despite its zero total, and Cash comes before Card although Card is written
  // first.
  const QList<PaymentMethodChartItem> items = PaymentMethodPieChart::getAllItems(
      {{"Card", 2500}, {"Cash", 7500}, {"cash", 99}, {"Other", 0}}, {{"Card", 4}, {"Cash", 10}, {"Other", 2}});
  // This is an ASSERT because the at() calls below would read past the end of a shorter list.
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items.at(0).method, "Cash");
  EXPECT_EQ(items.at(1).method, "Card");
  EXPECT_EQ(items.at(2).method, "Other");
  // 2500 of 10000 is 25.0%. The last of these three checks passes a grand total of 0, where the
  // share must read 0.0% and not the result of a division by zero.
  EXPECT_EQ(PaymentMethodPieChart::shareText(items.at(1), 10000), "25.0% (4 tx)");
  EXPECT_EQ(PaymentMethodPieChart::shareText(items.at(2), 10000), "0.0% (2 tx)");
  EXPECT_EQ(PaymentMethodPieChart::shareText(items.at(2), 0), "0.0% (2 tx)");
}

DrawerShiftModel shift(const char* json) { return DrawerShiftModel::fromJson(drawerPageRulesParse(json)); }

// The expected hours are UTC+5:30 while the JSON times are UTC: 03:00Z reads 8:30 AM and 12:10Z
// reads 5:40 PM.
TEST(ShiftListCardTest, CountsHoursAndOutcomes) {
  EXPECT_EQ(ShiftListCard::countText(1), "1 Shift");
  EXPECT_EQ(ShiftListCard::countText(3), "3 Shifts");
  // There is no status and no closing time here, and such a shift counts as active, showing its
  // opening float in place of a variance.
  const DrawerShiftModel open = shift(R"({"openedAt":"2025-05-07T03:00:00Z","openingBalance":5000})");
  EXPECT_EQ(ShiftListCard::hoursText(open), "8:30 AM (In progress)");
  EXPECT_EQ(ShiftListCard::outcomeText(open, "Rs."), "Float: Rs. 5,000.00");
  EXPECT_EQ(ShiftListCard::stateText(open), "ACTIVE");
  // This shift records no variance, so the outcome comes from the counts: 1120 - 1000 = +120.
  const DrawerShiftModel over = shift(R"({"status":"CLOSED","openedAt":"2025-05-07T03:35:00Z",
      "closedAt":"2025-05-07T12:10:00Z","physicalCount":{"Cash":1120},"expectedCount":{"Cash":1000}})");
  EXPECT_EQ(ShiftListCard::hoursText(over), "9:05 AM → 5:40 PM");
  EXPECT_EQ(ShiftListCard::outcomeText(over, "Rs."), "+Rs. 120.00");
  EXPECT_EQ(ShiftListCard::outcomeText(shift(R"({"status":"CLOSED","variance":{"Cash":-120}})"), "Rs."), "-Rs. 120.00");
  // The recorded variance of 0 decides the outcome. A count of 1 against a missing expected amount
  // must not turn it into +1.00.
  EXPECT_EQ(ShiftListCard::outcomeText(shift(R"({"status":"CLOSED","variance":{"Cash":0},
      "physicalCount":{"Cash":1}})"),
                                       "Rs."),
            "Balanced");
  // A status other than FORCE_CLOSED can still read as CLOSED, as SUSPENDED does. The last check
  // has neither time, giving dashes for the opening and "In progress" for the end.
  EXPECT_EQ(ShiftListCard::stateText(shift(R"({"status":"SUSPENDED"})")), "CLOSED");
  EXPECT_EQ(ShiftListCard::stateText(shift(R"({"status":"FORCE_CLOSED"})")), "FORCE CLOSED");
  EXPECT_EQ(ShiftListCard::hoursText(shift("{}")), "-- (In progress)");
}

// The method name is matched exactly: "Cash" alone is cash, and "cash" falls on the other side, so
// non-cash is 200.20 + 0.1 = 200.30. EXPECT_DOUBLE_EQ absorbs the binary rounding of that sum.
TEST(DayReceiptsTest, CashNonCashAndLatePayments) {
  const TodayDrawerModel day = TodayDrawerModel::fromJson(drawerPageRulesParse(R"({"byMethod":{
      "Cash":{"total":100.10},"cash":{"total":200.20},"Card":{"total":0.1}}})"));
  EXPECT_DOUBLE_EQ(DailyReceiptSummaryCard::cashReceived(day), 100.10);
  EXPECT_DOUBLE_EQ(DailyReceiptSummaryCard::nonCashReceived(day), 200.30);
  EXPECT_DOUBLE_EQ(DailyReceiptSummaryCard::nonCashReceived(
                       TodayDrawerModel::fromJson(drawerPageRulesParse(R"({"byMethod":{"Cash":{"total":5}}})"))),
                   0);
  QList<DeferredTransactionModel> late{DeferredTransactionModel::fromJson(drawerPageRulesParse(R"({"daysLate":10})")),
                                       DeferredTransactionModel::fromJson(drawerPageRulesParse(R"({"daysLate":15})"))};
  // (10 + 15) / 2 is 12.5, so the average is rounded to the nearest whole day, with the half going
  // up, and not cut down to 12.
  EXPECT_EQ(DeferredTransactionList::averageDaysLate(late), 13);
  const auto entry = [](const char* json) { return DeferredTransactionModel::fromJson(drawerPageRulesParse(json)); };
  EXPECT_EQ(DeferredTransactionList::titleOf(entry(R"({"type":"repair","documentId":"R"})")), "REPAIR");
  EXPECT_EQ(DeferredTransactionList::routeOf(entry(R"({"type":"repair","documentId":"R"})")), "/repairs/R");
  // A type such as booking falls back to the invoice title and route, unlike repair, which has its
  // own.
  EXPECT_EQ(DeferredTransactionList::titleOf(entry(R"({"type":"booking","documentId":"B"})")), "INVOICE");
  EXPECT_EQ(DeferredTransactionList::routeOf(entry(R"({"type":"booking","documentId":"B"})")), "/invoices/B");
  EXPECT_EQ(DeferredTransactionList::issuedText(entry(R"({"documentIssueDate":"2025-04-02"})")),
            "Issued: Apr 02, 2025");
  EXPECT_EQ(DeferredTransactionList::issuedText(entry("{}")), "Issued: N/A");
}

TEST(BranchDrawersOverviewTest, StatusBadges) {
  struct Case {
    const char* json;
    const char* text;
  };
  // A variance of 0.01 still counts as reconciled, while 0.011 is reported, with its sign,
  // unrounded; whole amounts gain one decimal. Approval outranks a variance of -900, and without
  // isReconciled the same variance leaves the drawer Open.
  const Case cases[] = {
      {R"({"isReconciled":true,"variance":0.01})", "Reconciled"},
      {R"({"isReconciled":true,"variance":0.011})", "Counted (Variance +0.011)"},
      {R"({"isReconciled":true,"variance":-25.5})", "Counted (Variance -25.5)"},
      {R"({"isReconciled":true,"variance":40})", "Counted (Variance +40.0)"},
      {R"({"isReconciled":true})", "Reconciled"},
      {R"({"isApproved":true,"isReconciled":true,"variance":-900})", "Approved"},
      {R"({"variance":-900})", "Open"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        BranchDrawersOverviewCard::buildStatusBadge(BranchDrawerSummaryItem::fromJson(drawerPageRulesParse(c.json)))
            .text,
        QLatin1String(c.text))
        << c.json;
  }
  // Cards pair up strictly above 650, so 650 itself stays in one column.
  EXPECT_FALSE(BranchDrawersOverviewCard::pairsUp(650));
  EXPECT_TRUE(BranchDrawersOverviewCard::pairsUp(651));
}

// Compares the full text, so wording, blank lines, row order and the final newline are all pinned.
// Methods absent from the day still get a row of zeros.
TEST(EodReportTest, TheWholeReportOfOneDay) {
  const TodayDrawerModel day = TodayDrawerModel::fromJson(drawerPageRulesParse(R"({
      "openingBalance": 5000, "openingBalanceConfirmed": true,
      "byMethod": {"Cash": {"invoices": 1000, "repairs": 500, "pos": 1500, "total": 3000},
                   "Card": {"total": 2500}},
      "floatTopupTotal": 0, "safeDropTotal": 2000,
      "eodRecord": {"savedBy": "Demo Owner", "physicalCount": {"Cash": 8000, "Card": 2500},
                    "variance": {"Cash": 0, "Card": 0}, "cashDenominations": {"5000": 1, "500": 4, "100": 0, "Coins": 12.5},
                    "isApproved": false}})"));
  // The denominations run from large to small, the 100 note with a count of 0 is left out, and 4
  // notes of 500 give 2,000.00. Coins is an amount of money, not a count, so 12.5 prints as 12.50.
  const QString expected =
      "--- DAILY CASH RECONCILIATION REPORT ---\n"
      "Date: 2025-05-07\n"
      "Status: PENDING APPROVAL\n"
      "Reconciled By: Demo Owner\n"
      "\n"
      "CASHFLOW SUMMARY:\n"
      "- Opening Cash Balance: Rs. 5,000.00\n"
      "- Today's Cash Sales: Rs. 3,000.00\n"
      "- Float Top-ups (+): Rs. 0.00\n"
      "- Supplier Payments (GRN) (-): Rs. 0.00\n"
      "- Cash Expenses (-): Rs. 0.00\n"
      "- Safe Drops (-): Rs. 2,000.00\n"
      "- Misc Cash-Outs (-): Rs. 0.00\n"
      "------------------------------------\n"
      "Expected Cash EOD: Rs. 8,000.00\n"
      "Physical Cash EOD: Rs. 8,000.00\n"
      "Cash Variance: Matched\n"
      "\n"
      "EOD COUNTS & VARIANCES:\n"
      "- Cash: Physical Rs. 8,000.00 (Expected Rs. 8,000.00, Var 0.00)\n"
      "- Card: Physical Rs. 2,500.00 (Expected Rs. 2,500.00, Var 0.00)\n"
      "- Cheque: Physical Rs. 0.00 (Expected Rs. 0.00, Var 0.00)\n"
      "- Bank Transfer: Physical Rs. 0.00 (Expected Rs. 0.00, Var 0.00)\n"
      "- Other: Physical Rs. 0.00 (Expected Rs. 0.00, Var 0.00)\n"
      "\n"
      "CASH DENOMINATIONS:\n"
      "- 5000: 1 (Rs. 5,000.00)\n"
      "- 500: 4 (Rs. 2,000.00)\n"
      "- Coins: Rs. 12.50\n";
  EXPECT_EQ(EodReport::build(day, QDate(2025, 5, 7), "Rs."), expected);
}

// Covers what the first report lacks: an approved record, a non-zero variance and notes. Expected
// cash is 1000.10 + 0.2 = 1000.30, and the count of 1025.30 leaves +25.00.
TEST(EodReportTest, ApprovalVarianceAndNotes) {
  const TodayDrawerModel day = TodayDrawerModel::fromJson(drawerPageRulesParse(R"({
      "openingBalance": 1000.10, "openingBalanceConfirmed": true, "byMethod": {"Cash": {"total": 0.2}},
      "eodRecord": {"physicalCount": {"Cash": 1025.30}, "variance": {"Cash": 25, "Card": -3},
                    "notes": "Till short", "isApproved": true}})"));
  const QStringList lines = EodReport::lines(day, QDate(2025, 5, 7), "$");
  EXPECT_EQ(lines.at(2), "Status: APPROVED & LOCKED");
  // Approval adds a line here, where the pending report has its blank line. The record names no
  // approver, so the report prints System.
  EXPECT_EQ(lines.at(4), "Approved By: System");
  EXPECT_TRUE(lines.contains("Cash Variance: +$ 25.00"));
  // Each row's variance is its count less its expected amount; the record's own figure (-3 on card,
  // counted against nothing) is not what the report shows.
  EXPECT_TRUE(lines.contains("- Cash: Physical $ 1,025.30 (Expected $ 1,000.30, Var +$ 25.00)"))
      << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("- Card: Physical $ 0.00 (Expected $ 0.00, Var 0.00)"));
  // A record without denominations drops the whole section, heading included.
  EXPECT_FALSE(lines.contains("CASH DENOMINATIONS:"));
  // Notes close the report, set off by one blank line, so both checks count from the end.
  EXPECT_EQ(lines.at(lines.size() - 2), "");
  EXPECT_EQ(lines.last(), "Notes: Till short");
  // No record: no report.
  EXPECT_TRUE(EodReport::build(TodayDrawerModel::fromJson({}), QDate(2025, 5, 7), "Rs.").isEmpty());
}

}  // namespace
