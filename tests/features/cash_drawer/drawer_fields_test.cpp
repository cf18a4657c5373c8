/*
 * Checks how the drawer's records read back-end JSON and write it out again. The string constants
 * each hold one filled-in record, and the larger records are built by joining them, so a change to
 * kShift also changes the shift status, the day and the session detail. The first test hands each
 * fixture to expectFieldTable, with short objects holding a value of the wrong kind where the
 * strict read is to refuse it. The second calls fromJson directly and pins which odd shapes are
 * forgiven.
 */
#include "features/cash_drawer/data/models/drawer_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The compiler joins these raw strings into one text, so the pieces must bring the commas between
// keys themselves. The fractions 12500.5 and 11.5 would expose a read that cut amounts or hours to
// whole numbers.
const std::string kDay =
    R"({"_id":"D1","logicalDate":"2025-05-07","sequenceNumber":2,"status":"CLOSED",)"
    R"("openedAt":"2025-05-07T03:30:00.000Z","closedAt":"2025-05-07T15:00:00.000Z","totalOpeningFloat":5000,)"
    R"("actualCountedTotal":12500.5,"isOverdue":true,"durationHours":11.5,"notes":"late close"})";

// The values differ from the defaults of an empty shift (number 1, status OPEN, cashier "Cashier",
// mode SIMPLE), so a skipped key cannot pass by luck. The totals run from 100 to 800 without
// repeating, which exposes two swapped keys. The differences agree too: openingVariance is 5000 -
// 4000 = 1000 and the cash variance 900 - 1000 = -100.
const std::string kShift =
    R"({"id":"S1","shiftNumber":3,"status":"SUSPENDED","cashierName":"Kamal","userId":"U1",)"
    R"("logicalDate":"2025-05-07","openedAt":"2025-05-07T03:30:00.000Z","closedAt":"2025-05-07T11:00:00.000Z",)"
    R"("openingBalance":5000,"suggestedOpeningBalance":4000,"openingVariance":1000,"cashSalesTotal":100,)"
    R"("cardSalesTotal":200,"bankTransferTotal":300,"safeDropTotal":400,"floatTopupTotal":500,)"
    R"("cashExpenseTotal":600,"cashInTotal":700,"grnDrawerPayoutTotal":800,)"
    R"("physicalCount":{"Card":10,"Cash":900},"expectedCount":{"Cash":1000},"variance":{"Cash":-100},)"
    R"("handoverAmount":50,"safeDropAtClose":60,"closingNotes":"ok","forceCloseReason":"drawer left open",)"
    R"("cashDrawerMode":"CUSTODY"})";

const std::string kTotals = R"({"cardSales":1,"bankSales":2,"expectedCash":3.25})";

const std::string kMethod = R"({"invoices":1,"repairs":2,"pos":3,"total":6,"count":4})";

const std::string kTransaction =
    R"({"type":"repair","documentId":"R1","documentNumber":"REP-1","customerName":"Nimal","amountReceived":250,)"
    R"("paymentMethod":"Card","recordedBy":"Kamal","isDeferred":true})";

// daysLate fits the day used by the other fixtures: from 1 May to 7 May is 6 days.
const std::string kDeferred =
    R"({"type":"invoice","documentId":"I1","documentNumber":"INV-1","customerName":"Nimal","amountReceived":99.5,)"
    R"("documentIssueDate":"2025-05-01T04:30:00.000Z","daysLate":6,"paymentMethod":"Bank"})";

const std::string kEvent =
    R"({"id":"E1","type":"safe_drop","amount":2000,"reason":"too much cash","recordedBy":"Kamal",)"
    R"("createdAt":"2025-05-07T06:00:00.000Z"})";

// "Coins" sits among the notes but holds an amount, 12.5, while "5000":1 is a number of notes, so
// this map has to carry fractions.
const std::string kEod =
    R"({"savedBy":"Kamal","physicalCount":{"Cash":900},"variance":{"Cash":-100},)"
    R"("cashDenominations":{"5000":1,"Coins":12.5},"notes":"short","wasBlindCount":true,"isApproved":true,)"
    R"("approvedBy":"Manager","approvedAt":"2025-05-07T12:00:00.000Z"})";

// The totals are not the sums of their parts (cash in is 7, not 2 + 3), so a record that added
// them up itself would fail the round trip.
const std::string kFlow =
    R"({"openingBalance":1,"cashSalesTotal":2,"floatTopupTotal":3,"grnCashOut":4,"expenseCashOut":5,)"
    R"("safeDropTotal":6,"totalCashIn":7,"totalCashOut":8,"expectedCash":9,"physicalCash":10,"variance":1})";

const std::string kReceipt =
    R"({"type":"pos","documentId":"P1","documentNumber":"POS-1","customerName":"Nimal","amount":10,)"
    R"("time":"2025-05-07T05:00:00.000Z","recordedBy":"Kamal"})";

const std::string kCashOut =
    R"({"type":"grn","documentId":"G1","documentNumber":"GRN-1","label":"Supplier","amount":300,)"
    R"("time":"2025-05-07T07:00:00.000Z","recordedBy":"Kamal"})";

const std::string kSignOff = R"({"savedBy":"Kamal","approvedBy":"Manager","isApproved":true,"wasBlindCount":true,)"
                             R"("notes":"checked"})";

// Every table of the drawer: its fixture round-trips in key order, strictly and
// leniently, and each wrong kind fails the strict read under its own key.
TEST(DrawerFieldTablesTest, RoundTripInKeyOrderStrictAndLenient) {
  // shiftCount does not appear in kDay: the strict read also refuses a wrong kind under a key the
  // fixture leaves out.
  expectFieldTable<BusinessDayModel>(kDay, {R"({"sequenceNumber":"2"})", R"({"shiftCount":"2"})"});
  // Maps are checked entry by entry, so the text "1" under "Cash" is refused although
  // physicalCount itself is a proper object.
  expectFieldTable<DrawerShiftModel>(kShift, {R"({"openingBalance":"5000"})", R"({"physicalCount":{"Cash":"1"}})",
                                              R"({"chequeTotal":"0"})", R"({"openingDenominations":{"5000":"one"}})"});
  expectFieldTable<ActiveShiftRunningTotals>(kTotals, {R"({"cashSales":"2"})"});
  expectFieldTable<CurrentShiftStatusModel>(
      R"({"hasActiveShift":true,"activeBusinessDay":)" + kDay + R"(,"shift":)" + kShift + R"(,"runningTotals":)" +
          kTotals +
          R"(,"suggestedOpeningBalance":4000,"lastClosedShift":{"closedBy":"Sunil","shiftNumber":2},)"
          R"("otherActiveShift":{"shiftNumber":4,"userName":"Ruwan"}})",
      {R"({"shift":"S1"})", R"({"lastClosedShift":[]})", R"({"activeBusinessDay":5})"});
  expectFieldTable<DrawerMethodDetail>(kMethod, {R"({"count":"4"})"});
  // A flag sent as "yes" is refused here, while isShift of the session detail reads the same text
  // as false.
  expectFieldTable<DrawerTransactionModel>(kTransaction, {R"({"type":4})", R"({"isDeferred":"yes"})"});
  expectFieldTable<DeferredTransactionModel>(kDeferred, {R"({"documentId":1})", R"({"recordedBy":false})"});
  expectFieldTable<DrawerEventModel>(kEvent, {R"({"id":5})", R"({"amount":"5"})"});
  expectFieldTable<DrawerExpenseModel>(R"({"id":"X1"})", {R"({"id":1})", R"({"amount":"1"})"});
  // A null count is refused in this record; the shift and the history item read it as 0.
  expectFieldTable<DrawerEODRecordModel>(kEod, {R"({"physicalCount":{"Cash":null}})", R"({"expectedCount":[]})"});
  // List elements are checked too: a text among the transactions is refused here, whereas the
  // session detail drops a bare number from its list and keeps the rest.
  expectFieldTable<TodayDrawerModel>(
      R"({"byMethod":{"Cash":)" + kMethod + R"(},"drawerDate":"2025-05-07","totalReceivedToday":350,)" +
          R"("deferredTransactions":[)" + kDeferred + R"(],"transactions":[)" + kTransaction +
          R"(],"suggestedOpeningBalance":1,"openingBalance":2,"openingBalanceConfirmed":true,"grnCashOut":3,)"
          R"("expenseCashOut":4,"miscCashOut":5,"safeDropTotal":6,"floatTopupTotal":7,"drawerEvents":[)" +
          kEvent + R"(],"eodRecord":)" + kEod + R"(,"pendingChequesTotal":8,"pendingChequesCount":2,"shiftsToday":[)" +
          kShift + "]}",
      {R"({"byMethod":{"Cash":1}})", R"({"transactions":["T1"]})", R"({"cashExpenses":[1]})"});
  expectFieldTable<DrawerWeeklyChartItem>(
      R"({"date":"2025-05-07","dayName":"Wed","expected":10,"physical":9,"reconciled":true})", {R"({"reconciled":1})"});
  expectFieldTable<BranchDrawerSummaryItem>(
      R"({"locationId":"L1","locationName":"Kandy","isDefault":true,"openingBalance":1,"totalCashReceived":2,)"
      R"("totalCashOut":3,"expectedCash":4,"isReconciled":true,"isApproved":true,"variance":-0.5})",
      {R"({"variance":"0"})"});
  // The branch goes in populated. The record splits it into locationId and locationName, so the
  // round trip has to put the two back into one object.
  expectFieldTable<DrawerEODHistoryItem>(
      R"({"_id":"H1","drawerDate":"2025-05-07","locationId":{"_id":"L1","name":"Kandy"},)"
      R"("physicalCount":{"Cash":900},"expectedCount":{"Cash":1000},"variance":{"Cash":-100},)"
      R"("cashDenominations":{"1000":1},"notes":"n","wasBlindCount":true,"isApproved":true,"savedBy":"Kamal",)"
      R"("approvedBy":"Manager","isShift":true,"shiftNumber":2})",
      {R"({"variance":{"Cash":"x"}})", R"({"openingVariance":"1"})"});
  expectFieldTable<CashFlowSummary>(kFlow, {R"({"miscCashOut":"1"})"});
  expectFieldTable<SessionCashTransaction>(kReceipt, {R"({"documentNumber":7})"});
  expectFieldTable<SessionCashOut>(kCashOut, {R"({"label":7})"});
  expectFieldTable<SessionEODInfo>(kSignOff, {R"({"savedBy":7})"});
  expectFieldTable<CashDrawerSessionDetail>(
      R"({"denominations":{"1000":2,"500":1},"transactions":[)" + kReceipt + R"(],"cashOuts":[)" + kCashOut +
          R"(],"shifts":[)" + kShift +
          R"(],"isShift":true,"shiftNumber":3,"cashierName":"Kamal","drawerDate":"2025-05-07",)"
          R"("locationName":"Kandy","closedAt":"2025-05-07T11:00:00.000Z","cashFlow":)" +
          kFlow + R"(,"byMethod":{"Card":{"total":5}},"eodInfo":)" + kSignOff + "}",
      {R"({"denominations":{"1000":"two"}})", R"({"transactions":{}})", R"({"shiftStatus":1})"});
  // The account number is text, so the leading zeros of "0012" survive.
  expectFieldTable<BankAccountModel>(
      R"({"_id":"A1","accountName":"Main","accountNumber":"0012","bankName":"BOC","currency":"USD",)"
      R"("currentBalance":10.5,"isActive":false})",
      {R"({"currentBalance":"10"})", R"({"accountType":1})"});
  // The handover replies are read leniently; the pending one comes populated.
  expectFieldTable<PendingHandoverModel>(
      R"({"_id":"H1","outgoingShiftId":{"_id":"S1","shiftNumber":2},"outgoingUserId":{"fullName":"Kamal"},)"
      R"("floatRetainedInDrawer":1,"actualCashCounted":2,"cashDropToSafe":3,"variance":-1,"varianceType":"SHORT",)"
      R"("handoverNotes":"n","createdAt":"2025-05-07T06:00:00.000Z"})");
  // The variance is actual less expected, 2 - 1 = 1, and goes with OVER; the pending handover
  // above pairs -1 with SHORT.
  expectFieldTable<HandoverInitiateResultModel>(
      R"({"handoverId":"H1","shiftId":"S1","expectedCash":1,"actualCash":2,"variance":1,"varianceType":"OVER",)"
      R"("cashDropToSafe":3,"floatForIncoming":4,"outgoingShiftStatus":"CLOSED"})");
  expectFieldTable<HandoverAcknowledgeResultModel>(
      R"({"newShiftId":"S2","shiftNumber":3,"openingBalance":5000,"openedAt":"2025-05-07T06:00:00.000Z",)"
      R"("message":"ok"})");
  const auto pending = PendingHandoverModel::fromJson(
      OrderedJson::parse(R"({"_id":"","id":"H2","outgoingShiftId":"S1","variance":"5"})")->toQJson().toObject());
  EXPECT_EQ(pending.id, "H2");  // an empty "_id" gives way to "id"
  // A shift sent as a bare id is not taken over, unlike the branch of a history item: the id stays
  // empty and the number falls back to 1.
  EXPECT_EQ(pending.outgoingShiftId, "");
  EXPECT_EQ(pending.shiftNumber, 1);
  // The text "5" is not turned into a number; the lenient read gives 0.
  EXPECT_EQ(pending.variance, 0);
}

// The drawer's forgiving keys: flags, times and some objects of another kind
// read as absent even in the strict read; populated people and branches give
// their names.
TEST(DrawerFieldTablesTest, ForgivingKeysAndPopulatedRecords) {
  const auto detail = CashDrawerSessionDetail::fromJson(
      OrderedJson::parse(R"({"isShift":"yes","cashFlow":"none","eodInfo":[],"byMethod":3,)"
                         R"("transactions":[1,{"amount":4}],"closedAt":"soon"})")
          ->toQJson()
          .toObject());
  EXPECT_FALSE(detail.isShift);
  EXPECT_EQ(detail.cashFlow.openingBalance, 0);
  // The 1 is dropped and the object kept. ASSERT ends the test on any other size, because first()
  // must not be called on an empty list.
  ASSERT_EQ(detail.transactions.size(), 1);
  EXPECT_EQ(detail.transactions.first().amount, 4);
  EXPECT_FALSE(detail.closedAt);

  const auto history = DrawerEODHistoryItem::fromJson(
      OrderedJson::parse(R"({"savedBy":{"fullName":"Kamal"},"approvedBy":12,"locationId":"L2"})")
          ->toQJson()
          .toObject());
  EXPECT_EQ(history.savedBy, "Kamal");
  // An approver sent as a number is kept as its text.
  EXPECT_EQ(history.approvedBy, "12");
  EXPECT_EQ(history.locationId, "L2");
  // A bare branch id brings no name, and the name then stays unset rather than empty.
  EXPECT_FALSE(history.locationName);
}

}  // namespace
