#include "support/widget_fixture.h"

#include "support/saved_picture.h"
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
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace testui {

namespace {

// PNG quality 80 is zlib's fastest level: measured on 120 of the suite's
// screenshots, 28 ms a picture against 42 ms at Qt's default level, the files
// about a third larger.
constexpr int kScreenshotPngQuality = 80;

// Screenshots are encoded and written on one thread beside the test (in the
// order they were taken, so a name saved twice ends as its later picture): the
// test goes on while the PNG is compressed.
QThreadPool& screenshotWriter() {
  static QThreadPool* pool = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(1);
    p->setExpiryTimeout(-1);
    return p;
  }();
  return *pool;
}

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

// The widget an animation belongs to: its nearest widget ancestor.
QWidget* animatedWidget(QAbstractAnimation* animation) {
  for (QObject* o = animation->parent(); o; o = o->parent()) {
    if (o->isWidgetType()) return static_cast<QWidget*>(o);
  }
  return nullptr;
}

// The first animation that ends and runs under the window where it shows: one
// that never ends (a turning ring, a busy bar; its total time is -1) and one of
// a hidden widget (a page under the top one, a chip not shown yet) change
// nothing the window shows once the others have ended.
QAbstractAnimation* shownAnimationUnder(QWidget* window) {
  for (QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>()) {
    if (a->state() != QAbstractAnimation::Running || a->totalDuration() < 0) continue;
    const QWidget* widget = animatedWidget(a);
    if (!widget || widget->isVisible()) return a;
  }
  return nullptr;
}

// What an animation is, for a wait that gives up on it: its class and name, the
// widget it moves, and how far it has run.
QString describeAnimation(QAbstractAnimation* a) {
  const QWidget* widget = animatedWidget(a);
  return QStringLiteral("%1 \"%2\" of %3 \"%4\" at %5 of %6 ms (loop %7)")
      .arg(QString::fromLatin1(a->metaObject()->className()), a->objectName(),
           widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("no widget"),
           widget ? widget->objectName() : QString())
      .arg(a->currentTime())
      .arg(a->totalDuration())
      .arg(a->currentLoop());
}

}  // namespace

QString saveScreenshot(QWidget* widget, const QString& name) { return savePicture(widget->grab().toImage(), name); }

QString savePicture(const QImage& picture, const QString& name) {
  const QString path = QDir(testenv::artifactsDir()).filePath(name + QStringLiteral(".png"));
  screenshotWriter().start([picture, path] {
    if (!picture.save(path, "PNG", kScreenshotPngQuality))
      std::fprintf(stderr, "could not write %s\n", qPrintable(path));
  });
  return path;
}

void finishScreenshots() { screenshotWriter().waitForDone(); }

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

bool waitForRest(QWidget* window, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (true) {
    deliverWhatIsDue();
    QAbstractAnimation* running = window ? shownAnimationUnder(window) : nullptr;
    if (!running) return true;
    if (clock.elapsed() >= limitMs) {
      std::fprintf(stderr, "waitForRest gave up after %d ms: still running: %s\n", limitMs,
                   qPrintable(describeAnimation(running)));
      return false;
    }
    waitForEventsOrTick(16);
  }
}

QString saveRestingScreenshot(QWidget* window, const QString& name, int limitMs) {
  waitForRest(window, limitMs);
  return saveScreenshot(window, name);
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
