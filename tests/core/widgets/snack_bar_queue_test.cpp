#include "core/widgets/snack_bar_queue.h"

#include "support/widget_fixture.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

SnackBar bar(const char* text, int durationMs = 60000) {
  SnackBar b;
  b.text = QString::fromLatin1(text);
  b.durationMs = durationMs;
  return b;
}

struct SnackBarArea {
  SnackBarArea() {
    window.resize(800, 600);
    window.show();
    queue.setMinimumShownMs(300);
  }
  [[nodiscard]] QString shownText() const {
    QFrame* frame = queue.current();
    return frame ? frame->findChild<QLabel*>(QStringLiteral("snackBar"))->text() : QString();
  }
  [[nodiscard]] int framesOnScreen() const {
    int n = 0;
    for (auto* f : window.findChildren<QFrame*>(QStringLiteral("snackBarFrame"))) n += f->isVisible() ? 1 : 0;
    return n;
  }
  QWidget window;
  SnackBarQueue queue{&window};
};

}  // namespace

// Bars asked for together come one at a time, in order; each waiting one cuts
// the bar on screen short only after its minimum; the last stays its duration.
TEST(SnackBarQueueTest, BarsTakeTurnsInTheOrderTheyWereAskedFor) {
  SnackBarArea area;
  area.queue.enqueue(bar("Added"));
  area.queue.enqueue(bar("Cart held successfully"));
  area.queue.enqueue(bar("Saved", 300));
  EXPECT_EQ(area.shownText(), "Added");
  EXPECT_EQ(area.queue.waitingTexts(), (QStringList{"Cart held successfully", "Saved"}));
  QStringList seen{area.shownText()};
  int mostAtOnce = 0;
  ASSERT_TRUE(testui::waitUntil([&] {
    mostAtOnce = std::max(mostAtOnce, area.framesOnScreen());
    if (!area.shownText().isEmpty() && area.shownText() != seen.last()) seen << area.shownText();
    return area.queue.current() == nullptr;
  }));
  EXPECT_EQ(seen, (QStringList{"Added", "Cart held successfully", "Saved"}));
  EXPECT_EQ(mostAtOnce, 1);
  // Alone, a bar keeps its whole duration.
  QElapsedTimer clock;
  clock.start();
  area.queue.enqueue(bar("Alone", 400));
  EXPECT_EQ(area.shownText(), "Alone");
  ASSERT_TRUE(testui::waitUntil([&] { return area.queue.current() == nullptr; }));
  EXPECT_GE(clock.elapsed(), 390);
}

// A page's bottom notice takes its turn: a bar on screen steps aside and comes
// back after it, bars asked for meanwhile wait, and a notice that is destroyed
// while up no longer holds the queue.
TEST(SnackBarQueueTest, ABottomNoticeTakesItsTurnInTheSameQueue) {
  SnackBarArea area;
  area.queue.enqueue(bar("Cart held successfully"));
  auto notice = std::make_unique<QObject>();
  area.queue.noticeShown(notice.get(), true);
  EXPECT_EQ(area.queue.current(), nullptr);
  EXPECT_EQ(area.framesOnScreen(), 0);
  area.queue.enqueue(bar("Saved"));
  EXPECT_EQ(area.queue.waitingTexts(), (QStringList{"Cart held successfully", "Saved"}));
  // Shown again (the same notice, a new product) keeps the bars waiting.
  area.queue.noticeShown(notice.get(), true);
  EXPECT_EQ(area.queue.current(), nullptr);
  area.queue.noticeShown(notice.get(), false);
  EXPECT_EQ(area.shownText(), "Cart held successfully");
  area.queue.noticeShown(notice.get(), true);
  EXPECT_EQ(area.queue.current(), nullptr);
  notice.reset();
  EXPECT_EQ(area.shownText(), "Cart held successfully");
  EXPECT_EQ(area.queue.waitingTexts(), QStringList{"Saved"});
}
