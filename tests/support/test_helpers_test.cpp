// The helpers every test leans on: a task that never ends fails its test at once,
// naming what was awaited, and Qt values print as text in failure messages.

#include "support/task_result.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Awaits a signal that never comes: the task is never resumed.
QCoro::Task<int> neverEnds() {
  static QObject* const never = new QObject;
  co_await qCoro(never, &QObject::destroyed);
  co_return 1;
}

QCoro::Task<int> fails() {
  co_await QCoro::sleepFor(std::chrono::milliseconds(1));
  throw std::runtime_error("refused");
}

void awaitTheNeverEndingTask() {
  try {
    tasktest::awaitTask(neverEnds(), "the price refresh", 50);
  } catch (const tasktest::TaskTimedOut&) {
  }
}

TEST(BoundedAwait, ATaskThatNeverEndsFailsTheTestNamingWhatItAwaited) {
  QElapsedTimer clock;
  clock.start();
  EXPECT_NONFATAL_FAILURE(awaitTheNeverEndingTask(), "the price refresh did not end within 50 ms");
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST(BoundedAwait, AFailingTaskEndsWithItsOwnFailure) {
  EXPECT_THROW(tasktest::awaitTask(fails(), "the failing task"), std::runtime_error);
  const tasktest::Result<int> result = tasktest::run(fails());
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(result.value);
}

TEST(QtPrinters, FailureMessagesShowQtValuesAsText) {
  EXPECT_EQ(testing::PrintToString(QString::fromUtf8("Tea \"Ceylon\"\n\xe0\xb6\xbb")),
            "\"Tea \\\"Ceylon\\\"\\n\xe0\xb6\xbb\"");
  EXPECT_EQ(testing::PrintToString(QByteArray("ok\x01\xff", 4)), "\"ok\\x01\\xff\"");
  EXPECT_EQ(testing::PrintToString(QJsonObject{{"total", 10}, {"name", "Tea"}}), "{\"name\":\"Tea\",\"total\":10}");
  EXPECT_EQ(testing::PrintToString(QJsonArray{1, "a"}), "[1,\"a\"]");
  EXPECT_EQ(testing::PrintToString(QJsonValue(QStringLiteral("x"))), "\"x\"");
  EXPECT_EQ(testing::PrintToString(QJsonValue(2.5)), "2.5");
  EXPECT_EQ(testing::PrintToString(QJsonValue(QJsonObject{{"a", true}})), "{\"a\":true}");
  EXPECT_EQ(testing::PrintToString(QJsonValue()), "null");
  EXPECT_EQ(testing::PrintToString(QJsonValue(QJsonValue::Undefined)), "undefined");
  EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}

}  // namespace
