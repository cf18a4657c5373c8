#pragma once

// Reading the gate answers of the navigation views from the provider scope, and
// watching what they depend on.

#include "features/navigation/presentation/utils/navigation_menu_model.h"

#include "core/providers/provider.h"

#include <functional>
#include <vector>

class QWidget;

namespace navigation_menu {

[[nodiscard]] Access readAccess(ProviderContainer& container);
[[nodiscard]] Translate translator(ProviderContainer& container);

// Calls back once per turn of the event loop after the session, the business
// profile, the branch context, the multi-branch switch, the language or the menu
// state changed (the gates follow the first two). Destroy it to stop.
class AccessWatch {
 public:
  AccessWatch(ProviderContainer& container, QObject* context, std::function<void()> onChange);
  ~AccessWatch();
  AccessWatch(const AccessWatch&) = delete;
  AccessWatch& operator=(const AccessWatch&) = delete;
  // Asks for the callback on the next turn of the event loop.
  void schedule();

 private:
  std::vector<Subscription> m_subscriptions;
  QObject* m_context;
  std::function<void()> m_onChange;
  std::shared_ptr<bool> m_pending = std::make_shared<bool>(false);
};

}  // namespace navigation_menu

namespace navigation_menu {

// The header and footer texts of the sidebar and the drawer.
struct ShellIdentity {
  QString title;                   // the business name, "Kavori" without one
  std::optional<QString> logoUrl;  // none without a loaded profile
  QString userName;                // "User" without a user or a name
  QString userInitial;             // "U" for an empty name
  QString roleLabel;               // "Owner" or "Employee"
};
[[nodiscard]] ShellIdentity readIdentity(ProviderContainer& container);

}  // namespace navigation_menu

namespace navigation_menu {
// The sign-out of the sidebar and the drawer.
void signOut(ProviderContainer& container, QWidget* context = nullptr);
}  // namespace navigation_menu
