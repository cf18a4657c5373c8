/*
 * Checks when the search bar reports a query, and when it must stay silent, by typing into its
 * real line edit. A fixture records the queries reported and how long after the last key each one
 * came. Its bar runs on a manual clock, so a delayed report comes only when the test advances the
 * time, and intervals can be checked to the millisecond. The test of a bar destroyed with a report
 * pending uses no such clock and waits in real time.
 */
#include "core/widgets/app_icon_button.h"
#include "core/widgets/app_search_bar.h"
#include "support/manual_clock.h"
#include "widget_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A search bar with the list screens' settings (400 ms, at least 3 characters)
// unless told otherwise, timed on a clock the test moves; records every report
// with the time since the last key.
struct SearchFixture {
  // Filled together with reportedAfterMs: the same index in both is one report.
  std::vector<QString> reports;
  std::vector<qint64> reportedAfterMs;
  std::vector<QString> submitted;
  // Shared with the bar through its options, so advancing it here moves the bar's own timing.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  qint64 lastKeyAtMs = 0;
  // Declared last and so destroyed first, while the lists and the clock its callbacks use still
  // exist.
  std::unique_ptr<AppSearchBar> bar;

  // The callbacks hold this, so a fixture has to stay where it was built. onSubmitted is left
  // unset unless a test asks for it.
  explicit SearchFixture(std::chrono::milliseconds debounce = 400ms, int minLength = 3, bool withSubmit = false) {
    AppSearchBarOptions o;
    o.hintText = QStringLiteral("Search customers...");
    o.debounce = debounce;
    o.minLength = minLength;
    o.onSearch = [this](const QString& q) {
      reports.push_back(q);
      reportedAfterMs.push_back(clock->nowMs() - lastKeyAtMs);
    };
    o.clock = clock;
    if (withSubmit) o.onSubmitted = [this](const QString& t) { submitted.push_back(t); };
    bar = std::make_unique<AppSearchBar>(o);
    bar->show();
    bar->lineEdit()->setFocus();
  }

  // A gap is waited out after every key, the last one included, so the clock already stands gapMs
  // past the last key on return. Text has to be plain ASCII, as each character is sent as a single
  // char.
  void type(const QString& text, int gapMs = 0) {
    for (QChar c : text) {
      QTest::keyClick(bar->lineEdit(), c.toLatin1());
      lastKeyAtMs = clock->nowMs();
      if (gapMs) wait(std::chrono::milliseconds(gapMs));
    }
  }
  void backspace(int times) {
    for (int i = 0; i < times; ++i) {
      // Stamped before the key, unlike in type(): emptying the field can report within the key
      // press itself, and that report must be measured from this key.
      lastKeyAtMs = clock->nowMs();
      QTest::keyClick(bar->lineEdit(), Qt::Key_Backspace);
    }
  }
  void wait(std::chrono::milliseconds by) { clock->advance(by); }
};

// The keys fall at 0, 100 and 200 ms and type() returns at 300. Another 299 makes 599, which is
// 399 after the last key and too early; 1 more makes 400. The further 500 ms would show a second
// report.
TEST(AppSearchBarTest, ReportsOnce400MsAfterTheLastKey) {
  SearchFixture f;
  f.type(QStringLiteral("nim"), 100);  // keys 100 ms apart; the wait after the last one counts too
  EXPECT_TRUE(f.reports.empty());
  f.wait(299ms);
  EXPECT_TRUE(f.reports.empty());
  f.wait(1ms);
  f.wait(500ms);
  ASSERT_EQ(f.reports, std::vector<QString>{QStringLiteral("nim")});
  EXPECT_EQ(f.reportedAfterMs[0], 400);
}

// The bar sends the empty text only to take back a query it has reported. Here "ni" never reached
// three characters, so there is nothing to take back.
TEST(AppSearchBarTest, TwoCharactersReportNothingAndEmptyingThenReportsNothingEither) {
  SearchFixture f;
  f.type(QStringLiteral("ni"));
  f.wait(600ms);
  EXPECT_TRUE(f.reports.empty());
  f.backspace(2);
  f.wait(50ms);
  EXPECT_TRUE(f.reports.empty());  // nothing had been reported
}

TEST(AppSearchBarTest, EmptyingAfterAReportSendsTheEmptyTextAtOnceAndOnce) {
  SearchFixture f;
  f.type(QStringLiteral("nimal"));
  f.wait(400ms);
  ASSERT_EQ(f.reports.size(), 1u);
  f.backspace(4);  // "n": too short, no report; the last query stays in force
  f.wait(450ms);
  EXPECT_EQ(f.reports.size(), 1u);
  f.backspace(1);
  // At once: no event-loop turn, no wait.
  ASSERT_EQ(f.reports.size(), 2u);
  EXPECT_EQ(f.reports[1], QString());
  EXPECT_EQ(f.reportedAfterMs[1], 0);
  // Longer than the 400 ms delay, so a timer still running after the immediate report would show
  // up as a third one.
  f.wait(450ms);
  EXPECT_EQ(f.reports.size(), 2u);
}

// Queries are compared after trimming: "abc " equals the reported "abc" and is dropped. The space
// stays in the field, so the next key makes "abc d", which is new.
TEST(AppSearchBarTest, SameQueryIsNotReportedTwice) {
  SearchFixture f;
  f.type(QStringLiteral("abc"));
  f.wait(400ms);
  ASSERT_EQ(f.reports.size(), 1u);
  f.type(QStringLiteral(" "));  // trims to the reported query
  f.wait(500ms);
  EXPECT_EQ(f.reports.size(), 1u);
  f.type(QStringLiteral("d"));
  f.wait(400ms);
  ASSERT_EQ(f.reports.size(), 2u);
  EXPECT_EQ(f.reports[1], QStringLiteral("abc d"));
}

TEST(AppSearchBarTest, ZeroDelayReportsOnTheNextTurnAndStillHonoursTheMinimum) {
  SearchFixture f(0ms, 3);
  f.type(QStringLiteral("ab"));
  // Advancing by nothing still lets timers that are due run, which is what delivers a report with
  // zero delay.
  f.wait(0ms);
  EXPECT_TRUE(f.reports.empty());
  f.type(QStringLiteral("c"));
  EXPECT_TRUE(f.reports.empty());  // not synchronously
  f.wait(0ms);
  EXPECT_EQ(f.reports, std::vector<QString>{QStringLiteral("abc")});

  // With a minimum of 0 a single character is enough.
  SearchFixture any(0ms, 0);
  any.type(QStringLiteral("x"));
  any.wait(0ms);
  EXPECT_EQ(any.reports, std::vector<QString>{QStringLiteral("x")});
}

// The button is stricter than backspacing: clearing "ab" reports the empty text although "ab" was
// never reported, while deleting the same text by key would report nothing.
TEST(AppSearchBarTest, ClearButtonReportsOnlyWhenThereWasSomethingToClear) {
  SearchFixture f;
  EXPECT_FALSE(f.bar->clearButton()->isVisible());  // no text
  f.bar->clearButton()->click();
  EXPECT_TRUE(f.reports.empty());
  f.type(QStringLiteral("ab"));  // text but nothing reported yet
  EXPECT_TRUE(f.bar->clearButton()->isVisible());
  EXPECT_EQ(f.bar->clearButton()->focusPolicy(), Qt::NoFocus);
  QTest::mouseClick(f.bar->clearButton(), Qt::LeftButton);
  EXPECT_EQ(f.reports, std::vector<QString>{QString()});
  EXPECT_TRUE(f.bar->text().isEmpty());
  EXPECT_FALSE(f.bar->hasPendingReport());
  f.wait(450ms);
  EXPECT_EQ(f.reports.size(), 1u);
}

// Return hands over the text as typed, "abc " with its space, and drops the search still waiting.
// The trimmed "abc" is nevertheless kept as the last reported query, though onSearch was never
// called with it.
TEST(AppSearchBarTest, ActionKeySubmitsUntrimmedWithoutSearching) {
  SearchFixture f(400ms, 3, true);
  f.type(QStringLiteral("abc "));
  QTest::keyClick(f.bar->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(f.submitted, std::vector<QString>{QStringLiteral("abc ")});
  f.wait(500ms);
  EXPECT_TRUE(f.reports.empty());
  EXPECT_EQ(f.bar->lastReportedQuery(), QStringLiteral("abc"));
}

TEST(AppSearchBarTest, PageSetTextAndNewInitialQuery) {
  SearchFixture f;
  f.type(QStringLiteral("abc"));
  f.wait(400ms);
  ASSERT_EQ(f.reports.size(), 1u);
  // Emptying from code follows the rule for keys: "abc" had been reported, so the empty text goes
  // out at once, with no wait.
  f.bar->setText(QString());  // the page empties its controller
  EXPECT_EQ(f.reports, (std::vector<QString>{QStringLiteral("abc"), QString()}));
  f.bar->setInitialQuery(QStringLiteral("kamala"));  // filters reset to a query: shown, not reported
  EXPECT_EQ(f.bar->text(), QStringLiteral("kamala"));
  EXPECT_EQ(f.bar->lastReportedQuery(), QStringLiteral("kamala"));
  f.wait(450ms);
  EXPECT_EQ(f.reports.size(), 2u);
  // A scanned code is handled like typing.
  f.bar->applyScannedCode(QStringLiteral(" 4791234567890 "));
  // The code waits out the same 400 ms as typed text and loses its outer spaces on the way.
  f.wait(400ms);
  ASSERT_EQ(f.reports.size(), 3u);
  EXPECT_EQ(f.reports[2], QStringLiteral("4791234567890"));
}

// No clock is passed, so the bar's delay runs in real time. The list is declared before the bar
// and outlives it, so a late report would still be caught.
TEST(AppSearchBarTest, ATimerLeftWhenTheFieldGoesReportsNothing) {
  std::vector<QString> reports;
  AppSearchBarOptions o;
  o.onSearch = [&](const QString& q) { reports.push_back(q); };
  o.trailing = new QWidget();
  o.trailing->setFixedSize(0, 0);
  auto bar = std::make_unique<AppSearchBar>(o);
  bar->show();
  QTest::keyClicks(bar->lineEdit(), QStringLiteral("abcd"));
  EXPECT_TRUE(bar->hasPendingReport());
  // A zero-size trailing element: no scanner button, nothing visible at the end.
  EXPECT_EQ(bar->scannerButton(), nullptr);
  bar.reset();
  // Waits in real time past the point where the dropped timer would have fired.
  QTest::qWait(500);
  EXPECT_TRUE(reports.empty());
}

TEST(AppSearchBarTest, WithoutTrailingTheScannerButtonTakesNoFocus) {
  SearchFixture f;
  ASSERT_NE(f.bar->scannerButton(), nullptr);
  EXPECT_EQ(f.bar->scannerButton()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(f.bar->scannerButton()->accessibleName(), QStringLiteral("Scan Barcode"));
}

// The first bar shows the empty state with its hint, the second a preset query, which is enough to
// bring up its clear button without a key being typed.
TEST(AppSearchBarTest, ScreenshotsInBothThemes) {
  for (bool dark : {false, true}) {
    auto host = widgettest::themedHost(dark, QSize(420, 170), [&](QWidget* h, QVBoxLayout* layout) {
      AppSearchBarOptions empty;
      empty.hintText = QStringLiteral("Search customers...");
      layout->addWidget(new AppSearchBar(empty, h));
      AppSearchBarOptions typed;
      typed.hintText = QStringLiteral("Search products...");
      typed.initialQuery = QStringLiteral("Coca Cola 1L");
      auto* bar = new AppSearchBar(typed, h);
      bar->setObjectName(QStringLiteral("typed"));
      layout->addWidget(bar);
    });
    // The bars are created inside the callback, so the second is found again by its object name.
    auto* typed = host->findChild<AppSearchBar*>(QStringLiteral("typed"));
    typed->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(typed->clearButton()->isVisible());
    widgettest::shoot(host.get(), QStringLiteral("app_search_bar"), dark);
  }
}

}  // namespace
