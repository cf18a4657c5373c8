#pragma once

// Work a screen leaves until its frame is on screen (building what is out of
// sight, freeing what the frame replaced) runs a frame's time later, on a later
// pass of the event loop: the pass that paints the frame ends with the frame, and
// the input that comes right after it is not kept waiting either.

#include <QTimer>

#include <utility>

namespace AfterFrame {

inline constexpr int kFrameMs = 16;

template <typename Work>
void run(const QObject* context, Work&& work) {
  QTimer::singleShot(kFrameMs, context, std::forward<Work>(work));
}

}  // namespace AfterFrame
