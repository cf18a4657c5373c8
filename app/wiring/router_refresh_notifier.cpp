/*
 * Turns a new session, language or business state into one notifyListeners call.
 */
#include "wiring/router_refresh_notifier.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"

#include "core/providers/provider.h"
#include "core/services/localization_notifier.h"

RouterRefreshNotifier::RouterRefreshNotifier(const Ref& ref) {
  // The guard is asked first, so a lost one leaves the notifier untouched.
  auto tell = [this, alive = guard()] {
    if (!alive.lost()) notifyListeners();
  };
  ref.listen(authProvider, tell);
  ref.listen(localizationProvider, tell);
  ref.listen(businessProvider, tell);
}
