#pragma once

#include <QtGlobal>

namespace testui {

// The widgets' animations (page slides, fades, the sidebar, the steppers, scrolls)
// run `factor` times faster than real time from now on: a test that waits for a
// page to come to rest waits a fraction of the animation instead of all of it.
// Every animation still goes through its frames and ends where it would. The test
// programs start so (KAVORI_TEST_ANIMATION_SPEED sets the factor, default 20; 1
// keeps real time).
void speedUpAnimations(qint64 factor);
qint64 animationSpeedFromEnvironment();

// For a test that watches an animation on its way (a fade, a timed exit): the
// animations run in real time while it lives.
class RealSpeedAnimations {
 public:
  RealSpeedAnimations();
  ~RealSpeedAnimations();
  RealSpeedAnimations(const RealSpeedAnimations&) = delete;
  RealSpeedAnimations& operator=(const RealSpeedAnimations&) = delete;
};

}  // namespace testui
