#include "features/dashboard/presentation/providers/dashboard_provider.h"

const Provider<DashboardNotifier> dashboardProvider(
    "dashboardProvider", [](Ref&) { return std::make_shared<DashboardNotifier>(); },
    ProviderOptions{.autoDispose = true});
