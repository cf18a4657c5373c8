#pragma once

// The frame of every page of the four navigation branches. From 600 logical
// pixels of window width: the desktop sidebar with the page's app bar beside
// the menu. Below: the page with the slide-in drawer, and the bottom bar on the
// branch home pages. It loads the business profile once a signed-in user
// reaches it, and answers back requests with the page's parent location or the
// dashboard branch.

#include "core/providers/provider.h"
#include "core/widgets/app_bar_config.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class BranchShell;
class ScaffoldKey;
class NavigationBottomBar;
class NavigationMobileDrawer;
class NavigationSidebar;
class QVBoxLayout;

class MainNavigationShell : public QWidget {
 public:
  // The fixed parent location of a path (it may carry a query), or none; the app
  // bar's parent table when not given.
  using ParentOf = std::function<std::optional<QString>(const QString& path)>;

  MainNavigationShell(ProviderContainer& container, BranchShell& navigationShell, ParentOf parentOf = {},
                      QWidget* parent = nullptr);
  ~MainNavigationShell() override;

  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] NavigationSidebar* sidebar() const { return m_sidebar; }
  [[nodiscard]] NavigationBottomBar* bottomBar() const { return m_bottomBar; }
  [[nodiscard]] NavigationMobileDrawer* drawer() const { return m_drawer; }
  // The app bar drawn from the page's registered settings, or null.
  [[nodiscard]] QWidget* appBar() const { return m_appBar; }

  void openDrawer();
  // Closes the drawer when it is open; otherwise nothing.
  void closeDrawer();
  [[nodiscard]] bool isDrawerOpen() const;

  // The answer to a back request when the branch on screen has no page to go
  // back to: true lets the shell page go; false means the shell acted itself.
  bool allowPop();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void relayout(bool force = false);
  void updateBottomBar();
  void updateAppBar();
  void start();
  void loadBusinessIfNeeded();
  [[nodiscard]] QString currentPath() const;

  ProviderContainer& m_container;
  // Held here, so that leaving it in the destructor needs no container: a shell
  // let go of by the router may be deleted after its scope.
  std::shared_ptr<ScaffoldKey> m_scaffoldKey;
  BranchShell* m_shell;
  std::weak_ptr<bool> m_shellAlive;
  int m_shellListener = 0;
  ParentOf m_parentOf;
  bool m_wide = true;
  bool m_dark = false;
  bool m_laidOut = false;
  QVBoxLayout* m_layout = nullptr;
  QPointer<QWidget> m_frame;
  QPointer<QWidget> m_branchView;
  QPointer<QWidget> m_appBar;
  std::optional<AppBarConfig> m_appBarConfig;
  QVBoxLayout* m_topBarBox = nullptr;
  NavigationSidebar* m_sidebar = nullptr;
  NavigationBottomBar* m_bottomBar = nullptr;
  NavigationMobileDrawer* m_drawer = nullptr;
  QPointer<QWidget> m_drawerLayer;
  QPointer<QWidget> m_window;
  std::vector<Subscription> m_subscriptions;
};
