#pragma once

// The routes of the dashboard branch of the shell: "/", the home screen, then the back-office screens.

#include "core/routes/app_route.h"

// A new list on every call, in matching order: a literal path stands before the
// parameter path of the same stem ("/x/create" before "/x/:id").
RouteList getDashboardBranchRoutes();
