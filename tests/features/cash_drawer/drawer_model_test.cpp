/*
 * Pins what the drawer's records make of a back-end answer: parse() turns a short text into a JSON
 * object, fromJson reads it, and the fields and derived answers such as isBalanced are compared. A
 * value can end in three ways, as a default when absent, as a fallback when its kind is forgiven,
 * or as a JsonReadError, and which one applies differs between records. The last two tests cover
 * the status spellings and the moves a shift may make.
 */
#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/utils/json_reader.h"
#include "support/wire_status_check.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// A broken fixture is recorded as a failure but does not stop the test: the caller then gets an
// empty object, as it also does for a text whose top level is a list. Checks on defaults could
// still pass after that, so look at this failure first.
QJsonObject parse(const char* json) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
  return doc.object();
}

TEST(DrawerShiftModelTest, EmptyObjectGivesTheDefaults) {
  const DrawerShiftModel s = DrawerShiftModel::fromJson({});
  EXPECT_EQ(s.id, "");
  EXPECT_EQ(s.shiftNumber, 1);
  EXPECT_EQ(s.status.wire(), "OPEN");
  EXPECT_EQ(s.cashierName, "Cashier");
  EXPECT_EQ(s.cashDrawerMode, "SIMPLE");
  EXPECT_FALSE(s.openedAt);
  EXPECT_FALSE(s.userId);
  // Both answers follow from the defaults: the status is OPEN, and without counts there is no
  // difference in cash.
  EXPECT_TRUE(s.isOpen());
  EXPECT_TRUE(s.isBalanced());
}

TEST(DrawerShiftModelTest, ReadsNamesIdsAndKinds) {
  // 3.9 is cut to 3, not rounded. Status and mode treat case differently: "open" is not the
  // spelling OPEN, so the shift is not open, while "custody" still counts as custody mode.
  const auto s = DrawerShiftModel::fromJson(parse(R"({"_id":"S9","shiftNumber":3.9,"status":"open",
      "cashDrawerMode":"custody","userId":{"_id":"U1","fullName":"Kamal"},"openedAt":"2025-05-07T03:30:00Z"})"));
  EXPECT_EQ(s.id, "S9");
  EXPECT_EQ(s.shiftNumber, 3);
  EXPECT_FALSE(s.isOpen());
  EXPECT_TRUE(s.isCustodyMode());
  // No cashierName was sent; the name comes from the populated userId, which also gives the id.
  EXPECT_EQ(s.cashierName, "Kamal");
  EXPECT_EQ(s.userId, "U1");
  ASSERT_TRUE(s.openedAt);
  // 03:30 UTC plus 5:30 is 09:00.
  EXPECT_EQ(s.openedAt->time(), QTime(9, 0));  // Sri Lanka wall clock

  // With both ids present the shift takes "id" and turns the number into text; the business day
  // below takes "_id" instead.
  const auto plain = DrawerShiftModel::fromJson(parse(R"({"id":17,"_id":"x","userId":"U2"})"));
  EXPECT_EQ(plain.id, "17");
  EXPECT_EQ(plain.userId, "U2");
  EXPECT_EQ(plain.cashierName, "Cashier");
}

TEST(DrawerShiftModelTest, CashVariancePrefersTheBackEndsOwn) {
  // The 0 that was sent wins, although the counts would give 900 - 1000 = -100.
  const auto withOwn = DrawerShiftModel::fromJson(
      parse(R"({"variance":{"Cash":0},"physicalCount":{"Cash":900},"expectedCount":{"Cash":1000}})"));
  EXPECT_EQ(withOwn.cashVariance(), 0);
  EXPECT_TRUE(withOwn.isBalanced());
  // A variance map without "Cash" says nothing about cash, so the counts decide: 900 - 1000 =
  // -100.
  const auto computed = DrawerShiftModel::fromJson(
      parse(R"({"variance":{"Card":5},"physicalCount":{"Cash":900},"expectedCount":{"Cash":1000}})"));
  EXPECT_EQ(computed.cashVariance(), -100);
  EXPECT_FALSE(computed.isBalanced());
  EXPECT_EQ(DrawerShiftModel::fromJson(parse(R"({"physicalCount":{"Cash":null,"Card":500}})")).physicalCash(), 0);
  // The limit is 0.01, and a difference of exactly that is already out of balance. The sign does
  // not help: -0.009 is inside the limit, the -100 above is not.
  EXPECT_TRUE(DrawerShiftModel::fromJson(parse(R"({"variance":{"Cash":-0.009}})")).isBalanced());
  EXPECT_FALSE(DrawerShiftModel::fromJson(parse(R"({"variance":{"Cash":0.01}})")).isBalanced());
}

TEST(DrawerRecordsTest, WrongKindsFailTheParseEvenInKeysNotKept) {
  const char* shiftFailures[] = {
      R"({"openingBalance":"5000"})", R"({"physicalCount":{"Cash":"1"}})",
      R"({"chequeTotal":"0"})",                      // not kept, still checked
      R"({"openingDenominations":{"5000":"one"}})",  // likewise
  };
  for (const char* json : shiftFailures) EXPECT_THROW(DrawerShiftModel::fromJson(parse(json)), JsonReadError) << json;
  // Texts, flags and per-method maps of another shape fall back instead.
  const auto lenient =
      DrawerShiftModel::fromJson(parse(R"({"status":7,"physicalCount":[1],"openingDenominations":5})"));
  // A number under status is kept as its text and does not become the default OPEN.
  EXPECT_EQ(lenient.status.wire(), "7");
  // A list in place of the whole map reads as empty, yet a wrong entry inside a proper map throws,
  // as in the cases above.
  EXPECT_TRUE(lenient.physicalCount.isEmpty());

  EXPECT_THROW(BusinessDayModel::fromJson(parse(R"({"shiftCount":"2"})")), JsonReadError);
  EXPECT_THROW(ActiveShiftRunningTotals::fromJson(parse(R"({"cashSales":"2"})")), JsonReadError);
  EXPECT_THROW(CurrentShiftStatusModel::fromJson(parse(R"({"shift":"S1"})")), JsonReadError);
  EXPECT_THROW(CurrentShiftStatusModel::fromJson(parse(R"({"lastClosedShift":[]})")), JsonReadError);
}

TEST(BusinessDayModelTest, IdsStatusesAndTheOpeningFallback) {
  // Without openedAt the day takes the current time. One second of slack lets that time be a
  // little coarser than this reading.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  const auto day = BusinessDayModel::fromJson(parse(R"({"id":"a","_id":"b","status":"CLOSING"})"));
  EXPECT_EQ(day.id, "b");
  EXPECT_GE(day.openedAt, before);
  EXPECT_TRUE(day.isActive());
  EXPECT_FALSE(day.isClosed());
  // FORCE_CLOSED is the shift's spelling; the day's is FORCED_CLOSED. The shift's one is unknown
  // to a day, which is then neither active nor closed.
  const auto forced = BusinessDayModel::fromJson(parse(R"({"status":"FORCE_CLOSED"})"));
  EXPECT_FALSE(forced.isActive());
  EXPECT_FALSE(forced.isClosed());
  EXPECT_TRUE(BusinessDayModel::fromJson(parse(R"({"status":"FORCED_CLOSED"})")).isClosed());
}

TEST(CurrentShiftStatusModelTest, FlagsAndNestedRecords) {
  const auto text = CurrentShiftStatusModel::fromJson(parse(R"({"hasActiveShift":"true"})"));
  EXPECT_FALSE(text.hasActiveShift);
  // The flag and the shift are read separately, so hasActiveShift can be true with no shift behind
  // it; test shift itself before using it.
  const auto noShift = CurrentShiftStatusModel::fromJson(parse(R"({"hasActiveShift":true,"shift":null})"));
  EXPECT_TRUE(noShift.hasActiveShift);
  EXPECT_FALSE(noShift.shift);
  const auto full = CurrentShiftStatusModel::fromJson(parse(R"({"hasActiveShift":true,"shift":{"id":"S1"},
      "activeBusinessDay":{"logicalDate":"2025-05-07","sequenceNumber":4},"runningTotals":{"expectedCash":900},
      "suggestedOpeningBalance":1500,"lastClosedShift":{"shiftNumber":2,"closedBy":"Nimal"}})"));
  EXPECT_EQ(full.shift->id, "S1");
  EXPECT_EQ(full.activeBusinessDay->sequenceNumber, 4);
  EXPECT_EQ(full.runningTotals->expectedCash, 900);
  EXPECT_EQ(full.suggestedOpeningBalance, 1500);
  // The last closed shift stays a plain JSON object read by key, not a DrawerShiftModel.
  EXPECT_EQ(full.lastClosedShift->value("closedBy").toString(), "Nimal");
}

TEST(TodayDrawerModelTest, EmptyDayAndStrictKinds) {
  const auto day = TodayDrawerModel::fromJson({});
  EXPECT_EQ(day.drawerDate, "");
  EXPECT_FALSE(day.eodRecord);
  EXPECT_FALSE(day.openingBalanceConfirmed);
  EXPECT_TRUE(day.shiftsToday.isEmpty());

  // The day is stricter than the shift records: a flag sent as text throws here, where
  // hasActiveShift reads it as false, and a null cash count throws, where the shift reads 0.
  const char* failures[] = {
      R"({"openingBalanceConfirmed":"yes"})", R"({"eodRecord":{"physicalCount":{"Cash":null}}})",
      R"({"drawerEvents":[{"id":5}]})",       R"({"transactions":[1]})",
      R"({"cashExpenses":[{"amount":"5"}]})", R"({"byMethod":{"Cash":3}})",
      R"({"openingBalanceSetBy":4})",
  };
  for (const char* json : failures) EXPECT_THROW(TodayDrawerModel::fromJson(parse(json)), JsonReadError) << json;

  const auto filled = TodayDrawerModel::fromJson(parse(R"({"drawerDate":"2025-05-07",
      "byMethod":{"Cash":{"total":1200,"count":3.5}},"transactions":[{"amountReceived":100}],
      "drawerEvents":[{"_id":"E1","type":"safe_drop","amount":2000}],"shiftsToday":[{"id":"S1"}]})"));
  EXPECT_EQ(filled.byMethod.value("Cash").count, 3);
  EXPECT_EQ(filled.transactions.at(0).customerName, "Walk-in Customer");
  EXPECT_EQ(filled.transactions.at(0).paymentMethod, "Cash");
  EXPECT_EQ(filled.drawerEvents.at(0).id, "E1");
  // No createdAt was sent, yet the event still gets a usable time.
  EXPECT_TRUE(filled.drawerEvents.at(0).createdAt.isValid());
  EXPECT_EQ(filled.shiftsToday.at(0).id, "S1");
}

TEST(DrawerEODHistoryItemTest, FinerBalanceLimitAndLooseMaps) {
  struct Case {
    const char* json;
    bool balanced;
  };
  // The limit here is 0.001, ten times finer than the shift's 0.01. The last case has no variance,
  // so it is worked out from the counts: 1000 - 999.9995 = 0.0005, inside the limit.
  const Case cases[] = {
      {R"({"variance":{"Cash":0.0005}})", true},
      {R"({"variance":{"Cash":0.001}})", false},
      {R"({"physicalCount":{"Cash":1000},"expectedCount":{"Cash":999.9995}})", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DrawerEODHistoryItem::fromJson(parse(c.json)).isBalanced(), c.balanced) << c.json;

  const auto item = DrawerEODHistoryItem::fromJson(parse(R"({"id":"x","locationId":{"_id":"L1","name":"Kandy"},
      "physicalCount":{"Cash":null},"savedBy":{"fullName":"Nimal"},"shiftNumber":2})"));
  EXPECT_EQ(item.id, "");  // "_id" only
  EXPECT_EQ(item.locationId, "L1");
  EXPECT_EQ(item.locationName, "Kandy");
  // The fallback of -1 tells two cases apart: a missing key would give -1, a null sent under the
  // key gives 0.
  EXPECT_EQ(item.physicalCount.value("Cash", -1), 0);
  EXPECT_EQ(item.savedBy, "Nimal");
  EXPECT_EQ(item.shiftNumber, 2);
  const auto plain = DrawerEODHistoryItem::fromJson(parse(R"({"locationId":"L2"})"));
  EXPECT_EQ(plain.locationId, "L2");
  EXPECT_FALSE(plain.locationName);

  // A variance that was not sent is unset, which is not the same as a variance of 0.
  EXPECT_FALSE(BranchDrawerSummaryItem::fromJson({}).variance);
  EXPECT_FALSE(BranchDrawerSummaryItem::fromJson(parse(R"({"isReconciled":"yes"})")).isReconciled);
}

TEST(CashDrawerSessionDetailTest, DefaultsFilteredListsAndTimes) {
  const auto empty = CashDrawerSessionDetail::fromJson({});
  EXPECT_FALSE(empty.isShift);
  EXPECT_FALSE(empty.shiftNumber);
  EXPECT_EQ(empty.cashierName, "Cashier");
  EXPECT_EQ(empty.locationName, "Main Branch");
  EXPECT_FALSE(empty.eodInfo.savedBy);

  const auto detail = CashDrawerSessionDetail::fromJson(parse(R"({"transactions":[1,{"amount":500}],
      "denominations":{"5000":2,"1000":3.7,"500":null},"cashFlow":"n/a","closedAt":"2025-05-07T12:00:00Z"})"));
  ASSERT_EQ(detail.transactions.size(), 1);
  EXPECT_EQ(detail.transactions.at(0).type, "invoice");
  EXPECT_EQ(detail.transactions.at(0).customerName, "Customer");
  EXPECT_EQ(detail.transactions.at(0).amount, 500);
  EXPECT_EQ(detail.denominations.value("1000"), 3);
  EXPECT_EQ(detail.denominations.value("500", -1), 0);
  EXPECT_EQ(detail.cashFlow.variance, 0);
  // Shown in Sri Lanka time like every other back-end instant, whatever the device's zone.
  ASSERT_TRUE(detail.closedAt);
  // 12:00 UTC plus 5:30 is 17:30.
  EXPECT_EQ(detail.closedAt->time(), QTime(17, 30));
  EXPECT_FALSE(CashDrawerSessionDetail::fromJson(parse(R"({"closedAt":"soon"})")).closedAt);

  // A cash flow that is no object falls back to zeros, as "n/a" did above, but a wrong figure
  // inside a real one throws.
  EXPECT_THROW(CashDrawerSessionDetail::fromJson(parse(R"({"cashFlow":{"variance":"0"}})")), JsonReadError);
  EXPECT_THROW(CashDrawerSessionDetail::fromJson(parse(R"({"shifts":{}})")), JsonReadError);
  EXPECT_THROW(CashDrawerSessionDetail::fromJson(parse(R"({"cashierName":5})")), JsonReadError);
}

}  // namespace

TEST(DrawerStatusTest, ShiftAndDaySpellingsRoundTripAndUnknownOnesStayAsSent) {
  // The last list holds spellings that must match no known status: case counts, and the day's
  // FORCED_CLOSED means nothing to a shift.
  expectWireSpellings<ShiftStatus>({{ShiftStatus::open, "OPEN"},
                                    {ShiftStatus::closed, "CLOSED"},
                                    {ShiftStatus::forceClosed, "FORCE_CLOSED"},
                                    {ShiftStatus::suspended, "SUSPENDED"}},
                                   {"open", "FORCED_CLOSED", ""});
  expectWireSpellings<BusinessDayStatus>({{BusinessDayStatus::active, "ACTIVE"},
                                          {BusinessDayStatus::closing, "CLOSING"},
                                          {BusinessDayStatus::closed, "CLOSED"},
                                          {BusinessDayStatus::forcedClosed, "FORCED_CLOSED"}},
                                         {"FORCE_CLOSED", "active"});
  // The records keep an unknown spelling as it came, so the shift sheet shows it.
  const auto odd = DrawerShiftModel::fromJson(parse(R"({"status":"ON_HOLD"})"));
  // value() gives code something to branch on, while wire() still holds the text that was sent.
  EXPECT_EQ(odd.status.value(), ShiftStatus::other);
  EXPECT_EQ(odd.status.wire(), "ON_HOLD");
  EXPECT_FALSE(odd.isOpen());
  EXPECT_EQ(BusinessDayModel::fromJson({}).status, BusinessDayStatus::active);
}

TEST(DrawerStatusTest, OnlyAnOpenShiftMovesOnItsThreeEvents) {
  using S = ShiftStatus;
  using E = ShiftEvent;
  // An empty "to" means the event is refused in that state.
  struct Case {
    S from;
    E event;
    std::optional<S> to;
  };
  const Case cases[] = {
      {S::open, E::closed, S::closed},           {S::open, E::forceClosed, S::forceClosed},
      {S::open, E::handedOver, S::suspended},    {S::closed, E::closed, std::nullopt},
      {S::closed, E::forceClosed, std::nullopt}, {S::forceClosed, E::handedOver, std::nullopt},
      {S::suspended, E::closed, std::nullopt},   {S::suspended, E::forceClosed, std::nullopt},
      {S::other, E::closed, std::nullopt},
  };
  for (const Case& c : cases) {
    // The enums carry no names of their own in a failure message, so the trace spells out the
    // state and gives the event as its number.
    SCOPED_TRACE(WireStatus<S>::spelling(c.from).toStdString() + " on event " +
                 std::to_string(static_cast<int>(c.event)));
    EXPECT_EQ(DrawerShiftModel::next(c.from, c.event), c.to);
  }
}
