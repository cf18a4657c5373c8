#pragma once

// The routes of the settings branch of the shell: "/settings" and the catalogue, contact, expense, PDF and preference
// screens.

#include "core/routes/app_route.h"

// A new list on every call, in matching order: a literal path stands before the
// parameter path of the same stem ("/x/create" before "/x/:id").
RouteList getSettingsBranchRoutes();
