// The two handover pages as the running app shows them (the real shell route and
// holders) against a scripted back end: the counted cash split, the variance
// line, the checks before sending, the exact initiate body and the
// acknowledgement that starts the incoming cashier's shift.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/handover_provider.h"
#include "features/cash_drawer/presentation/screens/handover_acknowledge_screen.h"
#include "features/cash_drawer/presentation/screens/handover_screen.h"
#include "features/pos/data/local/pos_hive_service.h"

#include "core/services/time_sync_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/custom_dropdown_field.h"
#include "core/widgets/custom_text_field.h"
#include "support/notice_recorder.h"
#include "support/shell_screen_test.h"
#include "support/task_result.h"
#include "support/test_backend.h"
#include "support/test_scope.h"
#include "support/walk_steps.h"
#include "support/widget_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Route patterns for scripting the back end, with :id standing for any shift or handover. Recorded
// requests carry the real id, as in S1 or H1, which is why posts() compares the end of the path.
const std::string kInitiate = "/api/v1/drawer-shifts/:id/handover/initiate";
const std::string kAcknowledge = "/api/v1/drawer-shifts/:id/handover/acknowledge";

// The POST requests whose path ends in the suffix.
std::vector<RecordedRequest> posts(const TestBackend& backend, const std::string& suffix) {
  std::vector<RecordedRequest> out;
  for (const RecordedRequest& r : backend.requests()) {
    // The length is checked first because the subtraction is unsigned: for a path shorter than the
    // suffix it would wrap round to a huge start position and compare() would throw.
    if (r.method == "POST" && r.path.size() >= suffix.size() &&
        r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
      out.push_back(r);
    }
  }
  return out;
}
const std::string kPending = "/api/v1/drawer-shifts/pending-handover";

// The signed-in user has the id E1, the same as the first entry of employees(), so the cashier
// handing over is also on the staff list.
AuthState owner() {
  UserModel user = testscope::demoUser();
  user.id = QStringLiteral("E1");
  user.email.clear();
  user.businessId.reset();
  return testscope::signedIn(user);
}

// Shift #2 with an expected cash of 100.00 (120 opening + 30 sales − 50 dropped).
QJsonObject openShift() {
  // Card sales are part of the shift but not of the cash in the drawer. With 900 of them, a sum
  // that counted them by mistake would give 1000 instead of 100.
  return QJsonObject{{"hasActiveShift", true},
                     {"shift", QJsonObject{{"id", "S1"},
                                           {"shiftNumber", 2},
                                           {"status", "OPEN"},
                                           {"openingBalance", 120},
                                           {"cashSalesTotal", 30},
                                           {"cardSalesTotal", 900},
                                           {"safeDropTotal", 50}}}};
}

// Two people, which is the number of picker entries opened() waits for. The tests choose the
// second one, E2, as the incoming cashier.
QJsonArray employees() {
  return QJsonArray{QJsonObject{{"_id", "E1"}, {"fullName", "Demo Owner"}, {"email", "demo@kavori.app"}},
                    QJsonObject{{"_id", "E2"}, {"fullName", "Kasun Silva"}, {"email", "cashier@kavori.app"}}};
}

// Fixture for both pages. The constructor scripts a normal day, a test replaces single answers
// where it needs another one, and start() then opens the app and goes to the page.
class HandoverScreensTest : public testscope::ShellScreenTest {
 protected:
  HandoverScreensTest() {
    // Default answers, in place before a page is opened. Scripting the same method and path again
    // in a test takes the place of the answer given here.
    backend.onJson("GET", "/api/v1/dashboard/drawer/shift/current", 200, QJsonObject{{"data", openShift()}});
    backend.onJson("GET", "/api/v1/dashboard/drawer/today", 200,
                   QJsonObject{{"data", QJsonObject{{"drawerDate", "2025-05-07"}}}});
    backend.onJson("GET", "/api/v1/employees", 200, QJsonObject{{"data", QJsonObject{{"employees", employees()}}}});
    session = owner();
    multiBranch = false;
    followBranches = false;
    // The drawer page beneath has loaded the current shift.
    afterTheme = [](ProviderContainer& c) {
      // Waits for the fetch to end, because the handover page takes the shift number and the
      // expected cash from the shift already loaded.
      tasktest::awaitTask(c.read(drawerProvider).fetchCurrentShift(), "the current shift");
    };
  }

  // May be called more than once in a test. The page is then a new one, so after a second call the
  // tests ask handover() or acknowledge() again and don't use a pointer kept from before.
  void start(const QString& location, int width = 1440, int height = 900, bool dark = false) {
    extraOverrides = {posHiveProvider.overrideWithValue(testscope::posStore(QStringLiteral("handover-pos")))};
    // Opened over another page of the drawer, as a typed address in the app does.
    open(QStringLiteral("/cash-drawer/history"), QSize(width, height), dark);
    push(location);
  }
  // Null while the page is not showing. The tests use this in both directions: to wait for the
  // page to appear and to see that it has closed.
  HandoverScreen* handover() const { return page<HandoverScreen>(); }
  HandoverAcknowledgeScreen* acknowledge() const { return page<HandoverAcknowledgeScreen>(); }
  QString toast() const { return testui::toastText(); }
  static void type(CustomTextField* field, const QString& text) { testui::retype(field, text); }
  // The incoming cashier chosen by keyboard: the picker's n-th entry.
  void chooseCashier(int entry) {
    // Nothing is selected at first, so the first Down key reaches entry 0 and entry n takes n + 1
    // presses: chooseCashier(1) presses twice and lands on Kasun Silva. A picker that already had
    // a selection would end up further down.
    QComboBox* combo = handover()->cashierPicker()->comboBox();
    combo->setFocus();
    for (int i = 0; i <= entry; ++i) QTest::keyClick(combo, Qt::Key_Down);
  }
  // The page is ready once the staff list has arrived, seen by its two entries. The page and its
  // picker are tested for null first, as either may not exist yet. It can't be used when loading
  // the employees fails.
  bool opened() {
    return testui::waitUntil([&] {
      return handover() && handover()->cashierPicker() && handover()->cashierPicker()->comboBox()->count() == 2;
    });
  }
};

TEST_F(HandoverScreensTest, CountedCashSplitsIntoDropAndFloatAndShowsTheVariance) {
  start(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(opened());
  HandoverScreen* s = handover();
  EXPECT_EQ(s->shiftTitle()->text(), "Shift #2");
  EXPECT_EQ(s->expectedLabel()->text(), "Rs. 100.00");
  // Before anything is counted there is nothing to compare, so no variance is claimed, not even a
  // shortage of the whole 100.00.
  EXPECT_FALSE(s->varianceLine()->isVisibleTo(s));
  EXPECT_EQ(s->cashierPicker()->comboBox()->itemText(1), "Kasun Silva (cashier@kavori.app)");

  // Up to 5000 stays in the drawer as the float and the rest goes to the safe: 12500 gives 5000
  // and 7500. A count of 3000 is below that limit, so all of it stays and the drop is 0.
  type(s->countedField(), QStringLiteral("12500"));
  EXPECT_EQ(s->floatField()->text(), "5000.00");
  EXPECT_EQ(s->dropField()->text(), "7500.00");
  type(s->countedField(), QStringLiteral("3000"));
  EXPECT_EQ(s->floatField()->text(), "3000.00");
  EXPECT_EQ(s->dropField()->text(), "0.00");

  // Compared with the expected 100.00: 100.004 is off by less than half a cent and counts as
  // balanced, 100.50 is 0.50 over, and 99 is 1.00 short.
  const struct {
    const char* counted;
    const char* line;
  } lines[] = {{"100.004", "Balanced — Exact match with drawer expectation"},
               {"100.50", "OVER by Rs. 0.50"},
               {"99", "SHORT by Rs. 1.00"}};
  for (const auto& l : lines) {
    type(s->countedField(), QString::fromLatin1(l.counted));
    EXPECT_TRUE(s->varianceLine()->isVisibleTo(s));
    EXPECT_EQ(s->varianceLabel()->text(), QString::fromUtf8(l.line)) << l.counted;
  }
  shot(QStringLiteral("handover_short"));

  // Clearing the count keeps the split and hides the line.
  type(s->countedField(), QString());
  EXPECT_FALSE(s->varianceLine()->isVisibleTo(s));
  // 99.00 is left from the last count typed in the loop above; an empty count does not trigger a
  // new split.
  EXPECT_EQ(s->floatField()->text(), "99.00");
  // Each keystroke in the drop rewrites the float while it fits in the count;
  // the last one, past the count, leaves it as it was ("1300" gave 11200).
  type(s->countedField(), QStringLiteral("12500"));
  type(s->dropField(), QStringLiteral("13000"));
  EXPECT_EQ(s->floatField()->text(), "11200.00");
  // The split works the other way too: typing the float rewrites the drop, 12500 - 2500 = 10000.
  type(s->floatField(), QStringLiteral("2500"));
  EXPECT_EQ(s->dropField()->text(), "10000.00");
}

TEST_F(HandoverScreensTest, NothingIsSentUntilTheFormAddsUp) {
  start(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(opened());
  HandoverScreen* s = handover();
  // Submitting the untouched form shows both messages at once, so the checks don't stop at the
  // first field that fails.
  QTest::mouseClick(s->submitButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(s->countedField()->errorText(), QStringLiteral("Counted cash is required"));
  EXPECT_EQ(s->cashierPicker()->errorText(), QStringLiteral("Please select incoming cashier"));

  // Drop plus float short of the count by one cent: refused under the float.
  type(s->countedField(), QStringLiteral("12500"));
  type(s->dropField(), QStringLiteral("7500"));
  // Set directly on the line edit and not typed: typing here would rewrite the drop and bring the
  // two back into balance. This way 7500 + 4999.99 = 12499.99 stays one cent below the count.
  s->floatField()->lineEdit()->setText(QStringLiteral("4999.99"));
  chooseCashier(1);
  QTest::mouseClick(s->submitButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(s->floatField()->errorText(), QStringLiteral("Drop and float must add up to the counted cash"));
  // The earlier message has to go once the field is filled, and the refused form must not have
  // sent a request.
  EXPECT_FALSE(s->countedField()->errorText().has_value());
  EXPECT_TRUE(posts(backend, "/handover/initiate").empty());
  shot(QStringLiteral("handover_unbalanced"));

  // A refusal keeps the entries and says why.
  backend.onJson("POST", kInitiate, 400, QJsonObject{{"success", false}, {"message", "Shift is not open"}});
  // Typed this time, so the drop follows: 12500 - 5000 = 7500. The form now adds up and the
  // request is really sent, which leaves the refusal to the back end.
  type(s->floatField(), QStringLiteral("5000"));
  QTest::mouseClick(s->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Shift is not open"); }));
  // The same page object as before, so the page was neither closed nor built again, and the count
  // is still there to send once more.
  EXPECT_EQ(handover(), s);
  EXPECT_EQ(s->countedField()->text(), "12500");
}

TEST_F(HandoverScreensTest, SuspendsTheShiftWithTheExactBodyAndClosesThePage) {
  start(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(opened());
  HandoverScreen* s = handover();
  // A later answer to this route decides the outcome, so it is scripted before the button is
  // pressed.
  backend.onJson("POST", kInitiate, 200,
                 QJsonObject{{"data", QJsonObject{{"handoverId", "H1"}, {"outgoingShiftStatus", "SUSPENDED"}}}});
  // Only the count is typed; the drop of 7500 and the float of 5000 in the body below come from
  // the automatic split.
  type(s->countedField(), QStringLiteral("12500"));
  chooseCashier(1);
  EXPECT_EQ(s->incomingUserId(), QStringLiteral("E2"));
  shot(QStringLiteral("handover_filled"));
  // The day may have been fetched already while the page was opening, so the number of requests is
  // noted now and a later one is recognised by the increase.
  const size_t reloads = backend.requestsTo("GET", "/api/v1/dashboard/drawer/today").size();
  QTest::mouseClick(s->submitButton(), Qt::LeftButton);
  // The page closes itself on success, so the pointer taken at the start must not be used from
  // here on.
  ASSERT_TRUE(testui::waitUntil([&] { return handover() == nullptr; }));
  const auto sent = posts(backend, "/handover/initiate");
  ASSERT_EQ(sent.size(), 1u);
  // The id in the path is that of the open shift served by the back end, S1.
  EXPECT_EQ(sent[0].path, "/api/v1/drawer-shifts/S1/handover/initiate");
  // Compared as text, which also fixes the order of the keys and the form of the numbers: 12500
  // and not 12500.00. The empty breakdown and the empty notes are sent and not left out.
  EXPECT_EQ(sent[0].body, R"({"actualCashCounted":12500,"cashDropToSafe":7500,"floatRetainedInDrawer":5000,)"
                          R"("denominationBreakdown":{},"incomingUserId":"E2","handoverNotes":""})");
  EXPECT_EQ(toast(), QStringLiteral("Shift #2 suspended. Handover initiated with float Rs. 5000.00."));
  EXPECT_TRUE(
      testui::waitUntil([&] { return backend.requestsTo("GET", "/api/v1/dashboard/drawer/today").size() > reloads; }));
  // The drawer's day follows the clock in Sri Lanka. The date of the machine running the test
  // could be a day off around midnight or in another time zone.
  const QString today = TimeSyncService::instance().nowSriLanka().date().toString(Qt::ISODate);
  EXPECT_EQ(backend.requestsTo("GET", "/api/v1/dashboard/drawer/today").back().param("date"), today);
}

TEST_F(HandoverScreensTest, WithoutAShiftOrEmployeesTheHandoverStops) {
  // Replaces the fixture's open shift, and has to come before start(), which fetches the current
  // shift while opening.
  backend.onJson("GET", "/api/v1/dashboard/drawer/shift/current", 200,
                 QJsonObject{{"data", QJsonObject{{"hasActiveShift", false}}}});
  start(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(opened());
  HandoverScreen* s = handover();
  // With no shift loaded the page falls back to number 1 and an expected cash of zero, and still
  // lets the form be filled in.
  EXPECT_EQ(s->shiftTitle()->text(), "Shift #1");
  EXPECT_EQ(s->expectedLabel()->text(), "Rs. 0.00");
  type(s->countedField(), QStringLiteral("100"));
  chooseCashier(1);
  QTest::mouseClick(s->submitButton(), Qt::LeftButton);
  // The form itself is complete here, so it is the missing shift that stops the handover, before a
  // request is made.
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("No active shift found to handover."); }));
  EXPECT_TRUE(posts(backend, "/handover/initiate").empty());

  backend.onJson("GET", "/api/v1/employees", 500, QJsonObject{{"message", "Staff service down"}});
  // The toast of the first half is cleared, so that the wait further down can't be met by an old
  // message.
  AppToast::dismiss();
  start(QStringLiteral("/cash-drawer/handover"));
  ASSERT_TRUE(testui::waitUntil([&] {
    return handover() && testui::shownText(handover(), QStringLiteral("Error loading employees: Staff service down"));
  }));
  // The count is filled in so that only the cashier is missing. Without a staff list there is no
  // picker to put an error under, and the page says it in a toast instead.
  type(handover()->countedField(), QStringLiteral("100"));
  QTest::mouseClick(handover()->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return toast() == QStringLiteral("Please select the incoming cashier."); }));
  shot(QStringLiteral("handover_employees_failed"));
}

TEST_F(HandoverScreensTest, AcknowledgeShowsTheHandoverAndStartsTheShift) {
  // Pending until acknowledged: the drawer page reached afterwards asks again.
  auto acknowledged = std::make_shared<std::atomic<bool>>(false);
  const QJsonObject pending{{"data", QJsonObject{{"_id", "H1"},
                                                 {"outgoingShiftId", QJsonObject{{"_id", "S1"}, {"shiftNumber", 2}}},
                                                 {"outgoingUserId", QJsonObject{{"fullName", "Demo Owner"}}},
                                                 {"floatRetainedInDrawer", 5000},
                                                 {"actualCashCounted", 12500},
                                                 {"cashDropToSafe", 7500},
                                                 {"handoverNotes", "Coins bag in the safe"}}}};
  // Answers from the flag at the time of each request: the handover before it is acknowledged, and
  // null data after that.
  backend.on("GET", kPending, [acknowledged, pending](const RecordedRequest&) {
    return acknowledged->load() ? ScriptedResponse::json(200, QJsonObject{{"data", QJsonValue::Null}})
                                : ScriptedResponse::json(200, pending);
  });
  backend.on("POST", kAcknowledge, [acknowledged](const RecordedRequest&) {
    acknowledged->store(true);
    return ScriptedResponse::data(QJsonObject{{"newShiftId", "S3"}, {"shiftNumber", 3}});
  });
  start(QStringLiteral("/cash-drawer/handover/acknowledge"));
  // The route shows one of several inner pages; waiting for the pending one makes sure that the
  // handover has arrived and that the card has its texts.
  ASSERT_TRUE(testui::waitUntil(
      [&] { return acknowledge() && acknowledge()->pages()->currentWidget() == acknowledge()->pendingPage(); }));
  // In order: title, outgoing cashier, float kept, drop to the safe, cash counted, notes. The
  // amounts satisfy 5,000 + 7,500 = 12,500.
  EXPECT_EQ(acknowledge()->cardTexts(), (QStringList{"Shift #2 Handover", "Handed over by Demo Owner", "Rs. 5,000.00",
                                                     "Rs. 7,500.00", "Rs. 12,500.00", "Coins bag in the safe"}));
  shot(QStringLiteral("handover_acknowledge_pending"));
  QTest::mouseClick(acknowledge()->acknowledgeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/cash-drawer"); }));
  // The number 3 comes from the answer to the acknowledgement; the shift handed over was number 2.
  EXPECT_EQ(toast(), QStringLiteral("Shift #3 started successfully!"));
  const auto sent = posts(backend, "/handover/acknowledge");
  ASSERT_EQ(sent.size(), 1u);
  // This path takes the id of the handover, H1, and not that of the outgoing shift, S1, which the
  // initiate request uses.
  EXPECT_EQ(sent[0].path, "/api/v1/drawer-shifts/H1/handover/acknowledge");
  EXPECT_EQ(sent[0].body, R"({"notes":""})");
  // The provider must let go of the handover as well, or it would still be offered after the new
  // shift has begun.
  EXPECT_FALSE(container->read(handoverProvider).state().pendingHandover.has_value());
}

TEST_F(HandoverScreensTest, AcknowledgeWithoutNotesOrWithoutAHandover) {
  // A record with no shift, no user, no count and no notes. The card then falls back to Shift #1,
  // to Cashier and to 0.00 for the missing amounts, and it has five texts instead of six as the
  // notes line is left out.
  backend.onJson("GET", kPending, 200,
                 QJsonObject{{"data", QJsonObject{{"_id", "H1"}, {"floatRetainedInDrawer", 2000}}}});
  start(QStringLiteral("/cash-drawer/handover/acknowledge"), 500, 900);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return acknowledge() && acknowledge()->pages()->currentWidget() == acknowledge()->pendingPage(); }));
  EXPECT_EQ(acknowledge()->cardTexts(),
            (QStringList{"Shift #1 Handover", "Handed over by Cashier", "Rs. 2,000.00", "Rs. 0.00", "Rs. 0.00"}));
  // A refusal keeps the handover for another try.
  backend.onJson("POST", kAcknowledge, 400, QJsonObject{{"success", false}});
  // The refusal carries no message of its own, so the test only asks that something is said and
  // leaves the wording open.
  QTest::mouseClick(acknowledge()->acknowledgeButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return !toast().isEmpty(); }));
  EXPECT_EQ(acknowledge()->pages()->currentWidget(), acknowledge()->pendingPage());
  // Had the provider dropped the handover on a failure, the cashier could not acknowledge it again
  // without loading it anew.
  EXPECT_TRUE(container->read(handoverProvider).state().pendingHandover.has_value());

  AppToast::dismiss();
  // A null in data means that no handover is waiting. That is a normal answer with its own page,
  // not an error.
  backend.onJson("GET", kPending, 200, QJsonObject{{"data", QJsonValue()}});
  start(QStringLiteral("/cash-drawer/handover/acknowledge"));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return acknowledge() && acknowledge()->pages()->currentWidget() == acknowledge()->emptyPage(); }));
  EXPECT_NE(testui::shownText(acknowledge(), QStringLiteral("No Pending Handover")), nullptr);
  shot(QStringLiteral("handover_acknowledge_none"));
  // The empty page still offers a way on, to the cash drawer itself.
  QTest::mouseClick(acknowledge()->cashDrawerButton(), Qt::LeftButton);
  EXPECT_TRUE(testui::waitUntil([&] { return router->location() == QStringLiteral("/cash-drawer"); }));
}

// Both pages in both themes, wide and narrow.
TEST_F(HandoverScreensTest, Screenshots) {
  backend.onJson("GET", kPending, 200,
                 QJsonObject{{"data", QJsonObject{{"_id", "H1"},
                                                  {"outgoingShiftId", QJsonObject{{"_id", "S1"}, {"shiftNumber", 2}}},
                                                  {"outgoingUserId", QJsonObject{{"fullName", "Demo Owner"}}},
                                                  {"floatRetainedInDrawer", 5000},
                                                  {"actualCashCounted", 12500},
                                                  {"cashDropToSafe", 7500},
                                                  {"handoverNotes", "Lunch break shift change"}}}});
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1440, 900), QSize(500, 900)}) {
      // The limit of 600 lies between the two widths used, 1440 and 500, so the four names differ,
      // from light_wide to dark_narrow.
      const QString tag = QString(dark ? "dark_" : "light_") + (size.width() > 600 ? "wide" : "narrow");
      start(QStringLiteral("/cash-drawer/handover"), size.width(), size.height(), dark);
      ASSERT_TRUE(opened());
      // 12480 splits into a float of 5000 and a drop of 7480 and is far over the expected 100.00,
      // so the picture has the variance line in it as well.
      type(handover()->countedField(), QStringLiteral("12480"));
      chooseCashier(1);
      shot(QStringLiteral("handover_page_") + tag);
      // Opens the second page afresh in the same size and theme. Nothing was submitted on the
      // first one, so the scripted handover is still pending.
      start(QStringLiteral("/cash-drawer/handover/acknowledge"), size.width(), size.height(), dark);
      ASSERT_TRUE(testui::waitUntil(
          [&] { return acknowledge() && acknowledge()->pages()->currentWidget() == acknowledge()->pendingPage(); }));
      shot(QStringLiteral("handover_acknowledge_") + tag);
    }
  }
}

}  // namespace
