#pragma once

// How many calls of the back-end clients of this process are under way: each one
// counts from the moment it enters the client's chain until its reply (or its
// failure) is handed back to the caller, who has by then gone on to its next
// wait. Zero means every reply that came has been dealt with: a test that holds an
// older reply behind a newer one lets it go and waits for zero.

namespace ApiCalls {
[[nodiscard]] int underWay();
}  // namespace ApiCalls
