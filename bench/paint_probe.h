#pragma once

// What the list benches share: a probe that notes when a list's viewport has
// painted with its rows ready, the waits around it, and the median of runs.

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace bench {

// Set once the view's viewport painted, visible, while `ready` held.
class PaintProbe final : public QObject {
 public:
  PaintProbe(QAbstractItemView* view, std::function<bool()> ready) : m_view(view), m_ready(std::move(ready)) {
    view->viewport()->installEventFilter(this);
  }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_view->isVisible() && m_ready()) painted = true;
    return false;
  }

 private:
  QAbstractItemView* m_view;
  std::function<bool()> m_ready;
};

// Runs the event loop until `done`; a bench that never gets there ends with 1.
inline void waitFor(const std::function<bool()>& done, const char* what = "the step") {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (clock.elapsed() > 60000) {
      std::fprintf(stderr, "gave up waiting for %s after 60 s\n", what);
      std::exit(1);
    }
  }
}

// The milliseconds on `clock` when the probe saw its painting.
inline double untilPainted(PaintProbe& probe, const QElapsedTimer& clock) {
  waitFor([&] { return probe.painted; }, "a painted list");
  return double(clock.nsecsElapsed()) / 1e6;
}

// Runs the event loop for `ms` milliseconds: what a screen does right after its
// first frame is done before the user's next tap, which comes later than that.
inline void settle(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace bench
