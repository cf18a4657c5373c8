#pragma once

// The side drawer of narrow windows: the business header, the whole menu with
// labels and the signed-in user with the sign-out button.

#include "core/providers/provider.h"

#include <QWidget>

#include <functional>
#include <vector>

class BranchShell;
class NavigationBranchIndicator;
class NavigationMenuSections;
class NavigationUserFooter;
class QLabel;

class NavigationMobileDrawer : public QWidget {
 public:
  // closeDrawer closes the drawer when it is open (and does nothing otherwise).
  NavigationMobileDrawer(ProviderContainer& container, BranchShell& navigationShell, bool isDark,
                         std::function<void()> closeDrawer, QWidget* parent = nullptr);

  [[nodiscard]] NavigationMenuSections* menu() const { return m_menu; }
  [[nodiscard]] NavigationUserFooter* footer() const { return m_footer; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] NavigationBranchIndicator* branchIndicator() const { return m_branch; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildIdentity();

  ProviderContainer& m_container;
  bool m_dark;
  std::function<void()> m_close;
  QWidget* m_header = nullptr;
  QLabel* m_title = nullptr;
  NavigationBranchIndicator* m_branch = nullptr;
  NavigationMenuSections* m_menu = nullptr;
  NavigationUserFooter* m_footer = nullptr;
  std::vector<Subscription> m_subscriptions;
};
