#pragma once

// The routes of the analytics branch of the shell: "/analytics" (with its own redirect) and "/reports" with its child
// "view/:reportKey".

#include "core/routes/app_route.h"

// A new list on every call, in matching order: a literal path stands before the
// parameter path of the same stem ("/x/create" before "/x/:id").
RouteList getAnalyticsBranchRoutes();
