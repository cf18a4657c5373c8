#pragma once

// The sign-in routes outside the shell ("/splash", "/welcome", "/login", ...); each
// screen fills the whole window and is built without arguments.

#include "core/routes/app_route.h"

// A new list on every call (the router calls it once).
RouteList getAuthRoutes();
