#pragma once

#include "core/providers/provider.h"

class Clock;

// The clock of time-driven behaviour (core/utils/clock.h): the steady clock,
// unless a test binds one it moves itself.
extern const Provider<Clock> clockProvider;
