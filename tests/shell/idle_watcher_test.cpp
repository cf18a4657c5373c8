#include "shell/widgets/idle_watcher.h"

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
    watcher = std::make_unique<IdleWatcher>(&view, 500ms);
    watcher->setIdleAction([this]() -> QCoro::Task<> {
      ++actions;
      co_return;
    });
  }

  QWidget view;
  QLineEdit* field;
  std::unique_ptr<IdleWatcher> watcher;
  int actions = 0;
};

TEST_F(IdleWatcherTest, OneActionPerIdlePeriod) {
  ASSERT_TRUE(testui::waitUntil([&] { return actions == 1; }, 2000));
  QTest::qWait(1100);
  EXPECT_EQ(actions, 1);  // no new period without input
  EXPECT_FALSE(watcher->isTiming());
  QTest::mouseMove(&view, QPoint(10, 10));
  EXPECT_TRUE(watcher->isTiming());
  EXPECT_TRUE(testui::waitUntil([&] { return actions == 2; }, 2000));
}

TEST_F(IdleWatcherTest, InputRestartsThePeriodAndStillReachesItsTarget) {
  field->setFocus();
  for (int i = 0; i < 6; ++i) {
    QTest::qWait(100);
    QTest::keyClick(field, Qt::Key_A);
  }
  for (int i = 0; i < 6; ++i) {
    QTest::qWait(100);
    QTest::mouseMove(&view, QPoint(20 + i, 20));
  }
  EXPECT_EQ(actions, 0);  // 1.2 s of input, never 500 ms without
  EXPECT_EQ(field->text(), QStringLiteral("aaaaaa"));
  EXPECT_TRUE(testui::waitUntil([&] { return actions == 1; }, 2000));
}

}  // namespace
