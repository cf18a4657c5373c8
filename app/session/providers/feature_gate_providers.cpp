// The gate providers: the pure gates over the current session and business profile.

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/business/presentation/providers/business_provider.h"

#include "session/providers/feature_gates.h"

namespace {

const UserModel* userOf(const AuthState& state) { return state.user ? &*state.user : nullptr; }
const BusinessModel* businessOf(const BusinessState& state) { return state.business ? &*state.business : nullptr; }

}  // namespace

const ProviderFamily<bool, QString> featureProvider("featureProvider", [](Ref& ref, const QString& key) {
  const AuthState& auth = ref.watch(authProvider).state();
  const BusinessState& business = ref.watch(businessProvider).state();
  return std::make_shared<bool>(gates::isFeatureEnabled(userOf(auth), businessOf(business), key));
});

const ProviderFamily<bool, QString> businessModuleProvider("businessModuleProvider", [](Ref& ref, const QString& key) {
  const AuthState& auth = ref.watch(authProvider).state();
  const BusinessState& business = ref.watch(businessProvider).state();
  return std::make_shared<bool>(gates::isModuleEnabled(userOf(auth), businessOf(business), key));
});

const ProviderFamily<bool, QString> hotelFeatureProvider("hotelFeatureProvider", [](Ref& ref, const QString& key) {
  // The hotel gate answers from the business profile alone; the session is watched
  // so that it is recomputed with the other gates.
  ref.watch(authProvider);
  const BusinessState& business = ref.watch(businessProvider).state();
  return std::make_shared<bool>(gates::isHotelFeatureEnabled(businessOf(business), key));
});

const Provider<bool> isMultiBranchEnabledProvider("isMultiBranchEnabledProvider", [](Ref& ref) {
  const AuthState& auth = ref.watch(authProvider).state();
  const BusinessState& business = ref.watch(businessProvider).state();
  return std::make_shared<bool>(gates::isMultiBranchEnabled(userOf(auth), businessOf(business)));
});
