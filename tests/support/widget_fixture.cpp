#include "support/widget_fixture.h"

#include "support/test_env.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace testui {

namespace {

// PNG quality 80 is zlib's fastest level: measured on 120 of the suite's
// screenshots, 28 ms a picture against 42 ms at Qt's default level, the files
// about a third larger.
constexpr int kScreenshotPngQuality = 80;

// One pass of the event loop that sleeps until something happens (a reply, a
// timer, a posted event) or `ms` has passed, so a wait neither spins nor misses
// what arrives.
void waitForEventsOrTick(int ms) {
  QTimer tick;
  tick.setSingleShot(true);
  tick.start(ms);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Delivers what is due now (posted events, due timers, arrived replies) and what
// that posts in turn, until nothing more is due; a few rounds at most, since a
// running animation has a frame due after every slow paint.
void deliverWhatIsDue() {
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  for (int round = 0; round < 8 && dispatcher && dispatcher->processEvents(QEventLoop::AllEvents); ++round) {
  }
}

// Whether an animation runs under the window that ends (`endless` false) or
// that never does (true: a turning ring, a busy bar; its total time is -1).
bool animationRunsUnder(QWidget* window, bool endless) {
  for (QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>()) {
    if (a->state() == QAbstractAnimation::Running && (a->totalDuration() < 0) == endless) return true;
  }
  return false;
}

}  // namespace

QString saveScreenshot(QWidget* widget, const QString& name) {
  const QString path = QDir(testenv::artifactsDir()).filePath(name + QStringLiteral(".png"));
  widget->grab().save(path, "PNG", kScreenshotPngQuality);
  return path;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs, std::source_location where) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) {
      if (condition()) return true;
      std::fprintf(stderr, "waitUntil at %s:%u gave up after %d ms: the condition still does not hold\n",
                   where.file_name(), static_cast<unsigned>(where.line()), timeoutMs);
      return false;
    }
    waitForEventsOrTick(5);
  }
  return true;
}

namespace {

// waitForRest, keeping the last picture it took (null when it took none).
bool restingPicture(QWidget* window, int limitMs, bool comparePictures, QImage& picture) {
  QElapsedTimer clock;
  clock.start();
  picture = QImage();
  if (!window) {
    deliverWhatIsDue();
    return true;
  }
  while (true) {
    deliverWhatIsDue();
    if (!animationRunsUnder(window, false)) {
      // A turning ring changes every picture: the rest of the window is at rest
      // once nothing else moves.
      if (!comparePictures || animationRunsUnder(window, true)) return true;
      QImage now = window->grab().toImage();
      const bool same = !picture.isNull() && now == picture;
      picture = std::move(now);
      if (same) return true;
    } else {
      picture = QImage();
    }
    if (clock.elapsed() >= limitMs) return false;
    waitForEventsOrTick(16);
  }
}

}  // namespace

bool waitForRest(QWidget* window, int limitMs, bool comparePictures) {
  QImage picture;
  return restingPicture(window, limitMs, comparePictures, picture);
}

QString saveRestingScreenshot(QWidget* window, const QString& name, int limitMs) {
  QImage picture;
  const bool rested = restingPicture(window, limitMs, true, picture);
  if (!rested || picture.isNull()) return saveScreenshot(window, name);
  const QString path = QDir(testenv::artifactsDir()).filePath(name + QStringLiteral(".png"));
  picture.save(path, "PNG", kScreenshotPngQuality);
  return path;
}

void runFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) waitForEventsOrTick(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
}

QWidget* shownText(QWidget* page, const QString& text) {
  if (!page) return nullptr;
  for (QLabel* l : page->findChildren<QLabel*>()) {
    if (l->isVisibleTo(page) && l->text() == text) return l;
  }
  for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
    if (b->isVisibleTo(page) && b->text() == text) return b;
  }
  return nullptr;
}

}  // namespace testui
