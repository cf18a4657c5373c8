/*
 * Checks the gate that lets a sale go on only with an open shift: it decides whether to ask the
 * back end, whether to offer the start dialog, and what to answer. A table covers the plain
 * decisions, and two further tests cover an answer overtaken by a newer request and a scope closed
 * during the request. The start dialog is answered by a helper watching the overlay host, which
 * must exist before the gate runs. The scripted answers run off the test's thread, so whatever
 * they share with a test is locked, atomic or a future.
 */
#include "features/cash_drawer/presentation/providers/shift_gate.h"

#include "features/business/presentation/providers/business_provider.h"

#include "core/widgets/overlay_host.h"
#include "drawer_test_support.h"
#include "shift_dialog_answers.h"
#include "support/task_result.h"

#include <QJsonArray>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

using drawer_test::ShiftDialogAnswers;

const std::string kShiftGateCurrent = "/api/v1/dashboard/drawer/shift/current";

// The module flag decides whether the gate applies at all. The currency LKR is what the start
// dialog is later expected to show as "Rs.".
BusinessModel business(bool drawerModule) {
  BusinessModel b;
  b.id = QStringLiteral("b1");
  b.currency = QStringLiteral("LKR");
  b.modules = QJsonObject{{"module_cash_drawer", drawerModule}};
  return b;
}

// Each row gets a fresh environment. The order inside a row matters: make the known state, note
// the request count, switch the back end's answer, then run the gate.
TEST(ShiftGate, AsksForTheShiftOnlyWhenNeededAndOffersToStartOne) {
  // What the drawer's state holds before the gate runs: nothing asked yet, or an open shift
  // already fetched.
  enum class Known { nothing, openShift };
  const struct {
    const char* name;
    bool module;
    Known known;
    // With whenNotOpen a known open shift is enough and no request is made; with always the back
    // end is asked even then.
    ShiftGate::Refresh refresh;
    int backendStatus;  // the current-shift answer's status
    // Plays no part when the status is not 200, as that answer carries a message and no shift.
    bool backendOpen;   // whether that answer has an open shift
    // On a hidden page the gate still asks the back end but opens no dialog, and it answers false.
    bool visible;
    bool answer;  // the dialog's answer
    bool passes;
    // Requests made by the gate itself; those the dialog may make after opening are not counted.
    int fetches;
    int prompts;
  } cases[] = {
      {"module off", false, Known::nothing, ShiftGate::Refresh::always, 200, false, true, true, true, 0, 0},
      {"open shift known", true, Known::openShift, ShiftGate::Refresh::whenNotOpen, 200, false, true, false, true, 0,
       0},
      {"open shift known, asked anew, now closed, started", true, Known::openShift, ShiftGate::Refresh::always, 200,
       false, true, true, true, 1, 1},
      {"refresh finds a shift", true, Known::nothing, ShiftGate::Refresh::whenNotOpen, 200, true, true, false, true, 1,
       0},
      {"no shift, dialog cancelled", true, Known::nothing, ShiftGate::Refresh::whenNotOpen, 200, false, true, false,
       false, 1, 1},
      {"no shift, shift started", true, Known::nothing, ShiftGate::Refresh::whenNotOpen, 200, false, true, true, true,
       1, 1},
      {"no shift, page off screen", true, Known::nothing, ShiftGate::Refresh::whenNotOpen, 200, false, false, true,
       false, 1, 0},
      {"refresh fails: the state as it was decides", true, Known::nothing, ShiftGate::Refresh::whenNotOpen, 500, true,
       true, true, true, 1, 1},
  };
  for (const auto& c : cases) {
    drawer_test::DrawerEnv env(QStringLiteral("business_owner"), true);
    env.container->read(businessProvider).updateBusinessState(business(c.module));
    // Guards the status and the shift below, which the answering thread reads while the test
    // changes them.
    std::mutex mutex;
    // Starts as an open shift so that the rows which need a known one can fetch it; the row's own
    // answer replaces it afterwards.
    QJsonObject shift{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s1"}}}};
    int status = 200;
    env.backend.on("GET", kShiftGateCurrent, [&](const RecordedRequest&) {
      std::lock_guard lock(mutex);
      return status == 200 ? ScriptedResponse::data(shift) : ScriptedResponse::message(status, "Server error");
    });
    env.backend.onJson("GET", "/api/v1/dashboard/drawer/today", 200, QJsonObject{{"data", QJsonObject{}}});
    env.backend.onJson("POST", "/api/v1/dashboard/drawer/shift/start", 200, QJsonObject{{"data", QJsonObject{}}});
    if (c.known == Known::openShift) {
      // The known shift comes in through a real fetch, so the state is the one the application
      // would hold.
      tasktest::awaitTask(env.drawer().fetchCurrentShift(QStringLiteral("L1")));
      ASSERT_TRUE(ShiftGate::hasOpenShift(*env.container)) << c.name;
    }
    // Taken after the preparing fetch, so that request is not charged to the gate.
    const int before = env.backend.count("GET", kShiftGateCurrent);
    {
      std::lock_guard lock(mutex);
      status = c.backendStatus;
      shift = QJsonObject{{"hasActiveShift", c.backendOpen}, {"suggestedOpeningBalance", 2500}};
    }
    QWidget page;
    page.resize(900, 700);
    auto* host = new OverlayHost(&page);
    if (c.visible) page.show();
    ShiftDialogAnswers dialogs(host, c.answer ? ShiftDialogAnswers::Answer::start : ShiftDialogAnswers::Answer::cancel);
    // The gate's own asking, before the dialog (which may refresh in turn) opens.
    dialogs.probe = [&] { return env.backend.count("GET", kShiftGateCurrent) - before; };
    const bool passed = tasktest::awaitTask(ShiftGate::ensureOpenShift(&page, *env.container, c.refresh));
    // With a dialog, the count is the one noted as the overlay was added; without one, nothing
    // else asks and the present count will do.
    const int fetched =
        dialogs.opened > 0 ? dialogs.probedWhenOpened : env.backend.count("GET", kShiftGateCurrent) - before;
    EXPECT_EQ(passed, c.passes) << c.name;
    EXPECT_EQ(fetched, c.fetches) << c.name;
    EXPECT_EQ(dialogs.opened, c.prompts) << c.name;
    // After a failed refresh no suggested balance has come from the back end, so there is no float
    // or currency to compare.
    if (dialogs.opened > 0 && c.backendStatus == 200) {
      EXPECT_DOUBLE_EQ(dialogs.suggestedFloat, 2500) << c.name;
      EXPECT_EQ(dialogs.currencySymbol, "Rs.") << c.name;
    }
    const auto starts = env.backend.requestsTo("POST", "/api/v1/dashboard/drawer/shift/start");
    // One start request if a dialog was answered with start, otherwise none. This must be an
    // assertion because the first element is read next.
    ASSERT_EQ(starts.size(), dialogs.opened > 0 && c.answer ? 1U : 0U) << c.name;
    if (!starts.empty()) {
      EXPECT_EQ(starts[0].json()["locationId"].toString(), "L1") << c.name;
    }
  }
}

// The sale screen refreshes the shift as it opens while the checkout's gate asks
// too: the gate's answer, overtaken, is dropped, and the gate must not take the
// state it left behind (no shift known yet) for a closed shift.
TEST(ShiftGate, AnOvertakenAnswerIsAskedAgainNotTakenForAClosedShift) {
  drawer_test::DrawerEnv env(QStringLiteral("business_owner"), true);
  env.container->read(businessProvider).updateBusinessState(business(true));
  // The newer request's answer comes late, so the gate's own, overtaken, is
  // the first to land.
  std::atomic<int> asked{0};
  env.backend.on("GET", "/api/v1/dashboard/drawer/shift/current", [&asked](const RecordedRequest&) {
    // The second request is the newer one. Holding it for 400 ms lets the gate's answer arrive
    // first, while it is already out of date.
    if (++asked == 2) std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return ScriptedResponse::data(QJsonObject{{"hasActiveShift", true}, {"shift", QJsonObject{{"_id", "s1"}}}});
  });
  QWidget page;
  // Should the gate wrongly offer a dialog, it would be cancelled and the gate would answer false,
  // which the test would catch.
  ShiftDialogAnswers dialogs(new OverlayHost(&page), ShiftDialogAnswers::Answer::cancel);
  page.show();
  ASSERT_FALSE(ShiftGate::hasOpenShift(*env.container));
  // A QCoro task starts running when it is called, so the gate's request is under way before the
  // newer one is made.
  QCoro::Task<bool> gate = ShiftGate::ensureOpenShift(&page, *env.container, ShiftGate::Refresh::always);
  QCoro::Task<> newer = env.drawer().fetchCurrentShift(QStringLiteral("L1"));
  EXPECT_TRUE(tasktest::awaitTask(std::move(gate)));
  // Waited for as well, so no request is still running when the environment goes.
  tasktest::awaitTask(std::move(newer));
  EXPECT_EQ(dialogs.opened, 0);
  EXPECT_TRUE(ShiftGate::hasOpenShift(*env.container));
}

// The scope closes (a sign-out, the window shut) while the shift's answer is on
// its way: the gate ends without reading the closed scope again.
TEST(ShiftGate, AScopeClosedWhileTheAnswerIsOnItsWayEndsTheGate) {
  // Held by pointer and built by hand because the container inside it is closed halfway through
  // the test while the back end lives on.
  auto env = std::make_unique<drawer_test::DrawerEnv>(QStringLiteral("business_owner"), true);
  env->container->read(businessProvider).updateBusinessState(business(true));
  std::promise<void> release;
  // A shared future can be copied into the handler, which a plain future cannot.
  std::shared_future<void> released = release.get_future().share();
  env->backend.on("GET", "/api/v1/dashboard/drawer/shift/current", [released](const RecordedRequest&) {
    // The limit keeps a test that failed before the release from hanging on this thread for good.
    released.wait_for(std::chrono::seconds(30));
    return ScriptedResponse::data(QJsonObject{{"hasActiveShift", false}});
  });
  QWidget page;
  ShiftDialogAnswers dialogs(new OverlayHost(&page), ShiftDialogAnswers::Answer::start);
  page.show();
  QCoro::Task<bool> gate = ShiftGate::ensureOpenShift(&page, *env->container, ShiftGate::Refresh::always);
  // The request must have reached the back end before the scope closes, otherwise the gate would
  // not be waiting for an answer at all.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return env->backend.count("GET", "/api/v1/dashboard/drawer/shift/current") == 1; }, 10000));
  env->container.reset();
  // Let go only after the container is gone, so the answer cannot arrive while the scope is still
  // open.
  release.set_value();
  EXPECT_FALSE(tasktest::awaitTask(std::move(gate)));
  EXPECT_EQ(dialogs.opened, 0);
}

}  // namespace
