#include "features/dashboard/presentation/providers/dashboard_provider.h"

#include "core/providers/data_changed_notice.h"

// The dashboard's figures come from the drawer's cash, the sales and the stock:
// a change of any of them builds it afresh.
const Provider<DashboardNotifier> dashboardProvider(
    "dashboardProvider",
    [](Ref& ref) {
      reloadOnDataChanged(ref, {DataTopic::cash, DataTopic::sales, DataTopic::stock});
      return std::make_shared<DashboardNotifier>();
    },
    ProviderOptions{.autoDispose = true});
