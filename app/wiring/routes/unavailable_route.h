#pragma once

// A route whose screen is not part of this version yet: it shows the page that
// names the screen and says it is not available. The route is marked so, and
// the router answers that its links lead nowhere yet.

#include "core/routes/app_route.h"

[[nodiscard]] AppRoute unavailableRoute(const char* path, const char* screenName);
