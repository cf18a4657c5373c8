#pragma once

// The bar along the bottom edge of narrow windows on the branch home pages: a
// tab per branch the user may use and the add button in the middle, each taking
// an equal share of the width.

#include "core/providers/provider.h"

#include <QWidget>

#include <memory>

class BranchShell;
class QAbstractButton;
class QHBoxLayout;
namespace navigation_menu {
class AccessWatch;
}

class NavigationBottomBar : public QWidget {
 public:
  NavigationBottomBar(ProviderContainer& container, BranchShell& navigationShell, bool isDark,
                      QWidget* parent = nullptr);
  ~NavigationBottomBar() override;

  // The shown entries in order (the add button among them), by their labels.
  [[nodiscard]] QList<QAbstractButton*> entries() const { return m_entries; }
  [[nodiscard]] QAbstractButton* entry(const QString& label) const;
  void rebuild();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void tapTab(int branch);

  ProviderContainer& m_container;
  BranchShell* m_shell;
  std::weak_ptr<bool> m_shellAlive;
  int m_shellListener = 0;
  bool m_dark;
  QHBoxLayout* m_row = nullptr;
  QList<QAbstractButton*> m_entries;
  std::unique_ptr<navigation_menu::AccessWatch> m_watch;
};
