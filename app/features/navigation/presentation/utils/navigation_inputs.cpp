#include "features/navigation/presentation/utils/navigation_inputs.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/providers/sign_out.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/navigation/presentation/providers/navigation_branch_source.h"
#include "features/navigation/presentation/providers/navigation_provider.h"

#include "core/providers/detached_task.h"
#include "core/services/localization_notifier.h"
#include "session/providers/branch_context_provider.h"
#include "session/providers/feature_gates.h"

#include <QTimer>

namespace navigation_menu {

Access readAccess(ProviderContainer& container) {
  Access a;
  ProviderContainer* c = &container;
  a.feature = [c](const QString& key) { return c->read(featureProvider(key)); };
  a.module = [c](const QString& key) { return c->read(businessModuleProvider(key)); };
  a.hotel = [c](const QString& key) { return c->read(hotelFeatureProvider(key)); };
  a.multiBranch = container.read(isMultiBranchEnabledProvider);
  const AuthState& auth = container.read(authProvider).state();
  a.role = auth.user ? auth.user->role : QString();
  a.activeLocationIsWorkshop =
      navigationBranchStateOf(container.read(branchContextProvider).state()).activeLocationIsWorkshop;
  return a;
}

Translate translator(ProviderContainer& container) {
  ProviderContainer* c = &container;
  return [c](const QString& key) { return LocalizationRefExtension::tr(*c, key); };
}

AccessWatch::AccessWatch(ProviderContainer& container, QObject* context, std::function<void()> onChange)
    : m_context(context), m_onChange(std::move(onChange)) {
  const auto cb = [this] { schedule(); };
  m_subscriptions.push_back(container.listen(authProvider, cb));
  m_subscriptions.push_back(container.listen(businessProvider, cb));
  m_subscriptions.push_back(container.listen(branchContextProvider, cb));
  m_subscriptions.push_back(container.listen(isMultiBranchEnabledProvider, cb));
  m_subscriptions.push_back(container.listen(localizationProvider, cb));
  m_subscriptions.push_back(container.listen(navigationProvider, cb));
}

AccessWatch::~AccessWatch() { *m_pending = true; }

void AccessWatch::schedule() {
  if (*m_pending) return;
  *m_pending = true;
  std::weak_ptr<bool> pending = m_pending;
  QTimer::singleShot(0, m_context, [this, pending] {
    auto flag = pending.lock();
    if (!flag) return;
    *flag = false;
    m_onChange();
  });
}

}  // namespace navigation_menu

namespace navigation_menu {

ShellIdentity readIdentity(ProviderContainer& container) {
  ShellIdentity id;
  const BusinessState& business = container.read(businessProvider).state();
  id.title = business.business && !business.business->businessName.isEmpty() ? business.business->businessName
                                                                             : QStringLiteral("Kavori");
  if (business.business) id.logoUrl = business.business->logoUrl;
  const AuthState& auth = container.read(authProvider).state();
  id.userName = auth.user && !auth.user->fullName.isEmpty() ? auth.user->fullName : QStringLiteral("User");
  id.userInitial = id.userName.isEmpty() ? QStringLiteral("U") : id.userName.left(1).toUpper();
  id.roleLabel = auth.user && auth.user->role == QLatin1String("business_owner") ? QStringLiteral("Owner")
                                                                                 : QStringLiteral("Employee");
  return id;
}

}  // namespace navigation_menu

namespace navigation_menu {

namespace {
QCoro::Task<> signOutAsked(QPointer<QWidget> context, ProviderContainer* container) {
  const SignOutSequence& sequence = container->read(signOutSequenceProvider);
  (void)co_await sequence.run(std::move(context), *container);
}
}  // namespace

void signOut(ProviderContainer& container, QWidget* context) {
  // The sequence start-up binds: the open-shift check, then the unsent sales.
  runDetached(signOutAsked(QPointer<QWidget>(context), &container), "navigation.signOut");
}

}  // namespace navigation_menu
