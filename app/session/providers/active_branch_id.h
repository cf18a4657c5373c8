#pragma once

// The active branch's id as the business features read it: the branch context's
// current location, told to listeners only when the id itself changes (not when
// names or the location list change), and a switch that goes through the branch
// context's rules. The core's branch header reads the same source through
// activeLocationIdProvider, which start-up binds to this one.

#include "core/providers/active_location_id.h"

extern const Provider<ActiveLocationIdSource> activeBranchIdProvider;
