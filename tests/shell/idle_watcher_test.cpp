/*
 * Checks that a watcher runs its idle action once after a stretch without input and begins no
 * further period until input comes. The fixture shows a window with a text field, gives the
 * watcher a 500 ms period and a clock moved by hand, and counts the actions. Each test stops one
 * millisecond short of the period and then completes it, so the limit is exact and needs no real
 * waiting. The start-up test builds its own watcher, because the fixture's window is already
 * shown.
 */
#include "shell/widgets/idle_watcher.h"

#include "support/manual_clock.h"
#include "support/widget_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class IdleWatcherTest : public ::testing::Test {
 protected:
  IdleWatcherTest() {
    view.resize(400, 200);
    field = new QLineEdit(&view);
    (new QVBoxLayout(&view))->addWidget(field);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    watcher = std::make_unique<IdleWatcher>(&view, 500ms, clock);
    watcher->setIdleAction([this]() -> QCoro::Task<> {
      ++actions;
      co_return;
    });
  }

  // Declared before the watcher, which is built with it and destroyed first.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  QWidget view;
  QLineEdit* field;
  std::unique_ptr<IdleWatcher> watcher;
  int actions = 0;
};

TEST_F(IdleWatcherTest, OneActionPerIdlePeriod) {
  clock->advance(499ms);
  EXPECT_EQ(actions, 0);
  clock->advance(1ms);
  EXPECT_EQ(actions, 1);
  clock->advance(1100ms);
  EXPECT_EQ(actions, 1);  // no new period without input
  EXPECT_FALSE(watcher->isTiming());
  QTest::mouseMove(&view, QPoint(10, 10));
  EXPECT_TRUE(watcher->isTiming());
  clock->advance(500ms);
  EXPECT_EQ(actions, 2);
}

TEST_F(IdleWatcherTest, InputRestartsThePeriodAndStillReachesItsTarget) {
  field->setFocus();
  // 400 ms is below the limit, but two steps make 800 ms, so a key that failed to restart the
  // period would let the action run.
  for (int i = 0; i < 6; ++i) {
    clock->advance(400ms);
    QTest::keyClick(field, Qt::Key_A);
  }
  for (int i = 0; i < 6; ++i) {
    clock->advance(400ms);
    QTest::mouseMove(&view, QPoint(20 + i, 20));
  }
  EXPECT_EQ(actions, 0);  // 4.8 s of input, never 500 ms without
  EXPECT_EQ(field->text(), QStringLiteral("aaaaaa"));
  clock->advance(499ms);
  EXPECT_EQ(actions, 0);
  clock->advance(1ms);
  EXPECT_EQ(actions, 1);
}

TEST(IdleWatcherStart, TheFirstPeriodStartsWhenTheViewIsShown) {
  auto clock = std::make_shared<ManualClock>();
  QWidget view;
  view.resize(200, 100);
  int actions = 0;
  IdleWatcher watcher(&view, 500ms, clock);
  watcher.setIdleAction([&]() -> QCoro::Task<> {
    ++actions;
    co_return;
  });
  EXPECT_FALSE(watcher.isTiming());
  clock->advance(2000ms);  // a slow start: the window is not up yet
  EXPECT_EQ(actions, 0);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(watcher.isTiming());
  clock->advance(499ms);
  EXPECT_EQ(actions, 0);
  clock->advance(1ms);
  EXPECT_EQ(actions, 1);
  // Shown again later (after a minimize), the window starts no period of its own.
  view.hide();
  view.show();
  EXPECT_FALSE(watcher.isTiming());
}

}  // namespace
