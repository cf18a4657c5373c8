/*
 * Defines the clock provider, whose factory reads no other provider.
 */
#include "core/providers/clock_provider.h"

#include "core/utils/clock.h"

const Provider<Clock> clockProvider("clockProvider", [](Ref&) { return Clock::steady(); });
