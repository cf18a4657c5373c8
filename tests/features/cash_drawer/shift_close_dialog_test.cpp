/*
 * Opens the shift close dialog in a real window against a scripted back end and drives it by keys
 * and clicks, as a cashier would. open() starts a coroutine that waits for the dialog's answer,
 * and the tests then read three things: the figures on the dialog, the body of the last close
 * request, and the answer the dialog gives its caller. The simple mode shows the expected cash at
 * once, while the custody mode hides it until the count is done. A test has to wait for the dialog
 * to end before it reads the answer, because the close request is answered asynchronously.
 */
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"

#include "features/cash_drawer/drawer_dialog_fixture.h"
#include "features/cash_drawer/drawer_test_support.h"
#include "features/cash_drawer/presentation/widgets/variance_indicator_widget.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using drawer_test::DialogWindow;
using drawer_test::DrawerEnv;
using drawer_test::showsText;
using drawer_test::toast;
using drawer_test::type;

// The scripted answer, the body lookup and the request counts all go by this path, so they must
// keep using the same constant.
const std::string kClose = "/api/v1/dashboard/drawer/shift/close";

// The cash sales of 2050 fit the custody cases, where a float of 1000 plus 2050 makes the expected
// 3050. The simple cases pass an expected cash that does not add up this way, so a figure worked
// out from the shift instead of the running totals would show.
DrawerShiftModel shiftS1(double opening, const QString& mode = QStringLiteral("SIMPLE")) {
  DrawerShiftModel shift;
  shift.id = QStringLiteral("S1");
  shift.shiftNumber = 4;
  shift.cashierName = QStringLiteral("Nimal Perera");
  shift.openingBalance = opening;
  shift.cashSalesTotal = 2050;
  shift.cashDrawerMode = mode;
  return shift;
}

// Card and bank sales are zero, so the cash count is the one source of a variance and the other
// two entries of the posted physical count are 0.
std::optional<ActiveShiftRunningTotals> expecting(double expectedCash) {
  return ActiveShiftRunningTotals{.cardSales = 0, .bankSales = 0, .expectedCash = expectedCash};
}

// Members are destroyed in reverse order, so the waiting task goes before the window and the
// environment it points into. Keep it declared after both.
class ShiftCloseDialogTest : public ::testing::Test {
 protected:
  // Answers a close with success by default. A test that needs a refusal registers its own answer
  // for the same method and path before it presses confirm.
  void SetUp() override {
    env.serveDay();
    env.backend.onJson("POST", kClose, 200, QJsonObject{{"data", QJsonObject{}}});
  }
  void TearDown() override { window.close(); }

  // Shows the dialog and returns its state once it is on screen; callers check for null before
  // they touch it. It can be called again within a test, since it clears the last answer first.
  // Passing no totals stands for a shift whose running totals are not known.
  ShiftCloseDialogState* open(DrawerShiftModel shift, std::optional<ActiveShiftRunningTotals> totals,
                              bool logout = false, bool dark = false, QSize size = {1440, 900}) {
    window.open(dark, size);
    ShiftCloseDialogArgs args;
    args.shift = std::move(shift);
    args.runningTotals = totals;
    args.currencySymbol = QStringLiteral("Rs.");
    args.locationId = QStringLiteral("L1");
    args.isLogoutFlow = logout;
    // Cleared before the task is made: a QCoro task runs at once up to its first suspension, so
    // clearing afterwards could wipe an answer already given.
    result.reset();
    ended = false;
    awaiting = std::make_unique<QCoro::Task<>>(keep(window.root.get(), env.container.get(), std::move(args), this));
    return window.waitFor<ShiftCloseDialogState>();
  }
  // The arguments are taken by value so that they live in the coroutine's frame while the dialog
  // is open. The three pointers are not owned and must stay valid until the dialog has answered.
  static QCoro::Task<> keep(QWidget* context, ProviderContainer* container, ShiftCloseDialogArgs args,
                            ShiftCloseDialogTest* into) {
    into->result = co_await ShiftCloseDialog::show(context, *container, std::move(args));
    // Set after the result, so whoever sees the flag can read the answer.
    into->ended = true;
  }
  // Gives an empty object when nothing was posted, so a comparison fails with a readable
  // difference instead of reading past an empty list.
  [[nodiscard]] QJsonObject lastBody() const {
    const auto posts = env.backend.requestsTo("POST", kClose);
    return posts.empty() ? QJsonObject() : posts.back().json().toObject();
  }
  // False means the dialog was still open when the time ran out; assert on it before reading the
  // result.
  bool waitEnded() {
    return testui::waitUntil([&] { return ended; }, 8000);
  }
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  DrawerEnv env;
  DialogWindow window;
  std::unique_ptr<QCoro::Task<>> awaiting;
  // True after a successful close, false when the cashier leaves by the dialog's own button or
  // Escape, and empty when the dialog is dismissed by a click outside or has not answered yet.
  std::optional<bool> result;
  // Kept apart from the result because a dismissed dialog answers with an empty value, which looks
  // the same as no answer yet.
  bool ended = false;
};

// The count opens on the expected 12500 and the handover on the opening float of 5000, so the
// variance is 0 and 12500 - 5000 = 7500 is left to transfer. Confirming with nothing typed must
// post these same figures.
TEST_F(ShiftCloseDialogTest, SimpleCloseOpensBalancedAndSendsTheCountAsItStands) {
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(12500));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("12500.00"));
  EXPECT_EQ(d->handoverField()->text(), QStringLiteral("5000.00"));
  EXPECT_EQ(d->varianceCard()->titleLabel()->text(), QStringLiteral("Balanced Till"));
  EXPECT_EQ(d->varianceCard()->chipLabel()->text(), QStringLiteral("+Rs. 0.00"));
  EXPECT_EQ(d->transferLabel()->text(), QStringLiteral("Rs. 7,500.00"));
  EXPECT_TRUE(showsText(d, QStringLiteral("Hand Directly to Owner")));
  EXPECT_EQ(d->notesLabel()->text(), QStringLiteral("Closing Notes (Optional)"));
  EXPECT_EQ(d->closeButton() != nullptr, true);
  // Asks the window for its focus widget rather than the field for hasFocus(), which in Qt also
  // needs the window to be the active one.
  EXPECT_TRUE(testui::waitUntil([&] { return d->window()->focusWidget() == d->cashField(); }, 1000));
  window.shot(QStringLiteral("shift_close_simple_light_wide"));

  click(d->confirmButton());
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(result, std::optional<bool>(true));
  EXPECT_EQ(toast(), QStringLiteral("Shift closed and reconciled successfully!"));
  // The whole body is compared, so a missing or additional key fails too. The denominations are
  // empty because no bills were counted.
  const QJsonObject want = QJsonDocument::fromJson(R"({"shiftId":"S1",
      "physicalCount":{"Cash":12500,"Card":0,"Bank Transfer":0},"cashDenominations":{},
      "handoverAmount":5000,"safeDropAtClose":7500,"notes":"","wasBlindCount":false,
      "closeBusinessDay":false,"transferDestination":"OWNER"})")
                               .object();
  EXPECT_EQ(lastBody(), want);
}

// The count and the handover open on the expected figures: what the cashier
// types replaces them (never "12500.0012000"), and only an amount is taken.
TEST_F(ShiftCloseDialogTest, TheTypedCountReplacesThePrefilledFigureAndTakesMoneyOnly) {
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(12500));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(testui::waitUntil([&] { return d->cashField()->hasFocus(); }, 1000));
  // The keys arrive one at a time: the x is refused, and so is the last 5, which would be a third
  // decimal. That leaves 12000.50, and 12000.50 - 12500 gives the -499.50 on the chip.
  QTest::keyClicks(d->cashField(), QStringLiteral("12000x.505"));
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("12000.50"));
  EXPECT_EQ(d->varianceCard()->chipLabel()->text(), QStringLiteral("-Rs. 499.50"));
  // A Qt line edit selects its whole text when focus arrives by Tab, so the first key replaces the
  // prefilled 5000.00 instead of adding to it.
  d->handoverField()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(d->handoverField(), QStringLiteral("4000"));
  EXPECT_EQ(d->handoverField()->text(), QStringLiteral("4000"));
}

// With no totals the expected cash falls back to the opening balance of 5000 alone; the shift's
// cash sales of 2050 are not added. The handover is also 5000, so nothing is left to transfer.
TEST_F(ShiftCloseDialogTest, WithoutRunningTotalsTheFloatIsExpectedAndCardAndBankAreZero) {
  ShiftCloseDialogState* d = open(shiftS1(5000), std::nullopt, false, true, {500, 900});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("5000.00"));
  EXPECT_EQ(d->transferLabel()->text(), QStringLiteral("Rs. 0.00"));
  window.shot(QStringLiteral("shift_close_simple_dark_narrow"));
  click(d->confirmButton());
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(lastBody().value("physicalCount").toObject(),
            (QJsonObject{{"Cash", 5000}, {"Card", 0}, {"Bank Transfer", 0}}));
}

// After a refusal the dialog must stay open with the typed values, so that a second press sends
// the same close again. The handover of 4000 leaves 12500 - 4000 = 8500 for the drop.
TEST_F(ShiftCloseDialogTest, ARefusalKeepsEverythingAndTheEndOfDayChoiceNamesItsSuccess) {
  // Takes the place of the success answer from SetUp until the test registers a success again.
  env.backend.on("POST", kClose, [](const RecordedRequest&) {
    return ScriptedResponse::message(409, QStringLiteral("Business day is being reconciled"));
  });
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(12500));
  ASSERT_NE(d, nullptr);
  click(d->endOfDayChoice());
  type(d->handoverField(), QStringLiteral("4000"));
  type(d->notesField(), QStringLiteral("Drawer checked"));
  click(d->confirmButton());
  // Both conditions are needed: not submitting is also true before an attempt, and the toast shows
  // that the attempt was answered.
  ASSERT_TRUE(testui::waitUntil([&] { return !d->isSubmitting() && !toast().isEmpty(); }, 8000));
  EXPECT_EQ(toast(), QStringLiteral("Business day is being reconciled"));
  EXPECT_FALSE(ended);
  EXPECT_EQ(d->handoverField()->text(), QStringLiteral("4000"));
  EXPECT_EQ(d->notesField()->toPlainText(), QStringLiteral("Drawer checked"));
  EXPECT_TRUE(d->endOfDayChoice()->isChecked());
  // Kept before the retry, because lastBody() reads the latest request and would return the second
  // one from then on.
  const QJsonObject first = lastBody();

  env.backend.onJson("POST", kClose, 200, QJsonObject{{"data", QJsonObject{}}});
  click(d->confirmButton());
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(toast(), QStringLiteral("Shift closed and End of Day (EOD) completed successfully!"));
  EXPECT_EQ(lastBody(), first);
  EXPECT_EQ(first.value("closeBusinessDay"), QJsonValue(true));
  EXPECT_EQ(first.value("safeDropAtClose"), QJsonValue(8500));
}

// The answer has no message to pass on, so the dialog has to bring a text of its own. The test
// leaves the wording open and checks that something is said and the dialog stays.
TEST_F(ShiftCloseDialogTest, ARefusalWithoutTextSaysTheCloseFailed) {
  env.backend.on("POST", kClose, [](const RecordedRequest&) { return ScriptedResponse::json(500, QJsonObject{}); });
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(12500));
  ASSERT_NE(d, nullptr);
  click(d->confirmButton());
  ASSERT_TRUE(testui::waitUntil([&] { return !d->isSubmitting() && !toast().isEmpty(); }, 8000));
  EXPECT_FALSE(toast().isEmpty());
  EXPECT_FALSE(ended);
}

// The hand-worked count: 5000x2, 1000x3, 500x1, 100x4, 50x1, 20x2, 10x7 = 14,060.00 against 14,075.50.
TEST_F(ShiftCloseDialogTest, CountingByBillsShowsTheShortageAndAsksForANote) {
  // The count falls 15.50 short of the expected cash, and 14060 - 5000 = 9060 is left to transfer.
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(14075.50));
  ASSERT_NE(d, nullptr);
  click(d->countByBillsButton());
  EXPECT_EQ(d->countByBillsButton()->text(), QStringLiteral("Direct Amount"));
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("14075.50"));  // unchanged until a count
  const QList<QPair<int, QString>> counts{{5000, "2"}, {1000, "3"}, {500, "1"}, {100, "4"},
                                          {50, "1"},   {20, "2"},   {10, "7"}};
  for (const auto& [note, count] : counts) type(d->billCount()->countField(note), count);
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("14060.00"));
  EXPECT_EQ(d->varianceCard()->titleLabel()->text(), QStringLiteral("Cash Shortage Detected"));
  EXPECT_EQ(d->varianceCard()->chipLabel()->text(), QStringLiteral("-Rs. 15.50"));
  EXPECT_EQ(d->notesLabel()->text(), QStringLiteral("Closing Notes (Required for variance)"));
  EXPECT_EQ(d->transferLabel()->text(), QStringLiteral("Rs. 9,060.00"));
  window.shot(QStringLiteral("shift_close_simple_bills_light_wide"));

  click(d->confirmButton());
  // Read straight after the click with no wait, so the check for a note has to run within the
  // click itself, before any request.
  EXPECT_EQ(toast(), QStringLiteral("Please enter a note explaining the discrepancy."));
  // Gives a request sent by mistake time to arrive; without the pause a count of zero would prove
  // little.
  DialogWindow::settle(200);
  EXPECT_EQ(env.backend.count("POST", kClose), 0);

  type(d->notesField(), QStringLiteral("One 10 and coins short"));
  click(d->countByBillsButton());  // back to the typed amount: the counts stay
  click(d->confirmButton());
  ASSERT_TRUE(waitEnded());
  const QJsonObject body = lastBody();
  // The counts are posted under the note's value as a text key, even though the dialog is back on
  // the direct amount when it is confirmed.
  EXPECT_EQ(body.value("cashDenominations").toObject(),
            QJsonDocument::fromJson(R"({"5000":2,"1000":3,"500":1,"100":4,"50":1,"20":2,"10":7})").object());
  EXPECT_EQ(body.value("physicalCount").toObject().value("Cash"), QJsonValue(14060));
  EXPECT_EQ(body.value("safeDropAtClose"), QJsonValue(9060));
  EXPECT_EQ(body.value("notes"), QJsonValue("One 10 and coins short"));
}

// One count typed against one expectation. The expected cash is a double as the totals deliver it,
// the count is text as the cashier types it, and needsNote says whether the notes label must end
// in its required form.
struct CentsCase {
  double expected;
  const char* typed;
  const char* title;
  const char* chip;
  bool needsNote;
};

// Amounts are worked in cents: a cent off is never balanced, a fraction of a cent is.
TEST_F(ShiftCloseDialogTest, AVarianceOfOneCentCountsAndLessDoesNot) {
  // In cents: 100010 - 100009 = 1, 1030000 - 1029999 = 1 and 999999 - 1000000 = -1. The last
  // expectation, 10000.004, comes to 1000000 cents, equal to the count. Subtracting the doubles
  // directly can land slightly off 0.01, which is why the first rows matter.
  const CentsCase cases[] = {
      {1000.09, "1000.10", "Cash Overage Detected", "+Rs. 0.01", true},
      {10299.99, "10300", "Cash Overage Detected", "+Rs. 0.01", true},
      {10000, "9999.99", "Cash Shortage Detected", "-Rs. 0.01", true},
      {10000.004, "10000", "Balanced Till", "+Rs. 0.00", false},
  };
  for (const CentsCase& c : cases) {
    ShiftCloseDialogState* d = open(shiftS1(1000), expecting(c.expected));
    ASSERT_NE(d, nullptr);
    type(d->cashField(), QString::fromLatin1(c.typed));
    EXPECT_EQ(d->varianceCard()->titleLabel()->text(), QString::fromLatin1(c.title)) << c.typed;
    EXPECT_EQ(d->varianceCard()->chipLabel()->text(), QString::fromLatin1(c.chip)) << c.typed;
    EXPECT_EQ(d->notesLabel()->text().endsWith(QStringLiteral("(Required for variance)")), c.needsNote) << c.typed;
    // The next round opens the window afresh, so this dialog is closed without an answer.
    window.close();
  }
}

// Two 5000 notes and three 100 notes make 10300, one cent above the expectation. The float of
// 20000 exceeds that count, so the transfer stops at zero instead of showing -9700.
TEST_F(ShiftCloseDialogTest, BillsCountedAgainstAnOddExpectationAndAFloatAboveTheCount) {
  ShiftCloseDialogState* d = open(shiftS1(20000), expecting(10299.99));
  ASSERT_NE(d, nullptr);
  click(d->countByBillsButton());
  type(d->billCount()->countField(5000), QStringLiteral("2"));
  type(d->billCount()->countField(100), QStringLiteral("3"));
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("10300.00"));
  EXPECT_EQ(d->varianceCard()->chipLabel()->text(), QStringLiteral("+Rs. 0.01"));
  EXPECT_EQ(d->transferLabel()->text(), QStringLiteral("Rs. 0.00"));  // the float is above the count
  // The third decimal is refused as it is typed and not rounded, so 12.345 stays at 12.34.
  type(d->cashField(), QStringLiteral("12.345abc"));
  EXPECT_EQ(d->cashField()->text(), QStringLiteral("12.34"));
}

// In the sign-out flow there is no close button. The stay button and Escape both answer false,
// which tells the caller to keep the session.
TEST_F(ShiftCloseDialogTest, InSignOutModeStaySignedInIsTheWayOutAndAClickOutsideDoesNothing) {
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(12500), true);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->closeButton(), nullptr);
  ASSERT_NE(d->staySignedInButton(), nullptr);
  EXPECT_EQ(d->staySignedInButton()->text(), QStringLiteral("Stay Signed In"));
  window.clickOutside();
  // Lets the click outside take effect, if it had any, before the dialog is checked to be still
  // open.
  DialogWindow::settle();
  EXPECT_FALSE(ended);
  click(d->staySignedInButton());
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(result, std::optional<bool>(false));

  d = open(shiftS1(5000), expecting(12500), true);
  ASSERT_NE(d, nullptr);
  QTest::keyClick(d->cashField(), Qt::Key_Escape);
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(result, std::optional<bool>(false));
  // Covers both dialogs opened above: neither way out may post a close.
  EXPECT_EQ(env.backend.count("POST", kClose), 0);
}

TEST_F(ShiftCloseDialogTest, OutsideSignOutModeTheCloseButtonAnswersFalseAndAClickOutsideNothing) {
  ShiftCloseDialogState* d = open(shiftS1(5000), expecting(12500));
  ASSERT_NE(d, nullptr);
  click(d->closeButton());
  ASSERT_TRUE(waitEnded());
  EXPECT_EQ(result, std::optional<bool>(false));
  // The returned state is not needed here: if the dialog failed to open or ignored the click, the
  // wait below would report it.
  open(shiftS1(5000), expecting(12500));
  window.clickOutside();
  ASSERT_TRUE(waitEnded());
  // An empty answer, unlike the false of the close button, so a caller can tell the two ways of
  // leaving apart.
  EXPECT_EQ(result, std::nullopt);
}

// Custody: 3 x 1000 + 50 counted blind, float 1000 kept.
TEST_F(ShiftCloseDialogTest, CustodyCountIsBlindThenReviewedThenSentToTheSafe) {
  // The mode is in lower case here and in upper case in the recount test; both must lead to the
  // custody steps.
  DrawerShiftModel shift = shiftS1(1000, QStringLiteral("custody"));
  ShiftCloseDialogState* d = open(shift, expecting(3050));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isCustody());
  EXPECT_EQ(d->currentStep(), 0);
  EXPECT_EQ(d->billCount()->totalLabel()->text(), QStringLiteral("Rs. 0.00"));
  EXPECT_TRUE(showsText(d, QStringLiteral("Total Counted")));
  // The expected cash, the float and the cash sales, together with the labels that go with them.
  // Showing any of these during the first step would let the cashier work towards the expected
  // figure.
  for (const QString& hidden : {QStringLiteral("3,050.00"), QStringLiteral("1,000.00"), QStringLiteral("2,050.00"),
                                QStringLiteral("Expected Till Cash"), QStringLiteral("Balanced Till")}) {
    EXPECT_FALSE(showsText(d, hidden)) << hidden.toStdString();
  }
  EXPECT_TRUE(testui::waitUntil([&] { return d->window()->focusWidget() == d->billCount()->countField(5000); }, 1000));
  // The backdrop is opaque: nothing of the page behind shows through.
  const QImage shown = window.root->grab().toImage();
  // A point close to the corner lies on the backdrop, well away from the dialog's content in a
  // window this wide.
  EXPECT_EQ(shown.pixelColor(3, 3).alpha(), 255);
  EXPECT_EQ(shown.pixelColor(3, 3).rgb(), QColor(0x0F, 0x17, 0x2A).rgb());
  window.shot(QStringLiteral("shift_close_custody_step1_light_wide"));

  type(d->billCount()->countField(1000), QStringLiteral("3"));
  type(d->billCount()->countField(50), QStringLiteral("1"));
  click(d->continueButton());
  EXPECT_EQ(d->currentStep(), 1);
  EXPECT_EQ(d->countedLabel()->text(), QStringLiteral("Rs. 3,050.00"));
  EXPECT_EQ(d->expectedLabel()->text(), QStringLiteral("Rs. 3,050.00"));
  EXPECT_NE(d->formulaRow(QStringLiteral("Opening Float")), nullptr);
  EXPECT_NE(d->formulaRow(QStringLiteral("POS Cash Sales")), nullptr);
  // The shift sets an opening balance and cash sales but no safe drops, so the formula has no row
  // for them and the lookup gives null.
  EXPECT_EQ(d->formulaRow(QStringLiteral("Safe Drops")), nullptr);
  EXPECT_EQ(d->transferLabel()->text(), QStringLiteral("Rs. 2,050.00"));
  window.shot(QStringLiteral("shift_close_custody_step2_light_wide"));

  // Back on the count: the counts stand, and going on without a change keeps the total.
  click(d->backButton());
  EXPECT_EQ(d->billCount()->countField(1000)->text(), QStringLiteral("3"));
  EXPECT_EQ(d->billCount()->countField(50)->text(), QStringLiteral("1"));
  // Nothing was changed on the way back, so this count is still posted as blind although the
  // expected cash has been seen.
  click(d->continueButton());
  EXPECT_EQ(d->countedLabel()->text(), QStringLiteral("Rs. 3,050.00"));
  click(d->continueButton());
  EXPECT_EQ(d->currentStep(), 2);
  EXPECT_EQ(d->destinationTotalLabel()->text(), QStringLiteral("Rs. 2,050.00"));
  // The safe is the destination without a choice being made; the recount test picks the owner
  // instead.
  EXPECT_TRUE(d->safeChoice()->isChecked());
  window.shot(QStringLiteral("shift_close_custody_step3_light_wide"));
  click(d->confirmButton());
  ASSERT_TRUE(waitEnded());
  const QJsonObject body = lastBody();
  EXPECT_EQ(body.value("wasBlindCount"), QJsonValue(true));
  EXPECT_EQ(body.value("transferDestination"), QJsonValue("SAFE"));
  // Notes without a count are left out of the body instead of being sent as zero.
  EXPECT_EQ(body.value("cashDenominations").toObject(), (QJsonObject{{"1000", 3}, {"50", 1}}));
  EXPECT_EQ(body.value("safeDropAtClose"), QJsonValue(2050));
}

// The first count of 3000 is 50 short of 3050. Adding the 50 after the review balances the till,
// so no note is asked for, but the count can no longer be posted as blind.
TEST_F(ShiftCloseDialogTest, CustodyRecountAfterTheReviewIsNotBlindAndPathBGoesToTheOwner) {
  ShiftCloseDialogState* d = open(shiftS1(1000, QStringLiteral("CUSTODY")), expecting(3050), false, true, {500, 900});
  ASSERT_NE(d, nullptr);
  window.shot(QStringLiteral("shift_close_custody_step1_dark_narrow"));
  type(d->billCount()->countField(1000), QStringLiteral("3"));
  click(d->continueButton());
  EXPECT_EQ(d->varianceCard()->titleLabel()->text(), QStringLiteral("Cash Shortage Detected"));
  click(d->backButton());
  type(d->billCount()->countField(50), QStringLiteral("1"));  // recounted having seen the expected cash
  click(d->continueButton());
  // The first press leaves the count for the review, this one leaves the review for the choice of
  // destination.
  click(d->continueButton());
  click(d->ownerChoice());
  window.shot(QStringLiteral("shift_close_custody_step3_dark_narrow"));
  click(d->confirmButton());
  ASSERT_TRUE(waitEnded());
  const QJsonObject body = lastBody();
  EXPECT_EQ(body.value("wasBlindCount"), QJsonValue(false));
  EXPECT_EQ(body.value("transferDestination"), QJsonValue("OWNER"));
  EXPECT_EQ(body.value("physicalCount").toObject().value("Cash"), QJsonValue(3050));
}

}  // namespace
