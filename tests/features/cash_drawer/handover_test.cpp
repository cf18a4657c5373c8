// The cashier handover's records, its holder over the test back end, and the
// handover page's cash figures.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/drawer_test_support.h"
#include "features/cash_drawer/presentation/providers/handover_provider.h"
#include "features/cash_drawer/presentation/utils/handover_cash.h"

#include "core/providers/sign_out_notice.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using drawer_test::DrawerEnv;
using tasktest::awaitTask;

// Tests register this path again within one run, and the newest registration is the one that
// answers. That is how a single holder can be led from a waiting handover to none.
const std::string kHandoverPending = "/api/v1/drawer-shifts/pending-handover";

// The POST requests whose path ends in the suffix.
std::vector<RecordedRequest> handoverPosts(const TestBackend& backend, const std::string& suffix) {
  std::vector<RecordedRequest> out;
  for (const RecordedRequest& r : backend.requests()) {
    // The length test has to come first: for a path shorter than the suffix the unsigned
    // subtraction would wrap round, and compare would throw for a start position past the end.
    if (r.method == "POST" && r.path.size() >= suffix.size() &&
        r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(r);
    }
  }
  return out;
}

// The cash figures agree with each other: 5000 kept plus 7500.5 dropped makes the 12500.5 counted.
// The shift number is a fraction on purpose, so that a reader of this record must show how it
// turns it into a whole number.
QJsonObject pendingJson(const char* id = "H1") {
  return QJsonObject{{"_id", id},
                     {"outgoingShiftId", QJsonObject{{"_id", "S1"}, {"shiftNumber", 2.9}}},
                     {"outgoingUserId", QJsonObject{{"_id", "U9"}, {"fullName", "Amara Silva"}}},
                     {"floatRetainedInDrawer", 5000},
                     {"actualCashCounted", 12500.5},
                     {"cashDropToSafe", 7500.5},
                     {"variance", -3},
                     {"varianceType", "SHORT"},
                     {"handoverNotes", "Till roll low"},
                     {"createdAt", "2025-05-07T04:30:00.000Z"}};
}

// Reads one record with nested objects and one with almost nothing in it, so both the lookup
// inside the references and the fallback values are pinned down.
TEST(HandoverRecordsTest, PendingHandoverReadsExpandedObjectsAndDefaults) {
  const PendingHandoverModel full = PendingHandoverModel::fromJson(pendingJson());
  EXPECT_EQ(full.id, "H1");
  EXPECT_EQ(full.outgoingShiftId, "S1");
  // The fraction is cut off, not rounded: 2.9 gives 2, where rounding would give 3.
  EXPECT_EQ(full.shiftNumber, 2);
  EXPECT_EQ(full.outgoingCashierName, "Amara Silva");
  EXPECT_DOUBLE_EQ(full.actualCashCounted, 12500.5);
  EXPECT_DOUBLE_EQ(full.cashDropToSafe, 7500.5);
  EXPECT_EQ(full.varianceType, "SHORT");
  ASSERT_TRUE(full.createdAt.has_value());
  // The time is sent in UTC and read at an offset of five and a half hours, so 04:30 becomes 10:00
  // on the same day.
  EXPECT_EQ(full.createdAt->toString("yyyy-MM-dd HH:mm"), "2025-05-07 10:00");

  // No outgoing user, a shift without its number, "id" in place of "_id".
  const PendingHandoverModel bare =
      PendingHandoverModel::fromJson(QJsonObject{{"id", "H2"}, {"outgoingShiftId", QJsonObject{{"id", "S2"}}}});
  EXPECT_EQ(bare.id, "H2");
  EXPECT_EQ(bare.outgoingShiftId, "S2");
  // A missing shift number reads as 1, not as 0.
  EXPECT_EQ(bare.shiftNumber, 1);
  EXPECT_EQ(bare.outgoingCashierName, "Cashier");
  EXPECT_EQ(bare.varianceType, "BALANCED");
  EXPECT_FALSE(bare.createdAt.has_value());

  // The result records follow the same rules: 3.7 is cut to 3, and a text the reply leaves out is
  // filled with a fixed one.
  const HandoverAcknowledgeResultModel ack =
      HandoverAcknowledgeResultModel::fromJson(QJsonObject{{"shiftNumber", 3.7}});
  EXPECT_EQ(ack.shiftNumber, 3);
  EXPECT_EQ(ack.message, "Shift acknowledged");
  EXPECT_EQ(HandoverInitiateResultModel::fromJson({}).outgoingShiftStatus, "SUSPENDED");
}

// A check that fails is treated like an answer of "nothing waiting": the handover held before goes
// away, and no error text is left behind.
TEST(HandoverNotifierTest, PendingChecksStoreTheAnswerAndAFailureReadsAsNone) {
  DrawerEnv env;
  HandoverNotifier& handover = env.container->read(handoverProvider);
  env.backend.onJson("GET", kHandoverPending, 200, QJsonObject{{"data", pendingJson()}});
  // awaitTask runs the check to its end, so the state read on the next lines is the settled one.
  awaitTask(handover.checkPendingHandover());
  ASSERT_TRUE(handover.state().pendingHandover.has_value());
  EXPECT_EQ(handover.state().pendingHandover->id, "H1");
  EXPECT_FALSE(handover.state().isLoading);

  // "data": null, a refusal and an unreadable reply each drop the earlier one.
  const std::vector<ScriptedResponse> gone = {ScriptedResponse::json(200, QJsonObject{{"data", QJsonValue()}}),
                                              ScriptedResponse::message(500, "Server busy"),
                                              ScriptedResponse::cutOff(200, "{\"data\":{\"_id\":\"H1\"}}", 6)};
  // Each round first loads a handover again and asserts that it is there. Without that, the second
  // and third replies would meet a state that is already empty and would pass whatever they did.
  for (const ScriptedResponse& reply : gone) {
    env.backend.onJson("GET", kHandoverPending, 200, QJsonObject{{"data", pendingJson()}});
    awaitTask(handover.checkPendingHandover());
    ASSERT_TRUE(handover.state().pendingHandover.has_value());
    // The reply is captured by value because the back end keeps the handler after this round of
    // the loop has ended.
    env.backend.on("GET", kHandoverPending, [reply](const RecordedRequest&) { return reply; });
    awaitTask(handover.checkPendingHandover());
    EXPECT_FALSE(handover.state().pendingHandover.has_value()) << reply.body;
    EXPECT_FALSE(handover.state().isLoading);
    // A failed check stays silent, unlike a failed initiate or acknowledge, which both leave their
    // text in errorMessage.
    EXPECT_FALSE(handover.state().errorMessage.has_value());
  }
}

// Two checks are under way at once and their answers come back in the reverse order. The state
// must follow the check that was started last, not the answer that arrived last.
TEST(HandoverNotifierTest, OfOverlappingChecksTheLatestApplies) {
  DrawerEnv env;
  HandoverNotifier& handover = env.container->read(handoverProvider);
  // Atomic, because the handler may count on another thread while the test polls the value.
  std::atomic<int> calls{0};
  auto firstAnswer = ReplyGate::make();
  // The first check's answer (a handover) arrives after the second's (none).
  env.backend.on("GET", kHandoverPending, [&calls, firstAnswer](const RecordedRequest&) {
    // The count is read before it goes up: the first request sees 0 and gets the held reply, the
    // next sees 1 and is answered at once. This rests on the requests arriving in order, which is
    // why the test waits for the first before sending the second.
    if (calls++ == 0) {
      ScriptedResponse slow = ScriptedResponse::data(pendingJson());
      slow.gate = firstAnswer;
      return slow;
    }
    return ScriptedResponse::json(200, QJsonObject{{"data", QJsonValue()}});
  });
  // The task is kept in a variable and not awaited yet, so this check stays open while the newer
  // one runs from start to end.
  QCoro::Task<> older = handover.checkPendingHandover();
  // The second check goes out once the first has reached the back end.
  ASSERT_TRUE(testui::waitUntil([&calls] { return calls.load() == 1; }));
  awaitTask(handover.checkPendingHandover());
  // Opened only after the newer check has finished. Handover H1 now arrives late, and had it been
  // stored, the last expectations would find it.
  firstAnswer->open();
  // A QCoro task cannot be copied, so it is moved into the wait.
  awaitTask(std::move(older));
  EXPECT_FALSE(handover.state().pendingHandover.has_value());
  EXPECT_FALSE(handover.state().isLoading);
}

TEST(HandoverNotifierTest, InitiateSendsTheBodyInItsOrderAndKeepsAFailureText) {
  DrawerEnv env;
  HandoverNotifier& handover = env.container->read(handoverProvider);
  env.backend.onJson("POST", "/api/v1/drawer-shifts/:id/handover/initiate", 200,
                     QJsonObject{{"data", QJsonObject{{"handoverId", "H7"}, {"floatForIncoming", 5000}}}});
  // The blank first argument reaches the body as an empty handoverNotes, and the shift id goes
  // into the path, not the body. The amounts add up: 7500 to the safe and 5000 in the drawer make
  // 12500.
  const auto result = awaitTask(
      handover.initiateHandover(QStringLiteral("  "), QStringLiteral("E2"), QStringLiteral("S1"), 12500, 7500, 5000));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->handoverId, "H7");
  const auto sent = handoverPosts(env.backend, "/handover/initiate");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, "/api/v1/drawer-shifts/S1/handover/initiate");
  // Compared as text, so the order of the keys counts too. Parsing the body into a QJsonObject
  // first would lose that, since it sorts its keys by name.
  EXPECT_EQ(sent[0].body, R"({"actualCashCounted":12500,"cashDropToSafe":7500,"floatRetainedInDrawer":5000,)"
                          R"("denominationBreakdown":{},"incomingUserId":"E2","handoverNotes":""})");
  EXPECT_FALSE(handover.state().isSubmitting);
  EXPECT_FALSE(handover.state().pendingHandover.has_value()) << "the handover now waits for the other cashier";

  env.backend.onJson("POST", "/api/v1/drawer-shifts/:id/handover/initiate", 400,
                     QJsonObject{{"success", false}, {"message", "Incoming cashier has an open shift"}});
  // A refusal gives an empty optional, and the back end's own message is kept word for word as the
  // error text.
  EXPECT_FALSE(awaitTask(handover.initiateHandover({}, QStringLiteral("E2"), QStringLiteral("S1"), 1, 0, 1)));
  EXPECT_EQ(handover.state().errorMessage, QStringLiteral("Incoming cashier has an open shift"));
  EXPECT_FALSE(handover.state().isSubmitting);

  // The next change without an error clears the text.
  env.backend.onJson("GET", kHandoverPending, 200, QJsonObject{{"data", QJsonValue()}});
  awaitTask(handover.checkPendingHandover());
  EXPECT_FALSE(handover.state().errorMessage.has_value());
}

// The handover on screen may go only when the back end has taken the acknowledgement. A refusal
// has to leave it in place, or the cashier would have nothing to try again with.
TEST(HandoverNotifierTest, AcknowledgeDropsThePendingHandoverOnlyOnSuccess) {
  DrawerEnv env;
  HandoverNotifier& handover = env.container->read(handoverProvider);
  env.backend.onJson("GET", kHandoverPending, 200, QJsonObject{{"data", pendingJson()}});
  // Loaded first, so that "kept" and "dropped" can be told apart further down.
  awaitTask(handover.checkPendingHandover());
  const std::string path = "/api/v1/drawer-shifts/:id/handover/acknowledge";

  env.backend.onJson("POST", path, 409, QJsonObject{{"message", "Shift already open"}});
  EXPECT_FALSE(awaitTask(handover.acknowledgeHandover(QStringLiteral("H1"), QStringLiteral(" ok "))));
  EXPECT_EQ(handover.state().errorMessage, QStringLiteral("Shift already open"));
  EXPECT_TRUE(handover.state().pendingHandover.has_value()) << "kept for another try";

  // The same path now succeeds. The success both removes the pending handover and clears the error
  // text the refusal left.
  env.backend.onJson("POST", path, 200, QJsonObject{{"data", QJsonObject{{"newShiftId", "S3"}, {"shiftNumber", 3}}}});
  const auto done = awaitTask(handover.acknowledgeHandover(QStringLiteral("H1"), QString()));
  ASSERT_TRUE(done.has_value());
  EXPECT_EQ(done->shiftNumber, 3);
  EXPECT_FALSE(handover.state().pendingHandover.has_value());
  EXPECT_FALSE(handover.state().errorMessage.has_value());
  // The list includes the refused request, in the order sent: the first entry is the 409, the
  // second the accepted one.
  const auto sent = handoverPosts(env.backend, "/handover/acknowledge");
  ASSERT_EQ(sent.size(), 2u);
  // Blanks around the note are cut off before sending. An empty note is still sent as an empty
  // string, so the key is present in both bodies.
  EXPECT_EQ(sent[0].body, R"({"notes":"ok"})");
  EXPECT_EQ(sent[1].body, R"({"notes":""})");
  EXPECT_EQ(sent[1].path, "/api/v1/drawer-shifts/H1/handover/acknowledge");
}

TEST(HandoverNotifierTest, SignOutForgetsThePendingHandoverAndDropsAnswersInFlight) {
  DrawerEnv env;
  HandoverNotifier& handover = env.container->read(handoverProvider);
  env.backend.onJson("GET", kHandoverPending, 200, QJsonObject{{"data", pendingJson()}});
  awaitTask(handover.checkPendingHandover());
  ASSERT_TRUE(handover.state().pendingHandover.has_value());
  // The notice works at once: the next line reads the state without waiting for anything.
  env.container->read(signOutNoticeProvider).signedOut();
  EXPECT_FALSE(handover.state().pendingHandover.has_value());

  // The second half covers a check that is already on its way when the user signs out.
  auto underWay = ReplyGate::make();
  env.backend.on("GET", kHandoverPending, [underWay](const RecordedRequest&) {
    ScriptedResponse slow = ScriptedResponse::data(pendingJson());
    slow.gate = underWay;
    return slow;
  });
  QCoro::Task<> inFlight = handover.checkPendingHandover();
  // The sign-out has to come between the start of the check and the opening of the gate. In any
  // other order the answer would not be one that was asked for before the sign-out and delivered
  // after it.
  env.container->read(signOutNoticeProvider).signedOut();
  underWay->open();
  awaitTask(std::move(inFlight));
  EXPECT_FALSE(handover.state().pendingHandover.has_value()) << "the previous user's answer";
  // The answer is thrown away, but the check still has to end its loading mark, or the page would
  // show it as busy for good.
  EXPECT_FALSE(handover.state().isLoading);
  // The addresses are compared to show that signing out empties the holder and does not replace
  // it, so references taken earlier stay good.
  EXPECT_EQ(&env.container->read(handoverProvider), &handover) << "kept for the run";
}

TEST(HandoverCashTest, SplitsTheCountInWholeCents) {
  // Up to 5000 stays as the float and the rest is the drop: 12500 gives 7500 and 5000, while 3000
  // is below the limit and stays whole with a drop of 0. An empty optional marks input that gives
  // no split: zero, a negative amount, text that is no number, or nothing.
  const struct {
    QString counted;
    std::optional<std::pair<QString, QString>> dropAndFloat;
  } cases[] = {
      {"12500", std::pair<QString, QString>{"7500.00", "5000.00"}},
      {"3000", std::pair<QString, QString>{"0.00", "3000.00"}},
      {"5000.10", std::pair<QString, QString>{"0.10", "5000.00"}},
      {"10000.30", std::pair<QString, QString>{"5000.30", "5000.00"}},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto split = HandoverCash::splitCounted(HandoverCash::amountOf(c.counted));
    ASSERT_EQ(split.has_value(), c.dropAndFloat.has_value()) << c.counted.toStdString();
    // A refused amount has no split to read, and dereferencing the empty optional would be
    // undefined.
    if (!split) continue;
    EXPECT_EQ(HandoverCash::plain(split->drop), c.dropAndFloat->first) << c.counted.toStdString();
    EXPECT_EQ(HandoverCash::plain(split->floatLeft), c.dropAndFloat->second) << c.counted.toStdString();
  }
  // Compared exactly, not within a tolerance. Plain subtraction of these doubles gives slightly
  // less than 0.01, so the result has to be worked out in cents: 100010 less 100009 is 1.
  EXPECT_EQ(HandoverCash::remainder(1000.10, 1000.09), 0.01);
  // A drop above the count would leave minus one cent, which is answered with no value and not
  // with a negative one.
  EXPECT_FALSE(HandoverCash::remainder(100, 100.01).has_value());
  // In cents, 10010 and 20020 make 30030 exactly. The next case is one cent short, 1249999 against
  // 1250000, and must fail.
  EXPECT_TRUE(HandoverCash::addsUp(300.30, 100.10, 200.20));
  EXPECT_FALSE(HandoverCash::addsUp(12500, 7500, 4999.99));
}

TEST(HandoverCashTest, VarianceAgainstTheExpectation) {
  // All counts are held against 100.00. A difference of 0.004 rounds to no cents and is balanced,
  // whereas 0.01 is a whole cent and already counts as over. The text gives the size without a
  // sign, so 99 reads as short by 1.00.
  const struct {
    double counted;
    HandoverCash::VarianceKind kind;
    const char* text;
  } cases[] = {
      {100.004, HandoverCash::VarianceKind::balanced, "Balanced — Exact match with drawer expectation"},
      {100.50, HandoverCash::VarianceKind::over, "OVER by Rs. 0.50"},
      {100.01, HandoverCash::VarianceKind::over, "OVER by Rs. 0.01"},
      {99, HandoverCash::VarianceKind::shortage, "SHORT by Rs. 1.00"},
  };
  for (const auto& c : cases) {
    const HandoverCash::Variance v = HandoverCash::varianceOf(c.counted, 100.00, QStringLiteral("Rs."));
    EXPECT_EQ(v.kind, c.kind) << c.counted;
    // The balanced text contains a dash outside ASCII, so the literal is read as UTF-8 before it
    // is compared.
    EXPECT_EQ(v.text, QString::fromUtf8(c.text)) << c.counted;
  }
  DrawerShiftModel shift;
  // Opening 5000, cash sales 1200.10, top-up 500 and cash in 100 make 6800.10. The drop of 2000,
  // expenses of 250.05 and payouts of 300 take away 2550.05, which leaves 4250.05.
  shift.openingBalance = 5000;
  shift.cashSalesTotal = 1200.10;
  shift.floatTopupTotal = 500;
  shift.cashInTotal = 100;
  shift.safeDropTotal = 2000;
  shift.cashExpenseTotal = 250.05;
  shift.grnDrawerPayoutTotal = 300;
  // Card sales are set to a large figure so that counting them as drawer cash would show at once.
  shift.cardSalesTotal = 9999;
  EXPECT_EQ(HandoverCash::plain(HandoverCash::expectedCash(shift)), "4250.05");
}

}  // namespace
