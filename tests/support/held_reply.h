#pragma once

// Waiting on the back end's replies, not on a time. Header-only: the test program
// links the app's core.

#include "core/network/api_calls.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <gtest/gtest.h>

#include <source_location>

namespace testui {

// Lets the replies held behind a gate go and waits until the client has handed
// every reply under way back to its caller: for a test that orders an older reply
// after a newer one and then looks at what the older one changed (nothing, most
// often).
inline ::testing::AssertionResult letGoAndWaitUntilHandled(
    ReplyGate& gate, int timeoutMs = 8000, std::source_location where = std::source_location::current()) {
  gate.open();
  return waitForValue(
      "the back-end calls under way", [] { return ApiCalls::underWay(); }, 0, timeoutMs, where);
}

// Runs the event loop until the window is at rest (waitForRest) and no back-end
// call is under way, both at once: what a page or dialog that loads as it opens
// has done by then is on screen.
inline ::testing::AssertionResult settleWithCalls(QWidget* window, int timeoutMs = 8000,
                                                  std::source_location where = std::source_location::current()) {
  for (int round = 0; round < 20; ++round) {
    if (!waitForRest(window, timeoutMs)) return ::testing::AssertionFailure() << "the window did not come to rest";
    if (ApiCalls::underWay() == 0) return ::testing::AssertionSuccess();
    const auto done = waitForValue(
        "the back-end calls under way", [] { return ApiCalls::underWay(); }, 0, timeoutMs, where);
    if (!done) return done;
  }
  return ::testing::AssertionFailure() << "calls kept starting as the window came to rest";
}

}  // namespace testui
