#pragma once

// The frame of the navigation branches on windows of 600 logical pixels and
// wider: the navigation column (260 px, or a 78 px icon strip when collapsed), a
// 1 px divider, and the page's app bar above the page.

#include "core/providers/provider.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class BranchShell;
class NavigationBranchIndicator;
class NavigationBusinessAvatar;
class NavigationMenuSections;
class NavigationUserFooter;
class QAbstractButton;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;

class NavigationSidebar : public QWidget {
 public:
  static constexpr int kExpandedWidth = 260;
  static constexpr int kCollapsedWidth = 78;

  // The sidebar places the app bar (may be null) and the branch view.
  NavigationSidebar(ProviderContainer& container, BranchShell& navigationShell, QWidget* appBar, bool isDark,
                    QWidget* parent = nullptr);
  ~NavigationSidebar() override;

  // Replaces the app bar above the page (null: the page starts at the top).
  void setAppBar(QWidget* appBar);
  // Takes the branch view back before the sidebar goes (the shell re-places it).
  QWidget* releaseBranchView();

  [[nodiscard]] QWidget* navigationColumn() const { return m_column; }
  [[nodiscard]] NavigationMenuSections* menu() const { return m_menu; }
  [[nodiscard]] QAbstractButton* collapseButton() const { return m_collapse; }
  [[nodiscard]] QAbstractButton* addButton() const { return m_add; }
  [[nodiscard]] QLabel* titleLabel() const { return m_title; }
  [[nodiscard]] NavigationBusinessAvatar* avatar() const { return m_avatar; }
  [[nodiscard]] NavigationBranchIndicator* branchIndicator() const { return m_branch; }
  [[nodiscard]] NavigationUserFooter* footer() const { return m_footer; }
  [[nodiscard]] QWidget* appBar() const { return m_appBar; }

 private:
  void rebuildColumn();
  void applyWidth(bool animate);

  ProviderContainer& m_container;
  BranchShell& m_shell;
  bool m_dark;
  bool m_expanded = true;
  QWidget* m_column = nullptr;
  QVBoxLayout* m_columnLayout = nullptr;
  QWidget* m_columnParts = nullptr;
  QVBoxLayout* m_content = nullptr;
  QPointer<QWidget> m_appBar;
  QPointer<QWidget> m_branchView;
  NavigationMenuSections* m_menu = nullptr;
  QAbstractButton* m_collapse = nullptr;
  QAbstractButton* m_add = nullptr;
  QLabel* m_title = nullptr;
  NavigationBusinessAvatar* m_avatar = nullptr;
  NavigationBranchIndicator* m_branch = nullptr;
  NavigationUserFooter* m_footer = nullptr;
  QVariantAnimation* m_widthAnimation = nullptr;
  std::vector<Subscription> m_subscriptions;
};
