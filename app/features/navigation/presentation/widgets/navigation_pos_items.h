#pragma once

// The point-of-sale group of the menu: the foldable entry "POS Billing" and, while
// it is open, the POS screens the user may open (as icons in the icon-only menu).

#include "core/providers/provider.h"

#include <QWidget>

#include <functional>

class AppRouter;
class NavigationDrawerItem;

class NavigationPosItems : public QWidget {
 public:
  // `path` is the current location's path; `navigate` goes to a location.
  NavigationPosItems(ProviderContainer& container, bool isDark, bool isExpanded, std::function<void()> onItemTap,
                     QString path, std::function<void(const QString&)> navigate, QWidget* parent = nullptr);

  [[nodiscard]] NavigationDrawerItem* groupEntry() const { return m_group; }
  [[nodiscard]] QList<NavigationDrawerItem*> subEntries() const { return m_entries; }

 private:
  NavigationDrawerItem* m_group = nullptr;
  QList<NavigationDrawerItem*> m_entries;
};
