#pragma once

// One try of a PIN: whether it was compared at all (a wait running or a store
// that cannot be read compares nothing), whether it matched, and the wait now
// running (the one that refused it, or the one this miss began; 0: none).
struct PinTry {
  bool compared = false;
  bool matched = false;
  int waitSeconds = 0;
};
