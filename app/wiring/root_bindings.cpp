#include "wiring/root_bindings.h"

#include "features/business/presentation/providers/billing_currency_binding.h"
#include "features/cash_drawer/presentation/widgets/shift_logout_guard.h"
#include "features/notifications/presentation/providers/notification_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/presentation/providers/sync_provider.h"

#include "core/providers/unbound_seam.h"
#include "session/providers/branch_context_provider.h"

std::vector<Override> rootBindings() {
  return {applicationScopeMarker(),   clearableStoreFromPosHive(),       unsentSalesFromSaleQueue(),
          signOutThroughShiftGuard(), activeLocationFromBranchContext(), notificationBadgeOverride(),
          billingCurrencyOverride()};
}
