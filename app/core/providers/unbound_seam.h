#pragma once

// Seams the core (or a lower floor) leaves to the floors above it are bound by
// the wiring's rootBindings() in the application's root scope. A root scope made
// from them is marked (applicationScopeMarker()); a seam whose unbound answer
// ("no unsent sales", "no active branch") is a real state only below the
// application calls reportUnboundSeam() from its unbound factory, so that in the
// application an unbound seam is a fault found at once: a Debug build stops with
// the seam's name, a release build logs it and goes on with the unbound answer.

#include "core/providers/provider.h"

// Whether this scope is the application's root scope (rootBindings() mark it).
extern const Provider<bool> applicationScopeProvider;

[[nodiscard]] Override applicationScopeMarker();

// Called by an unbound seam's factory; see above.
void reportUnboundSeam(Ref& ref, const char* provider);
