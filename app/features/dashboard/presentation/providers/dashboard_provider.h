#pragma once

// The dashboard's holder, released when nothing reads it. Holders that change
// cash figures (the cash drawer) invalidate it, so the dashboard loads its
// figures anew when it is read again. The dashboard's record and loads come with
// the dashboard screen.

#include "core/providers/provider.h"

struct DashboardState {};

class DashboardNotifier : public StateNotifier<DashboardState> {};

extern const Provider<DashboardNotifier> dashboardProvider;
