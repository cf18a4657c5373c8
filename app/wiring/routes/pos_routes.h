#pragma once

// The point-of-sale routes outside the shell ("/pos", "/pos/main", ...).

#include "core/routes/app_route.h"

// A new list on every call (the router calls it once).
RouteList getPosRoutes();
