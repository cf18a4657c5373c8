// The helpers every test leans on: a task that never ends fails its test at once,
// naming what was awaited; a wait that gives up names what it waited for; a
// window's rest waits for its animations and no longer; a test's clock moves only
// when told; and Qt values print as text in failure messages.

#include "support/manual_clock.h"
#include "support/task_result.h"
#include "support/text_audit.h"
#include "support/widget_fixture.h"

#include <QAccessibleWidget>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Awaits a signal that never comes: the task is never resumed.
QCoro::Task<int> neverEnds() {
  // Nothing deletes this object, so its destroyed signal is not emitted and the coroutine stays
  // suspended; being static, one object serves each call.
  static QObject* const never = new QObject;
  co_await qCoro(never, &QObject::destroyed);
  co_return 1;
}

QCoro::Task<int> fails() {
  // Suspends first, so the exception is thrown after the caller already holds an unfinished task,
  // not during the call itself.
  co_await QCoro::sleepFor(std::chrono::milliseconds(1));
  throw std::runtime_error("refused");
}

// The test checks the failure that the timed-out wait records; a TaskTimedOut leaving this
// function would end the test before that check, so it is swallowed here.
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
  // The bound is far above the 50 ms limit to allow for a slow machine, yet still shows that the
  // wait was cut short.
  EXPECT_LT(clock.elapsed(), 5000);
}

TEST(BoundedAwait, AFailingTaskEndsWithItsOwnFailure) {
  EXPECT_THROW(tasktest::awaitTask(fails(), "the failing task"), std::runtime_error);
  // Where awaitTask throws the task's exception on, run hands it back in the result: error is set
  // and value stays empty.
  const tasktest::Result<int> result = tasktest::run(fails());
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(result.value);
}

TEST(QtPrinters, FailureMessagesShowQtValuesAsText) {
  // Quotes and the newline come out escaped, while the three UTF-8 bytes of the last letter stay
  // as they are.
  EXPECT_EQ(testing::PrintToString(QString::fromUtf8("Tea \"Ceylon\"\n\xe0\xb6\xbb")),
            "\"Tea \\\"Ceylon\\\"\\n\xe0\xb6\xbb\"");
  // The explicit length takes in exactly four bytes; the two that are not printable ASCII are
  // expected as hex escapes.
  EXPECT_EQ(testing::PrintToString(QByteArray("ok\x01\xff", 4)), "\"ok\\x01\\xff\"");
  // QJsonObject keeps its keys sorted, so "name" prints before "total" although it was inserted
  // second.
  EXPECT_EQ(testing::PrintToString(QJsonObject{{"total", 10}, {"name", "Tea"}}), "{\"name\":\"Tea\",\"total\":10}");
  EXPECT_EQ(testing::PrintToString(QJsonArray{1, "a"}), "[1,\"a\"]");
  EXPECT_EQ(testing::PrintToString(QJsonValue(QStringLiteral("x"))), "\"x\"");
  EXPECT_EQ(testing::PrintToString(QJsonValue(2.5)), "2.5");
  EXPECT_EQ(testing::PrintToString(QJsonValue(QJsonObject{{"a", true}})), "{\"a\":true}");
  EXPECT_EQ(testing::PrintToString(QJsonValue()), "null");
  EXPECT_EQ(testing::PrintToString(QJsonValue(QJsonValue::Undefined)), "undefined");
  EXPECT_EQ(testing::PrintToString(QStringList{QStringLiteral("a"), QStringLiteral("b")}), "{ \"a\", \"b\" }");
}

TEST(Waits, AWaitThatGivesUpNamesWhatItWaitedForAndTheValueItSaw) {
  int count = 2;
  // The count stays at 2, so the wait for 3 has to use up its 50 ms, and the message must carry
  // the limit, the name, the wanted value and the last value.
  const ::testing::AssertionResult result = testui::waitForValue(
      "the badge's count", [&] { return count; }, 3, 50);
  EXPECT_FALSE(result);
  EXPECT_STREQ(result.message(), "waited 50 ms for the badge's count to be 3; it was 2");
  // Each reading raises the count, giving 3 and then 4, so this passes only if the wait reads the
  // value again after a mismatch.
  EXPECT_TRUE(testui::waitForValue(
      "the badge's count", [&] { return ++count; }, 4, 50));

  ::testing::internal::CaptureStderr();
  // This wait is given no name, so its report on the error stream has to identify it by the
  // calling file and the time spent.
  EXPECT_FALSE(testui::waitUntil([] { return false; }, 20));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("test_helpers_test.cpp:"), std::string::npos) << said;
  EXPECT_NE(said.find("gave up after 20 ms"), std::string::npos) << said;
}

TEST(Waits, AWindowIsAtRestOnceItsAnimationHasEndedAndNotLater) {
  QWidget window;
  window.resize(200, 100);
  auto* label = new QLabel(QStringLiteral("still"), &window);
  window.show();
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(testui::waitForRest(&window));
  EXPECT_LT(clock.elapsed(), 900);

  // A fade of 300 ms: at rest only once it has run out.
  auto* fade = new QVariantAnimation(&window);
  fade->setDuration(300);
  fade->setStartValue(0);
  fade->setEndValue(150);
  // The fade moves the label as it runs, so the final x of 150 shows that the wait lasted until
  // the end value was applied.
  QObject::connect(fade, &QVariantAnimation::valueChanged, label,
                   [label](const QVariant& v) { label->move(v.toInt(), 0); });
  fade->start();
  EXPECT_TRUE(testui::waitForRest(&window, 5000));
  EXPECT_EQ(fade->state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(label->x(), 150);

  // An endless one (a turning ring) does not keep the window from resting.
  auto* ring = new QVariantAnimation(&window);
  ring->setDuration(900);
  // A loop count of -1 repeats without end; a wait that included this animation would run into its
  // 5000 ms limit.
  ring->setLoopCount(-1);
  ring->setStartValue(0);
  ring->setEndValue(360);
  ring->start();
  clock.restart();
  EXPECT_TRUE(testui::waitForRest(&window, 5000));
  EXPECT_LT(clock.elapsed(), 900);

  // Nor does one of a hidden widget (a page under the top one): it shows nothing.
  auto* below = new QWidget(&window);
  below->hide();
  auto* unseen = new QVariantAnimation(below);
  unseen->setDuration(3000);
  unseen->setStartValue(0);
  unseen->setEndValue(1);
  unseen->start();
  clock.restart();
  EXPECT_TRUE(testui::waitForRest(&window, 5000));
  EXPECT_LT(clock.elapsed(), 900);
  // Still running means that the wait returned without the animation having ended, so the short
  // time is not due to an early finish.
  EXPECT_EQ(unseen->state(), QAbstractAnimation::Running);
}

TEST(TextAudit, ATextIsJudgedOnWhatItIsPaintedOnNotOnANoticePassingOverIt) {
  QWidget window;
  window.resize(300, 120);
  window.setStyleSheet(QStringLiteral("QWidget#page { background: #ffffff; }"));
  auto* page = new QWidget(&window);
  page->setObjectName(QStringLiteral("page"));
  // Makes the page paint its style sheet background, which gives the faint label a white ground to
  // be judged against.
  page->setAttribute(Qt::WA_StyledBackground);
  page->setGeometry(window.rect());
  auto* faint = new QLabel(QStringLiteral("faint"), page);
  // Light grey on white has a contrast of only about 1.4 to 1, while the notice's #202020 on white
  // reaches about 16 to 1.
  faint->setStyleSheet(QStringLiteral("color: #dddddd;"));
  faint->setGeometry(10, 10, 80, 24);
  // A notice (an alert to assistive technology) with a readable text of its own.
  auto* notice = new QLabel(QStringLiteral("Saved"), &window);
  notice->setStyleSheet(QStringLiteral("background: #ffffff; color: #202020;"));
  notice->setGeometry(200, 60, 80, 30);
  // The alert role is what sets this label apart from an ordinary one. Registering hands the new
  // interface to Qt's accessibility cache, which owns it from then on.
  QAccessible::registerAccessibleInterface(new QAccessibleWidget(notice, QAccessible::AlertMessage));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  // Runs the audit afresh on each call, so the same check can follow each change to the notice.
  const auto findings = [&] {
    QStringList out;
    for (const textaudit::Finding& f : textaudit::lowContrastTexts(&window)) out << f.widget;
    return out;
  };
  EXPECT_EQ(findings(), QStringList{QStringLiteral("QLabel \"faint\"")});
  // The notice over part of the faint text: left out while it lies there.
  notice->move(40, 5);
  // The notice now spans x 40 to 120 and y 5 to 35, over the faint label at x 10 to 90 and y 10 to
  // 34; raising it keeps it on top of the page.
  notice->raise();
  EXPECT_TRUE(findings().isEmpty());
  // A faint notice is a finding of its own.
  notice->setStyleSheet(QStringLiteral("background: #ffffff; color: #eeeeee;"));
  // The notice still lies over the faint label, so that one stays left out and the notice is the
  // single finding.
  EXPECT_EQ(findings(), QStringList{QStringLiteral("QLabel \"Saved\"")});
}

// A control that paints its own label at a line of its choosing, in its colour.
class PaintsItsLabel : public QWidget {
 public:
  // The text is kept in a private member and exposed through no property, so an audit can learn of
  // it only from what paintEvent draws.
  PaintsItsLabel(QString text, int baseline, QColor colour, QWidget* parent)
      : QWidget(parent), m_text(std::move(text)), m_baseline(baseline), m_colour(colour) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(m_colour);
    // With a point, drawText takes y as the baseline, not the top of the text: a baseline of 38 in
    // a widget 30 px high lies 8 px below its lower edge.
    p.drawText(QPointF(4, m_baseline), m_text);
  }

 private:
  QString m_text;
  int m_baseline;
  QColor m_colour;
};

TEST(TextAudit, PaintedTextsAreCutWhereTheirInkRunsPastWhatIsShownNotWhereTheyScrollAway) {
  QWidget window;
  window.resize(400, 300);
  new PaintsItsLabel(QStringLiteral("Whole"), 20, Qt::black, &window);
  auto* second = new PaintsItsLabel(QStringLiteral("Second line"), 38, Qt::black, &window);  // below its 30 px
  second->setGeometry(0, 40, 150, 30);
  auto* wide = new PaintsItsLabel(QStringLiteral("A label far wider than its tile"), 20, Qt::black, &window);
  wide->setGeometry(0, 80, 60, 30);
  // This one also gets only 60 px but is not among the expected findings: its closing ellipsis
  // marks it as already shortened.
  auto* elided = new PaintsItsLabel(QStringLiteral("Shortened on purp\u2026"), 20, Qt::black, &window);
  elided->setGeometry(0, 120, 60, 30);
  auto* hint = new QLineEdit(&window);
  hint->setPlaceholderText(QStringLiteral("e.g. a hint that needs room"));
  hint->setGeometry(200, 0, 60, 30);
  // A list taller than its viewport: its last row runs past the viewport's edge.
  auto* area = new QScrollArea(&window);
  area->setGeometry(200, 60, 180, 60);
  auto* column = new QWidget;
  column->resize(160, 200);
  auto* row = new PaintsItsLabel(QStringLiteral("Scrolled row"), 20, Qt::black, column);
  // The row covers y 45 to 75 of the column, and its baseline at 65 lies below the 60 px high
  // area, so its text is cut until the area is scrolled.
  row->setGeometry(0, 45, 160, 30);
  area->setWidget(column);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QStringList cut;
  for (const textaudit::Finding& f : textaudit::clippedPaintedTexts(&window)) cut << f.widget;
  // Sorted so that the comparison does not depend on the order in which the audit visits the
  // widgets.
  cut.sort();
  // PaintsItsLabel has no Q_OBJECT macro, so its Qt class name is that of its base, and the
  // findings call it QWidget.
  EXPECT_EQ(cut, (QStringList{QStringLiteral("QLineEdit \"e.g. a hint that needs room\""),
                              QStringLiteral("QWidget \"A label far wider than its tile\""),
                              QStringLiteral("QWidget \"Second line\"")}));

  // Scrolled so the row shows whole, nothing new; its text is read as painted.
  area->verticalScrollBar()->setValue(30);
  // Scrolled by 30, the row covers y 15 to 45 of the viewport with its baseline at 35, so it fits
  // whole.
  EXPECT_EQ(textaudit::clippedPaintedTexts(area).size(), 0);
  QStringList painted;
  for (const textaudit::PaintedText& t : textaudit::paintedTexts(&window)) painted << t.text;
  EXPECT_TRUE(painted.contains(QStringLiteral("Scrolled row"))) << painted.join(QLatin1Char('|')).toStdString();
}

TEST(TextAudit, APaintedTextIsJudgedInTheColourItIsPaintedIn) {
  QWidget window;
  window.resize(300, 100);
  auto* faint = new PaintsItsLabel(QStringLiteral("Faint"), 20, QColor(0xcc, 0xcc, 0xcc), &window);
  faint->setGeometry(0, 0, 140, 30);
  auto* clear = new PaintsItsLabel(QStringLiteral("Clear"), 20, QColor(0x30, 0x30, 0x30), &window);
  clear->setGeometry(150, 0, 140, 30);
  auto* off = new PaintsItsLabel(QStringLiteral("Switched off"), 20, QColor(0xcc, 0xcc, 0xcc), &window);
  off->setGeometry(0, 40, 140, 30);
  // It paints the same grey as the faint label, since paintEvent ignores the enabled state; being
  // disabled is the only reason it is not expected as a finding.
  off->setEnabled(false);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QList<textaudit::Finding> found = textaudit::lowContrastPaintedTexts(&window);
  // An assertion that ends the test, because the lines after it index the first element.
  ASSERT_EQ(found.size(), 1) << textaudit::describe(found).toStdString();
  EXPECT_EQ(found[0].widget, QStringLiteral("QWidget \"Faint\""));
  EXPECT_TRUE(found[0].problem.contains(QStringLiteral("#cccccc on #ffffff"))) << found[0].problem.toStdString();
}

TEST(ManualClockTest, TimersFireInTheOrderOfTheirTimeOnlyWhenTheTestMovesTime) {
  ManualClock clock;
  QStringList fired;
  // The callbacks hold the clock and the list by reference; both are declared before the timers
  // and so outlive them.
  std::unique_ptr<ClockTimer> late = clock.timer([&] { fired << QStringLiteral("late@%1").arg(clock.nowMs()); });
  std::unique_ptr<ClockTimer> early = clock.timer([&] { fired << QStringLiteral("early@%1").arg(clock.nowMs()); });
  std::unique_ptr<ClockTimer> dropped = clock.timer([&] { fired << QStringLiteral("dropped"); });
  late->start(std::chrono::milliseconds(300));
  early->start(std::chrono::milliseconds(100));
  dropped->start(std::chrono::milliseconds(50));
  // Destroying a started timer also cancels it: two are left running, and the next due time is
  // 100, not 50.
  dropped.reset();
  EXPECT_EQ(clock.runningTimers(), 2);
  EXPECT_EQ(clock.nextDueMs(), 100);
  testui::runFor(20);
  EXPECT_TRUE(fired.isEmpty());  // real time passing moves nothing

  clock.advance(std::chrono::milliseconds(99));
  EXPECT_TRUE(fired.isEmpty());
  // Time goes from 99 to 349 in one step, yet each callback sees its own due time, 100 and then
  // 300, as the current time.
  clock.advance(std::chrono::milliseconds(250));
  EXPECT_EQ(fired, (QStringList{QStringLiteral("early@100"), QStringLiteral("late@300")}));
  EXPECT_EQ(clock.nowMs(), 349);
  EXPECT_EQ(clock.runningTimers(), 0);

  // A restarted timer counts from the new start; a stopped one never fires.
  early->start(std::chrono::milliseconds(100));
  clock.advance(std::chrono::milliseconds(60));
  // The first start, at 349, was due at 449. Restarting at 409 moves that to 509, so nothing fires
  // on reaching 469, and the next 40 ms bring it.
  early->start(std::chrono::milliseconds(100));
  clock.advance(std::chrono::milliseconds(60));
  EXPECT_EQ(fired.size(), 2);
  clock.advance(std::chrono::milliseconds(40));
  EXPECT_EQ(fired.last(), QStringLiteral("early@509"));
  late->start(std::chrono::milliseconds(10));
  late->stop();
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(fired.size(), 3);
}

// The clock is passed by value so that the suspended coroutine shares its ownership; the flag is a
// plain pointer and must outlive the sleep.
QCoro::Task<> sleepThenMark(std::shared_ptr<Clock> clock, bool* woke) {
  co_await clock->sleep(std::chrono::milliseconds(1500));
  *woke = true;
}

TEST(ManualClockTest, ASleepOnTheClockEndsWhenTheTestHasMovedTimePastIt) {
  const auto clock = std::make_shared<ManualClock>();
  bool woke = false;
  // A QCoro task starts running when called, so the sleep has already set its timer by the next
  // line.
  QCoro::Task<> sleeping = sleepThenMark(clock, &woke);
  EXPECT_EQ(clock->runningTimers(), 1);
  clock->advance(std::chrono::milliseconds(1499));
  EXPECT_FALSE(woke);
  // Reaches exactly 1500 ms. The coroutine must resume within advance itself, as no event loop
  // runs before the check.
  clock->advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(woke);
  EXPECT_TRUE(sleeping.isReady());

  // The steady clock sleeps in real time.
  bool steadyWoke = false;
  QElapsedTimer real;
  real.start();
  tasktest::awaitTask(
      [](std::shared_ptr<Clock> steady, bool* mark) -> QCoro::Task<> {
        // Clock and flag come in as parameters, which the coroutine frame keeps across the
        // suspension; captures would live only in the lambda object.
        co_await steady->sleep(std::chrono::milliseconds(30));
        *mark = true;
      }(Clock::steady(), &steadyWoke),
      "the steady clock's sleep");
  EXPECT_TRUE(steadyWoke);
  // One millisecond below the sleep's 30, because elapsed counts whole milliseconds.
  EXPECT_GE(real.elapsed(), 29);
}

}  // namespace
