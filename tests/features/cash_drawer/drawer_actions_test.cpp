/*
 * Drives the cash movements card and the shift banner on a bare page, together with the dialogs
 * they open, against a scripted back end. A test first scripts the replies and, for the banner,
 * loads the day into the shared drawer state, because the banner reads that state while the
 * movements card is handed its day directly. It then builds the widget, clicks through it and
 * checks three things: the texts shown, the toast and the requests that were sent. Dialogs appear
 * in the window's overlay host, and a host count of zero is how the tests know that one has
 * closed.
 */
#include "features/cash_drawer/drawer_dialog_fixture.h"
#include "features/cash_drawer/drawer_test_support.h"
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"
#include "features/cash_drawer/presentation/widgets/add_event_bottom_sheet.h"
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"
#include "features/cash_drawer/presentation/widgets/petty_cash_dialog.h"
#include "features/cash_drawer/presentation/widgets/shift_close_dialog.h"

#include "core/widgets/app_button.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using drawer_test::DialogWindow;
using drawer_test::DrawerEnv;
using drawer_test::showsText;
using drawer_test::toast;
using drawer_test::type;

const std::string kDrawer = "/api/v1/dashboard/drawer";

// Builds one cash movement as the back end sends it. The fixed time of 04:15 UTC is what the card
// shows as 09:45 AM. Without a recorder the key is left out, which leads to the "By: System" text.
QJsonObject event(const char* id, const char* type, double amount, const char* reason, bool withRecorder = true) {
  QJsonObject e{
      {"id", id}, {"type", type}, {"amount", amount}, {"reason", reason}, {"createdAt", "2025-05-07T04:15:00.000Z"}};
  if (withRecorder) e.insert("recordedBy", "Nimal Perera");
  return e;
}

// Goes through the model's own JSON parsing, so the card gets what a real reply would give it. An
// unapproved day has no eodRecord at all, instead of one that says false.
TodayDrawerModel drawerActionsDayWith(const QJsonArray& events, bool approved) {
  QJsonObject day{{"drawerDate", "2025-05-07"}, {"drawerEvents", events}};
  if (approved) day.insert("eodRecord", QJsonObject{{"isApproved", true}});
  return TodayDrawerModel::fromJson(day);
}

// A test-only page holding the drawer's cards, as the cash drawer tab will.
class DrawerActionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The page is a child of the window's root and is not deleted here; just the pointer is
    // dropped, so that it does not outlast the window's content.
    page = nullptr;
    window.close();
  }
  QVBoxLayout* openPage(bool dark = false, QSize size = {1440, 900}) {
    window.open(dark, size);
    page = new QWidget(window.root.get());
    page->setGeometry(window.root->rect());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    page->show();
    // The page was added to the root after the overlay host and would cover it. Raising the host
    // keeps dialogs and toasts on top, where they can be seen and clicked.
    window.host->raise();
    return layout;
  }
  DrawerEventsCard* eventsCard(const TodayDrawerModel& day, bool owner, bool dark = false, QSize size = {1440, 900}) {
    QVBoxLayout* layout = openPage(dark, size);
    auto* card = new DrawerEventsCard(*env.container, day, QStringLiteral("Rs."), owner, dark, page);
    layout->addWidget(card);
    layout->addStretch(1);
    return card;
  }
  // The holder's day and current shift as the back end gives them.
  void serve(const QJsonArray& shiftsToday, const QJsonObject& current, double suggested = 5000) {
    // Gives the back end its answer about the current shift. The list of the day's shifts is
    // scripted apart from it, as the banner draws on both and some tests make them differ.
    env.serveDay(QStringLiteral("2025-05-07"), current);
    env.backend.onJson("GET", kDrawer + "/today", 200,
                       QJsonObject{{"data", QJsonObject{{"drawerDate", "2025-05-07"},
                                                        {"suggestedOpeningBalance", suggested},
                                                        {"shiftsToday", shiftsToday}}}});
    // Waits for the load to finish, so the state is filled before a banner is built from it. Call
    // serve() before banner().
    tasktest::awaitTask(env.drawer().fetchDrawer(drawer_test::may7(), QStringLiteral("L1")));
  }
  ActiveShiftBanner* banner(bool dark = false, QSize size = {1440, 900}) {
    QVBoxLayout* layout = openPage(dark, size);
    auto* b = new ActiveShiftBanner(*env.container, QStringLiteral("Rs."), QStringLiteral("L1"), dark, page);
    layout->addWidget(b);
    layout->addStretch(1);
    return b;
  }
  static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

  // Members are destroyed in reverse order, so the environment, whose container the widgets refer
  // to, outlives the window that holds them. Keep it declared before the window.
  DrawerEnv env;
  DialogWindow window;
  QWidget* page = nullptr;
};

// Reversing needs two things at once, an owner and a day not yet approved. Adding depends on the
// approval alone, so a cashier can still add on an open day.
TEST_F(DrawerActionsTest, EventsAreFrozenOnceTheDayIsApprovedAndOnlyOwnersReverse) {
  const QJsonArray events{event("E1", "safe_drop", 2000, "Evening drop"), event("E2", "misc", 1500, "", false),
                          event("E3", "float_topup", 500, "Coins")};
  struct Case {
    bool approved;
    bool owner;
    bool add;
    int reverses;
  };
  // Three events give three reverse buttons for the owner of an open day, and none as soon as
  // either condition is missing.
  for (const Case& c : {Case{false, true, true, 3}, Case{false, false, true, 0}, Case{true, true, false, 0}}) {
    DrawerEventsCard* card = eventsCard(drawerActionsDayWith(events, c.approved), c.owner);
    EXPECT_EQ(card->addButton()->isVisibleTo(card), c.add) << c.approved << c.owner;
    EXPECT_EQ(card->reverseButtons().size(), c.reverses) << c.approved << c.owner;
    EXPECT_EQ(card->rowCount(), 3);
    if (c.owner && !c.approved) window.shot(QStringLiteral("drawer_events_owner_light_wide"));
    // Every case opens its own window content, so the previous one is closed first.
    window.close();
  }
  DrawerEventsCard* card = eventsCard(drawerActionsDayWith(events, false), true, true, {500, 900});
  // The second event was built with an empty reason and no recorder, so this row shows both
  // fallback texts. Its type "misc" appears as "CASH OUT".
  QWidget* cashOut = card->row(1);
  EXPECT_TRUE(showsText(cashOut, QStringLiteral("CASH OUT")));
  EXPECT_TRUE(showsText(cashOut, QStringLiteral("By: System")));
  EXPECT_TRUE(showsText(cashOut, QStringLiteral("No details provided")));
  EXPECT_TRUE(showsText(cashOut, QStringLiteral("-Rs. 1,500.00")));
  EXPECT_TRUE(showsText(card->row(0), QStringLiteral("SAFE DROP")));
  EXPECT_TRUE(showsText(card->row(0), QStringLiteral("09:45 AM")));
  // The sign comes from the type and not from the amount: all three amounts are positive, yet the
  // payout reads -Rs. 1,500.00 and the top-up +Rs. 500.00.
  EXPECT_TRUE(showsText(card->row(2), QStringLiteral("+Rs. 500.00")));
  window.shot(QStringLiteral("drawer_events_owner_dark_narrow"));
  window.close();

  card = eventsCard(drawerActionsDayWith({}, false), false);
  EXPECT_TRUE(card->emptyLabel()->isVisibleTo(card));
  EXPECT_EQ(card->emptyLabel()->text(), QStringLiteral("No cash payouts or float movements recorded today."));
  EXPECT_TRUE(card->addButton()->isVisibleTo(card));
  window.shot(QStringLiteral("drawer_events_empty_light_wide"));
}

// Cancels first and confirms second on the same row. The count of one DELETE at the end thus also
// shows that the cancelled attempt sent nothing late.
TEST_F(DrawerActionsTest, AReversalIsAskedThenDeletedAndReported) {
  env.serveDay();
  // The route is scripted with a placeholder, while the requests are counted under the real path
  // with E1. This also checks that the right event id is sent.
  env.backend.onJson("DELETE", kDrawer + "/event/:id", 200, QJsonObject{{"data", QJsonObject{}}});
  DrawerEventsCard* card = eventsCard(drawerActionsDayWith({event("E1", "safe_drop", 2000, "Drop")}, false), true);
  click(card->reverseButtons().first());
  auto* confirm = window.waitFor<DrawerConfirmDialog>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(showsText(confirm, QStringLiteral("Are you sure you want to reverse the safe drop of Rs. 2,000.00?")));
  window.shot(QStringLiteral("drawer_events_reverse_light_wide"));
  click(confirm->cancelButton());
  // No request is expected, so there is nothing to wait for; the pause gives a wrongly sent one
  // the time to show up in the count.
  DialogWindow::settle(200);
  EXPECT_EQ(env.backend.count("DELETE", kDrawer + "/event/E1"), 0);

  click(card->reverseButtons().first());
  confirm = window.waitFor<DrawerConfirmDialog>();
  ASSERT_NE(confirm, nullptr);
  click(confirm->actionButton());
  ASSERT_TRUE(testui::waitUntil([] { return toast() == QStringLiteral("Cash movement reversed successfully"); }, 8000));
  EXPECT_EQ(env.backend.count("DELETE", kDrawer + "/event/E1"), 1);
  // The question's wording is tested directly on the static function, without a dialog. The
  // underscore of "float_topup" becomes a space in it.
  DrawerEventModel topUp;
  topUp.type = QStringLiteral("float_topup");
  topUp.amount = 300;
  EXPECT_EQ(DrawerEventsCard::reversalQuestion(topUp, QStringLiteral("Rs.")),
            QStringLiteral("Are you sure you want to reverse the float topup of Rs. 300.00?"));
}

TEST_F(DrawerActionsTest, TheSheetChecksItsInputsAndKeepsTheCategoryForATopUp) {
  env.serveDay();
  env.backend.onJson("POST", kDrawer + "/event", 200, QJsonObject{{"data", QJsonObject{}}});
  DrawerEventsCard* card = eventsCard(drawerActionsDayWith({}, false), false);
  click(card->addButton());
  auto* sheet = window.waitFor<AddEventBottomSheet>();
  ASSERT_NE(sheet, nullptr);
  // The focus is set after the sheet opens, so the test waits for it instead of checking at once.
  EXPECT_TRUE(testui::waitUntil([&] { return window.root->focusWidget() == sheet->typeList(); }, 1000));
  EXPECT_TRUE(sheet->categoryBlock()->isVisibleTo(sheet));
  window.shot(QStringLiteral("add_event_sheet_light_wide"));

  // The third decimal is refused as it is typed and not rounded: 12.345 leaves 12.34, not 12.35.
  type(sheet->amountField(), QStringLiteral("12.345"));
  EXPECT_EQ(sheet->amountField()->text(), QStringLiteral("12.34"));
  type(sheet->amountField(), QStringLiteral("abc"));
  EXPECT_EQ(sheet->amountField()->text(), QString());
  // "0.00" gets past the field's input filter, since it is a well-formed number, and is turned
  // down by the check on saving.
  type(sheet->amountField(), QStringLiteral("0.00"));
  click(sheet->saveButton());
  EXPECT_EQ(toast(), QStringLiteral("Please enter a valid amount"));
  type(sheet->amountField(), QStringLiteral("250"));
  // Spaces alone count as no reason. With the amount now valid, the toast changes to the second
  // message, which shows that the amount is checked first.
  type(sheet->reasonField(), QStringLiteral("   "));
  click(sheet->saveButton());
  EXPECT_EQ(toast(), QStringLiteral("Please provide a reason / note"));
  EXPECT_EQ(env.backend.count("POST", kDrawer + "/event"), 0);

  // The order matters: the category is chosen while the type still shows the list, then the type
  // changes to a top-up and hides it. The hidden choice is kept, and "Rent" goes out with the
  // top-up in the body below.
  sheet->typeList()->setCurrentIndex(AddEventBottomSheet::types().indexOf(QStringLiteral("misc")));
  sheet->categoryList()->setCurrentText(QStringLiteral("Rent"));
  sheet->typeList()->setCurrentIndex(AddEventBottomSheet::types().indexOf(QStringLiteral("float_topup")));
  EXPECT_FALSE(sheet->categoryBlock()->isVisibleTo(sheet));
  type(sheet->reasonField(), QStringLiteral("Change float"));
  click(sheet->saveButton());
  ASSERT_TRUE(testui::waitUntil([&] { return window.host->count() == 0; }, 8000));
  EXPECT_EQ(toast(), QStringLiteral("Float top-up recorded successfully"));
  const QJsonObject body = env.backend.requestsTo("POST", kDrawer + "/event").back().json().toObject();
  EXPECT_EQ(body.value("type"), QJsonValue("float_topup"));
  EXPECT_EQ(body.value("category"), QJsonValue("Rent"));
  EXPECT_EQ(body.value("amount"), QJsonValue(250));
  EXPECT_EQ(body.value("reason"), QJsonValue("Change float"));

  // The close button records nothing.
  click(card->addButton());
  sheet = window.waitFor<AddEventBottomSheet>();
  ASSERT_NE(sheet, nullptr);
  // The toast of the saved top-up may still be on screen. It is remembered so that the last check
  // can accept the old one or none, but not a new one.
  const QString before = toast();
  click(sheet->closeButton());
  ASSERT_TRUE(testui::waitUntil([&] { return window.host->count() == 0; }));
  EXPECT_EQ(env.backend.count("POST", kDrawer + "/event"), 1);
  EXPECT_TRUE(toast().isEmpty() || toast() == before);
}

// An open shift whose figures give the till cash used in several tests: 5000 + 1200 + 300 - 2000 -
// 150 = 4350. A null userId leaves the key out, which is not the same as an unknown user.
QJsonObject openShiftJson(const char* id, int number, const char* userId, double opening = 5000) {
  QJsonObject s{{"id", id},
                {"shiftNumber", number},
                {"status", "OPEN"},
                {"cashierName", "Kamal"},
                {"openingBalance", opening},
                {"cashSalesTotal", 1200},
                {"floatTopupTotal", 300},
                {"safeDropTotal", 2000},
                {"cashExpenseTotal", 150},
                {"openedAt", "2025-05-07T03:00:00.000Z"},
                {"logicalDate", "2025-05-07"}};
  if (userId) s.insert("userId", userId);
  return s;
}

TEST_F(DrawerActionsTest, WithoutRunningTotalsTheBannerAddsTheShiftAndPettyCashStopsAtIt) {
  // The answer says there is no active shift and carries no running totals, so the banner has to
  // find the user's shift in the day's list and add up the cash itself.
  serve({openShiftJson("S9", 3, "u1")}, QJsonObject{{"hasActiveShift", false}});
  ActiveShiftBanner* b = banner();
  ASSERT_TRUE(b->activeCard()->isVisibleTo(b));
  EXPECT_EQ(b->activeHeading()->text(), QStringLiteral("Your Shift is Active (#3)"));
  EXPECT_EQ(b->runningCashLabel()->text(), QStringLiteral("Rs. 4,350.00"));
  EXPECT_EQ(b->startedLine()->text(), QStringLiteral("Started at 8:30 AM • Float: Rs. 5,000.00"));
  EXPECT_EQ(b->dayBadge()->text(), QStringLiteral("DAY: 2025-05-07"));
  window.shot(QStringLiteral("shift_banner_active_light_wide"));

  env.backend.onJson("POST", "/api/v1/drawer-shifts/:id/expenses", 200, QJsonObject{{"data", QJsonObject{}}});
  click(b->pettyCashButton());
  auto* sheet = window.waitFor<PettyCashDialogState>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(testui::waitUntil([&] { return window.root->focusWidget() == sheet->amountField(); }, 1000));
  EXPECT_EQ(sheet->availableLabel()->text(), QStringLiteral("Rs. 4,350.00"));
  EXPECT_EQ(sheet->subtitleLabel()->text(), QStringLiteral("Shift #3 In-Till Direct Expense"));
  // Exactly the available cash is allowed and leaves zero. One cent more, below, brings the
  // warning and disables the button.
  type(sheet->amountField(), QStringLiteral("4350"));
  EXPECT_EQ(sheet->remainingLabel()->text(), QStringLiteral("Rs. 0.00"));
  EXPECT_FALSE(sheet->warningLabel()->isVisibleTo(sheet));
  EXPECT_TRUE(sheet->recordButton()->isEnabled());
  type(sheet->amountField(), QStringLiteral("4350.01"));
  EXPECT_TRUE(sheet->warningLabel()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->warningLabel()->text(),
            QStringLiteral("⚠ Insufficient till cash. Maximum payout allowed is Rs. 4,350.00."));
  EXPECT_FALSE(sheet->recordButton()->isEnabled());
  // The remaining cash stops at zero: 4350 - 4350.01 would be -0.01, but no negative till is
  // shown.
  EXPECT_EQ(sheet->remainingLabel()->text(), QStringLiteral("Rs. 0.00"));
  window.shot(QStringLiteral("petty_cash_over_light_wide"));

  // Validations show under their fields and send nothing.
  type(sheet->amountField(), QStringLiteral("0"));
  click(sheet->recordButton());
  EXPECT_EQ(sheet->amountError()->text(), QStringLiteral("Amount must be greater than 0"));
  EXPECT_EQ(sheet->reasonError()->text(), QStringLiteral("Please enter the expense reason"));
  // An empty field and a zero are different mistakes with different messages, so both are tried.
  sheet->amountField()->clear();
  click(sheet->recordButton());
  EXPECT_EQ(sheet->amountError()->text(), QStringLiteral("Please enter payout amount"));
  EXPECT_EQ(env.backend.count("POST", "/api/v1/drawer-shifts/S9/expenses"), 0);

  type(sheet->amountField(), QStringLiteral("150"));
  // A recipient of spaces is treated as not given. The body is compared as a whole, so a blank
  // recipient sent along would fail, and "OTHER" is the category when none is picked.
  type(sheet->recipientField(), QStringLiteral("   "));
  type(sheet->reasonField(), QStringLiteral("Tea"));
  click(sheet->recordButton());
  ASSERT_TRUE(testui::waitUntil([&] { return window.host->count() == 0; }, 8000));
  EXPECT_EQ(toast(), QStringLiteral("Petty cash expense recorded and till cash updated"));
  EXPECT_EQ(env.backend.requestsTo("POST", "/api/v1/drawer-shifts/S9/expenses").back().json().toObject(),
            QJsonDocument::fromJson(R"({"amount":150,"category":"OTHER","reason":"Tea"})").object());
}

TEST_F(DrawerActionsTest, APayoutOfTheWholeTillIsAllowedToTheCent) {
  // 100.10 + 200.20 is 300.2999... in doubles.
  QJsonObject shift = openShiftJson("S5", 1, "u1", 100.10);
  // The other totals are set to zero so that the till holds just this one sum, the one that
  // doubles cannot represent exactly.
  shift.insert("cashSalesTotal", 200.20);
  shift.insert("floatTopupTotal", 0);
  shift.insert("safeDropTotal", 0);
  shift.insert("cashExpenseTotal", 0);
  serve({shift}, QJsonObject{{"hasActiveShift", false}});
  ActiveShiftBanner* b = banner(true, {500, 900});
  EXPECT_EQ(b->runningCashLabel()->text(), QStringLiteral("Rs. 300.30"));
  click(b->pettyCashButton());
  auto* sheet = window.waitFor<PettyCashDialogState>();
  ASSERT_NE(sheet, nullptr);
  type(sheet->amountField(), QStringLiteral("300.30"));
  // A plain comparison of doubles would find 300.30 larger than 300.2999... and block a payout the
  // label itself offers. The check has to work to the cent.
  EXPECT_FALSE(sheet->isOverAvailableCash());
  EXPECT_TRUE(sheet->recordButton()->isEnabled());
  window.shot(QStringLiteral("petty_cash_exact_dark_narrow"));
}

// One row of the banner's table: the day's shifts, the answer about the current shift, the face
// expected and a text that must be on it.
struct ShownCase {
  const char* name;
  QJsonArray shifts;
  QJsonObject current;
  const char* face;  // active, other, idle
  const char* text;
};

// The signed-in user is u1. A shift of that user wins over others in the list; without one,
// another cashier's shift is shown, and the name given in the answer comes before the first one in
// the list.
TEST_F(DrawerActionsTest, TheBannerShowsTheUsersShiftAndNeverWorksAnotherCashiers) {
  const QJsonObject none{{"hasActiveShift", false}};
  const QJsonObject named{{"hasActiveShift", false},
                          {"otherActiveShift", QJsonObject{{"shiftNumber", 8}, {"userName", "Sunil"}}}};
  // The status is compared exactly, so "open" in small letters is not an open shift and the banner
  // stays idle, even though the shift is the user's.
  QJsonObject lowercase = openShiftJson("S4", 4, "u1");
  lowercase.insert("status", "open");
  const ShownCase cases[] = {
      {"two open, one the user's",
       {openShiftJson("S1", 1, "u7"), openShiftJson("S2", 2, "u1")},
       none,
       "active",
       "Your Shift is Active (#2)"},
      {"two open, neither",
       {openShiftJson("S1", 1, "u7"), openShiftJson("S2", 2, "u8")},
       none,
       "other",
       "Shift #1 in progress by Kamal"},
      {"the answer names another",
       {openShiftJson("S1", 1, "u7"), openShiftJson("S2", 2, "u8")},
       named,
       "other",
       "Shift #8 in progress by Sunil"},
      {"lone shift of another cashier", {openShiftJson("S1", 1, "u7")}, none, "other", "Shift #1 in progress by Kamal"},
      {"lone shift without a user", {openShiftJson("S1", 1, nullptr)}, none, "active", "Your Shift is Active (#1)"},
      {"lower-case status", {lowercase}, none, "idle", "Count drawer cash and start your shift to begin cashier duty."},
      {"the answer's own shift",
       {},
       QJsonObject{{"hasActiveShift", true}, {"shift", openShiftJson("S6", 6, "u1")}},
       "active",
       "Your Shift is Active (#6)"},
  };
  for (const ShownCase& c : cases) {
    serve(c.shifts, c.current);
    ActiveShiftBanner* b = banner();
    const QString face = QString::fromLatin1(c.face);
    // The three checks together require exactly one face to be visible, so two cards on show at
    // once would fail.
    EXPECT_EQ(b->activeCard()->isVisibleTo(b), face == QLatin1String("active")) << c.name;
    EXPECT_EQ(b->otherCard()->isVisibleTo(b), face == QLatin1String("other")) << c.name;
    EXPECT_EQ(b->idleCard()->isVisibleTo(b), face == QLatin1String("idle")) << c.name;
    const QString text = QString::fromUtf8(c.text);
    EXPECT_TRUE(showsText(b, text)) << c.name;
    if (face == QLatin1String("other")) {
      // Another cashier's shift is for reading: its card must have no button at all, not just
      // disabled ones.
      EXPECT_EQ(b->otherCard()->findChildren<QPushButton*>().size(), 0) << c.name;
      window.shot(QStringLiteral("shift_banner_other_light_wide"));
    }
    window.close();
  }
}

TEST_F(DrawerActionsTest, AnOverdueDayStandsAboveTheCardAndForceCloseAsksFirst) {
  // No shift is open, but the business day of the day before still is. The alert and the idle card
  // must therefore appear together, as the one does not replace the other.
  QJsonObject current{
      {"hasActiveShift", false},
      {"lastClosedShift", QJsonObject{{"shiftNumber", 2}, {"closedBy", "Kamal"}}},
      {"suggestedOpeningBalance", 4000},
      {"activeBusinessDay",
       QJsonObject{{"_id", "BD1"}, {"logicalDate", "2025-05-06"}, {"isOverdue", true}, {"durationHours", 26.5}}}};
  serve({}, current);
  ActiveShiftBanner* b = banner();
  ASSERT_TRUE(b->overdueAlert()->isVisibleTo(b));
  EXPECT_EQ(b->alertTitle()->text(), QStringLiteral("Forgotten EOD Alert: Day 2025-05-06 Open for 26.5h"));
  EXPECT_TRUE(b->idleCard()->isVisibleTo(b));
  // The line joins two separate fields, the name from the last closed shift and the suggested
  // opening balance of 4000.
  EXPECT_EQ(b->idleLine()->text(), QStringLiteral("Handover available from Kamal (Rs. 4,000.00)"));
  window.shot(QStringLiteral("shift_banner_overdue_light_wide"));
  window.close();

  // value() returns a copy in Qt's JSON classes, so the changed day has to be inserted into the
  // answer again to take effect.
  QJsonObject day = current.value("activeBusinessDay").toObject();
  day.insert("durationHours", 26);
  current.insert("activeBusinessDay", day);
  serve({}, current);
  b = banner(true, {500, 900});
  // A whole number of hours arrives as 26 and keeps one decimal in the title, in line with the
  // 26.5 above.
  EXPECT_EQ(b->alertTitle()->text(), QStringLiteral("Forgotten EOD Alert: Day 2025-05-06 Open for 26.0h"));
  window.shot(QStringLiteral("shift_banner_overdue_dark_narrow"));

  env.backend.onJson("POST", kDrawer + "/business-day/force-close", 200, QJsonObject{{"data", QJsonObject{}}});
  click(b->forceCloseButton());
  auto* confirm = window.waitFor<DrawerConfirmDialog>();
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(showsText(confirm, QStringLiteral("Are you sure you want to force-close Business Day 2025-05-06?")));
  click(confirm->cancelButton());
  // A fixed pause, as in the reversal test, before checking that the cancelled question sent
  // nothing.
  DialogWindow::settle(250);
  EXPECT_EQ(env.backend.count("POST", kDrawer + "/business-day/force-close"), 0);
  click(b->forceCloseButton());
  confirm = window.waitFor<DrawerConfirmDialog>();
  ASSERT_NE(confirm, nullptr);
  click(confirm->actionButton());
  ASSERT_TRUE(
      testui::waitUntil([&] { return env.backend.count("POST", kDrawer + "/business-day/force-close") == 1; }, 8000));
  // The request must name the branch the banner was built with, L1, as the overdue day belongs to
  // that branch.
  EXPECT_EQ(env.backend.requestsTo("POST", kDrawer + "/business-day/force-close")
                .back()
                .json()
                .toObject()
                .value("locationId"),
            QJsonValue("L1"));
}

TEST_F(DrawerActionsTest, EndShiftOpensTheCloseThatCanBeLeft) {
  // This time the answer has running totals, and the expected cash of 4350 is taken from them. It
  // equals the sum of the shift's own figures, so both sources lead to the same label.
  serve({}, QJsonObject{{"hasActiveShift", true},
                        {"shift", openShiftJson("S6", 6, "u1")},
                        {"runningTotals", QJsonObject{{"cardSales", 0}, {"bankSales", 0}, {"expectedCash", 4350}}}});
  ActiveShiftBanner* b = banner();
  EXPECT_EQ(b->runningCashLabel()->text(), QStringLiteral("Rs. 4,350.00"));
  click(b->endShiftButton());
  auto* close = window.waitFor<ShiftCloseDialogState>();
  ASSERT_NE(close, nullptr);
  ASSERT_NE(close->closeButton(), nullptr);
  // The counted cash starts out as the expected amount, with two decimals and no currency or
  // thousands separator, since it is an input field.
  EXPECT_EQ(close->cashField()->text(), QStringLiteral("4350.00"));
  click(close->closeButton());
  // Leaving by the close button empties the overlay host, and nothing has to be counted or sent
  // for that.
  ASSERT_TRUE(testui::waitUntil([&] { return window.host->count() == 0; }));
}

}  // namespace
