#pragma once

// The badge under the business name: the branch the application works in, or
// "All Branches" in the all-branches view; a tap opens the branch switcher
// unless the user is locked to one branch. Without the multi-branch capability
// it takes no space.

#include "core/providers/provider.h"

#include <QAbstractButton>

class QLabel;
class NavIconView;
struct NavigationBranchState;

class NavigationBranchIndicator : public QAbstractButton {
 public:
  NavigationBranchIndicator(ProviderContainer& container, bool isDark, QWidget* parent = nullptr);

  struct Look {
    bool allBranches = false;
    QString label;
  };
  // "All Branches" without a current id in the all-branches view; else the
  // active branch's name, "Main Branch" when none is active.
  [[nodiscard]] static Look lookOf(const NavigationBranchState& state);
  [[nodiscard]] static QColor accent(bool allBranches);

  [[nodiscard]] QLabel* labelView() const { return m_label; }
  [[nodiscard]] NavIconView* leadingIcon() const { return m_leading; }
  [[nodiscard]] NavIconView* trailingIcon() const { return m_trailing; }
  [[nodiscard]] bool isLocked() const { return m_locked; }
  [[nodiscard]] bool isAllBranches() const { return m_all; }

  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();

  ProviderContainer& m_container;
  bool m_dark;
  bool m_locked = false;
  bool m_all = false;
  QLabel* m_label = nullptr;
  NavIconView* m_leading = nullptr;
  NavIconView* m_trailing = nullptr;
  Subscription m_branch;
  Subscription m_multi;
};
