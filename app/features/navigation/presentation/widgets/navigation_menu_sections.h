#pragma once

// The main menu: the six titled sections with the entries the user may open,
// the entry of the screen on screen drawn as selected, sections folded and
// unfolded by their headers (kept by the menu state). Labels, or an icon-only
// rail. It redraws whenever the location, the menu state, the session, the
// business profile, the branch context or the language changes.

#include "core/providers/provider.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>

class BranchShell;
class NavigationDrawerItem;
class NavigationPosItems;
class NavigationSectionHeader;
class QVBoxLayout;
namespace navigation_menu {
class AccessWatch;
struct NavTarget;
}  // namespace navigation_menu

class NavigationMenuSections : public QScrollArea {
 public:
  NavigationMenuSections(ProviderContainer& container, BranchShell& navigationShell, bool isExpanded, bool isDark,
                         std::function<void()> onItemTap = {}, QWidget* parent = nullptr);
  ~NavigationMenuSections() override;

  void setExpandedForm(bool isExpanded);

  // What is drawn now.
  [[nodiscard]] QList<NavigationSectionHeader*> headers() const { return m_headers; }
  [[nodiscard]] QList<NavigationDrawerItem*> entries() const { return m_entries; }
  [[nodiscard]] NavigationPosItems* posItems() const { return m_pos; }
  [[nodiscard]] NavigationDrawerItem* entry(const QString& label) const;
  [[nodiscard]] NavigationSectionHeader* header(const QString& title) const;

  // Redraws now (otherwise it happens on the next turn of the event loop after a change).
  void rebuild();

 private:
  void handleNavAction(const navigation_menu::NavTarget& target);

  ProviderContainer& m_container;
  BranchShell* m_shell;
  bool m_expanded;
  bool m_dark;
  std::function<void()> m_onItemTap;
  std::unique_ptr<navigation_menu::AccessWatch> m_watch;
  int m_shellListener = 0;
  std::weak_ptr<bool> m_shellAlive;
  QPointer<QWidget> m_content;
  QList<NavigationSectionHeader*> m_headers;
  QList<NavigationDrawerItem*> m_entries;
  NavigationPosItems* m_pos = nullptr;
};
