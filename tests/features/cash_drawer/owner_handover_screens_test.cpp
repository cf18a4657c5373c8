// The owner's handover inbox and its count sheet over the demo back end: the
// cards' texts, the tabs, the count's variance and note rule, one answer at a
// time, and what a failed load shows.

#include "features/cash_drawer/presentation/providers/owner_handover_provider.h"
#include "features/cash_drawer/presentation/screens/owner_handover_list_screen.h"
#include "features/cash_drawer/presentation/widgets/owner_acknowledge_dialog.h"
#include "features/cash_drawer/presentation/widgets/owner_handover_card.h"
#include "features/cash_drawer/presentation/widgets/variance_indicator_widget.h"

#include "cash_account_screen_fixture.h"
#include "core/utils/currency_utils.h"
#include "core/widgets/app_button.h"
#include "core/widgets/async_view.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/fit_list_view.h"
#include "support/reply_gate.h"
#include "support/walk_steps.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

using cashscreen::CashAccountScreenTest;

const std::string kOwnerPendingPath = "/api/v1/owner-handovers/pending";

// Leaves out the cashier, the status and the time, so a list built from it relies on the record's
// defaults. The number is made from the id: "9" gives OH-9.
QJsonObject ownerWaiting(const char* id, double amount) {
  return QJsonObject{{"_id", id},
                     {"handoverNumber", QStringLiteral("OH-") + id},
                     {"amount", amount},
                     {"source", "SAFE"},
                     {"locationId", QJsonObject{{"_id", "L1"}, {"name", "Main Branch"}}}};
}

// Here both references are plain ids, not objects, so there is no name to show and general words
// take its place.
TEST(OwnerHandoverCardTest, TheCardsWordsForWhatTheRecordLeavesOut) {
  const OwnerHandoverModel bare = OwnerHandoverModel::fromJson(
      QJsonObject{{"locationId", "L3"}, {"cashierId", "U9"}, {"source", "DRAWER"}, {"amount", 1250}});
  EXPECT_EQ(OwnerHandoverListModel::branchText(bare), "Branch");
  EXPECT_EQ(OwnerHandoverListModel::cashierText(bare), "Cashier: Staff");
  // The card shows its own word for the source: the record says DRAWER and the text says TILL.
  EXPECT_EQ(OwnerHandoverListModel::sourceText(bare), "TILL (Path B)");
  EXPECT_EQ(OwnerHandoverListModel::timeText(bare), "");
  // The amount is the one text that needs a model object, because its currency symbol comes in
  // through setHandovers. The others depend on the record alone and are static.
  OwnerHandoverListModel model(false, nullptr);
  model.setHandovers({bare}, CurrencyUtils::getSymbol(QStringLiteral("USD")));
  EXPECT_EQ(model.amountText(bare), "$ 1,250.00");
  // Setting the same list again with another symbol changes the amount's text, so the symbol is
  // not fixed by the first call.
  model.setHandovers({bare}, CurrencyUtils::getSymbol(QStringLiteral("LKR")));
  EXPECT_EQ(model.amountText(bare), "Rs. 1,250.00");
  const OwnerHandoverModel timed = OwnerHandoverModel::fromJson(QJsonObject{{"createdAt", "2026-03-07T20:15:00Z"}});
  // 20:15 UTC plus five and a half hours is 01:45 on the following day, so the date moves on as
  // well as the hour.
  EXPECT_EQ(OwnerHandoverListModel::timeText(timed), "Mar 08, 2026 · 1:45 AM");
  EXPECT_EQ(OwnerHandoverListModel::sourceText(timed), "SAFE (Path A)");
}

// Looks the page and its sheet up afresh through the base fixture instead of storing them, as both
// appear only some time after the call that opens them.
class OwnerInboxTest : public CashAccountScreenTest {
 protected:
  OwnerHandoverListScreen* screen() const { return page<OwnerHandoverListScreen>(); }
  OwnerHandoverNotifier& holder() { return container->read(ownerHandoverProvider); }
  // Waits until both lists have been loaded and no load is running. The page is tested first, so
  // the holder is not read before there is a page. Returns false if the wait runs out, which
  // callers assert on.
  bool loaded() {
    return testui::waitUntil([&] {
      return screen() && holder().state().pendingLoaded && holder().state().historyLoaded &&
             !holder().state().isLoading;
    });
  }
  // Replies that a test wants for the first load have to be registered before this call, because
  // opening the page starts the loads.
  void openInbox(QSize size = {1440, 900}, bool dark = false) {
    start(QStringLiteral("/cash-drawer/owner-handovers"), QStringLiteral("business_owner"), size, dark);
  }
  // Opens the sheet for a row of the waiting list, counted from 0. The wait's condition stores the
  // sheet as it finds it, so the result is null if none has appeared by the time the wait ends.
  OwnerAcknowledgeDialog* openCount(int row) {
    screen()->openPending(row);
    OwnerAcknowledgeDialog* sheet = nullptr;
    testui::waitUntil([&] { return (sheet = overlay<OwnerAcknowledgeDialog>()) != nullptr; });
    return sheet;
  }
  // Collects the answers sent so far in the order they went out. An empty result shows that a tap
  // was stopped before anything was sent.
  std::vector<RecordedRequest> answers() const {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : backend.requests()) {
      if (r.method == "POST" && r.path.find("/acknowledge") != std::string::npos) out.push_back(r);
    }
    return out;
  }
};

TEST_F(OwnerInboxTest, TheInboxListsWhatWaitsWithItsTotalAndWhatWasAnswered) {
  openInbox();
  ASSERT_TRUE(loaded());
  OwnerHandoverListScreen* s = screen();
  ASSERT_TRUE(testui::waitForValue(
      "the pill", [&] { return s->pendingBadge(); }, QStringLiteral("2")));
  EXPECT_EQ(s->pendingView()->stateName(), "content");
  // The sum of the two waiting handovers, 25,000.00 and 12,345.50.
  EXPECT_EQ(s->totalLabel()->text(), "Rs. 37,345.50");
  EXPECT_EQ(s->pendingModel()->rowCount(), 2);
  EXPECT_EQ(s->pendingModel()->at(0).handoverNumber, "OH-0001");
  shot(QStringLiteral("handovers_pending_wide_light"));
  QTest::mouseClick(s->tabButton(1), Qt::LeftButton);
  EXPECT_EQ(s->currentTab(), 1);
  EXPECT_EQ(s->historyModel()->rowCount(), 2);
  // A pull on the history loads both lists.
  backend.clearRequests();
  // The request log was emptied just before, so the single load of each list counted below can
  // only come from this pull.
  pullDown(s->historyList()->viewport());
  ASSERT_TRUE(testui::waitUntil(
      [&] { return gets(kOwnerPendingPath).size() == 1 && gets("/api/v1/owner-handovers/history").size() == 1; }));
  shot(QStringLiteral("handovers_history_wide_light"));
}

// Follows the waiting list through a failed first load, a retry that finds nothing, and a failure
// after that. The same failure is shown in two ways, depending on whether a load has succeeded
// before.
TEST_F(OwnerInboxTest, NothingWaitingShowsTheEmptyViewAndAFailureWithNothingHeldTheError) {
  backend.onJson("GET", kOwnerPendingPath, 500, QJsonObject{{"message", "Handover service down"}});
  openInbox({500, 900}, true);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->pendingView()->stateName() == QLatin1String("error"); }));
  EXPECT_EQ(screen()->pendingView()->errorLabel()->text(), "Handover service down");
  // After a failure the page must not claim that all handovers are dealt with, since it does not
  // know.
  EXPECT_FALSE(shownText(QStringLiteral("All cash handovers from branches have been acknowledged.")));
  shot(QStringLiteral("handovers_error_narrow_dark"));
  // The reply is changed before the retry is pressed, so the new request finds the empty list.
  backend.onJson("GET", kOwnerPendingPath, 200, QJsonObject{{"data", QJsonArray{}}});
  QTest::mouseClick(screen()->pendingView()->retryButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->pendingView()->stateName() == QLatin1String("empty"); }));
  EXPECT_EQ(screen()->pendingBadge(), "");
  EXPECT_TRUE(waitForText(QStringLiteral("No Pending Handovers")));
  shot(QStringLiteral("handovers_empty_narrow_dark"));
  // With the lists held, a failure keeps them and says why in a toast.
  backend.onJson("GET", kOwnerPendingPath, 500, QJsonObject{{"message", "Handover service down"}});
  screen()->refresh();
  ASSERT_TRUE(testui::waitForValue(
      "the toast", [&] { return testui::toastText(); }, QStringLiteral("Handover service down")));
  // An empty list that was loaded counts as held, so the view stays on "empty" and does not go
  // back to "error".
  EXPECT_EQ(screen()->pendingView()->stateName(), "empty");
}

// The first handover is declared with a fraction of a cent, the second with a round amount. That
// separates a difference that only comes from showing two decimals from a real one.
TEST_F(OwnerInboxTest, TheCountStartsOnTheDeclaredCashAndANoteFollowsADiscrepancy) {
  backend.onJson("GET", kOwnerPendingPath, 200,
                 QJsonObject{{"data", QJsonArray{ownerWaiting("1", 100.004), ownerWaiting("2", 100)}}});
  openInbox();
  ASSERT_TRUE(loaded());
  OwnerAcknowledgeDialog* sheet = openCount(0);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->countField()->text(), "100.00");
  // Until the field is edited, the count is the declared 100.004 itself and not the 100.00 on
  // display, so the variance is exactly 0.
  EXPECT_DOUBLE_EQ(sheet->variance(), 0);
  EXPECT_EQ(sheet->varianceCard()->type(), VarianceType::balanced);
  EXPECT_EQ(sheet->notesField()->caption()->text(), "Owner Notes (Optional)");
  shot(QStringLiteral("handovers_count_sheet"));
  // Typed over with the same figure: a variance below a cent needs no note.
  testui::retype(sheet->countField(), QStringLiteral("100.00"));
  // Now the count is what was typed: 100.00 less 100.004 is -0.004. That is under a cent, so it is
  // no discrepancy and the note stays optional.
  EXPECT_NEAR(sheet->variance(), -0.004, 1e-9);
  EXPECT_FALSE(sheet->hasDiscrepancy());
  EXPECT_EQ(sheet->notesField()->caption()->text(), "Owner Notes (Optional)");
  // The field takes digits and two decimals at most.
  QTest::keyClicks(sheet->countField()->lineEdit(), QStringLiteral("9-x"));
  EXPECT_EQ(sheet->countField()->text(), "100.00");
  // Reached by the keyboard, the declared figure is replaced by the count typed.
  sheet->countField()->lineEdit()->clearFocus();
  // The focus is dropped first so that this is a real change of focus. Arriving by Tab makes the
  // next key replace the old figure, so typing 95 gives "95" and not "100.0095".
  sheet->countField()->lineEdit()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(sheet->countField()->lineEdit(), QStringLiteral("95"));
  EXPECT_EQ(sheet->countField()->text(), "95");
  testui::retype(sheet->countField(), QStringLiteral("100.00"));
  OverlayHost::dismiss(sheet);
  // The first sheet has to be gone before the next one opens, or openCount would find the old one
  // and return it.
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<OwnerAcknowledgeDialog>() == nullptr; }));

  sheet = openCount(1);
  // One cent under the declared 100 is enough: it counts as a shortage and makes the note
  // compulsory.
  testui::retype(sheet->countField(), QStringLiteral("99.99"));
  EXPECT_TRUE(sheet->hasDiscrepancy());
  EXPECT_EQ(sheet->notesField()->caption()->text(), "Owner Notes (Required for discrepancy)");
  EXPECT_EQ(sheet->varianceCard()->type(), VarianceType::shortage);
  // Accepting without the note is stopped with a toast, and the sheet stays open for the next
  // step.
  QTest::mouseClick(sheet->acceptButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitForValue(
      "the toast", [&] { return testui::toastText(); },
      QStringLiteral("Please provide a note explaining the discrepancy.")));
  shot(QStringLiteral("handovers_count_discrepancy"));
  // Emptied: the variance is the whole amount and the check refuses it.
  testui::retype(sheet->countField(), QString());
  EXPECT_DOUBLE_EQ(sheet->countedAmount(), 0);
  // Disputing goes through the same check of the count as accepting. An empty field reads as 0 but
  // is refused as missing, with the message on the field itself.
  QTest::mouseClick(sheet->disputeButton(), Qt::LeftButton);
  EXPECT_EQ(sheet->countField()->errorText(), QStringLiteral("Enter counted cash"));
  // Neither of the two refused taps reached the back end.
  EXPECT_TRUE(answers().empty());
}

TEST_F(OwnerInboxTest, ADisputeAsDeclaredSendsNoNoteAndASecondTapSendsNothing) {
  openInbox();
  ASSERT_TRUE(loaded());
  auto gate = ReplyGate::make();
  // The reply is held so that the sheet can be examined, and tapped again, while its answer is
  // still under way.
  backend.on("POST", "/api/v1/owner-handovers/:id/acknowledge", [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonObject{});
    r.gate = gate;
    return r;
  });
  OwnerAcknowledgeDialog* sheet = openCount(0);
  ASSERT_NE(sheet, nullptr);
  QTest::mouseClick(sheet->disputeButton(), Qt::LeftButton);
  // Once the gate holds a reply the request has been received, so the sheet is surely busy when it
  // is examined.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_TRUE(sheet->isBusy());
  EXPECT_FALSE(sheet->disputeButton()->isEnabled());
  shot(QStringLiteral("handovers_count_busy"));
  // These calls go round the disabled buttons, so they show that the sheet itself refuses a second
  // answer, whether it is the same one or the opposite.
  sheet->answer(QStringLiteral("ACCEPTED"));
  sheet->answer(QStringLiteral("DISPUTED"));
  gate->open();
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<OwnerAcknowledgeDialog>() == nullptr; }));
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_EQ(answers()[0].path, "/api/v1/owner-handovers/oh-demo-1/acknowledge");
  // The count is left at the declared 25000, so there is no discrepancy and no note is asked for,
  // even for a dispute. The body then has no ownerNotes key at all.
  EXPECT_EQ(answers()[0].body, R"({"actualCountedAmount":25000,"status":"DISPUTED"})");
  EXPECT_TRUE(testui::waitForValue(
      "the toast", [&] { return testui::toastText(); }, QStringLiteral("Handover marked as DISPUTED")));
}

TEST_F(OwnerInboxTest, AFailedAnswerKeepsTheSheetAndItsCount) {
  openInbox();
  ASSERT_TRUE(loaded());
  backend.onJson("POST", "/api/v1/owner-handovers/:id/acknowledge", 400,
                 QJsonObject{{"message", "Handover already acknowledged"}});
  OwnerAcknowledgeDialog* sheet = openCount(1);
  // The declared amount is 12,345.50, so this count is 45.50 short. The note typed next is needed
  // for the answer to get past the sheet's check and reach the failing back end.
  testui::retype(sheet->countField(), QStringLiteral("12300"));
  testui::type(sheet->notesField(), QStringLiteral("45.50 short"));
  QTest::mouseClick(sheet->acceptButton(), Qt::LeftButton);
  // The toast shows a general text here, not the back end's own message as a failed load does.
  ASSERT_TRUE(testui::waitForValue(
      "the toast", [&] { return testui::toastText(); },
      QStringLiteral("Failed to acknowledge handover. Please try again.")));
  // The pointer is compared to show that this is the same sheet with its count intact, not a new
  // one opened after the failure.
  EXPECT_EQ(overlay<OwnerAcknowledgeDialog>(), sheet);
  EXPECT_EQ(sheet->countField()->text(), "12300");
  EXPECT_FALSE(sheet->isBusy());
}

}  // namespace

namespace {

TEST_F(OwnerInboxTest, TheInboxInTheOtherWidthsAndThemes) {
  auto gate = ReplyGate::make();
  backend.on("GET", kOwnerPendingPath, [gate](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(QJsonArray{ownerWaiting("9", 2500)});
    r.gate = gate;
    return r;
  });
  openInbox({1440, 900}, true);
  // With the reply held, the page cannot leave its loading view, so the picture does not depend on
  // timing.
  ASSERT_TRUE(testui::waitUntil([&] { return gate->held() == 1; }));
  EXPECT_EQ(screen()->pendingView()->stateName(), "loading");
  shot(QStringLiteral("handovers_loading_wide_dark"));
  gate->open();
  // The gate only lets the reply go. The page still has to receive and show it, so the test waits
  // again before the next picture.
  ASSERT_TRUE(loaded());
  shot(QStringLiteral("handovers_pending_wide_dark"));
  openInbox({500, 900}, false);
  ASSERT_TRUE(loaded());
  shot(QStringLiteral("handovers_pending_narrow_light"));
}

}  // namespace
