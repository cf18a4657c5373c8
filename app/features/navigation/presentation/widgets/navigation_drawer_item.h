#pragma once

// One menu entry: icon, label and selection highlight, full width with its label
// or icon-only (the label then shows as a tooltip). A click anywhere runs the
// tap action.

#include "features/navigation/presentation/widgets/navigation_icons.h"

#include <QAbstractButton>

#include <functional>

class QLabel;

struct NavigationDrawerItemOptions {
  std::function<void()> onTap;
  NavIcon icon = NavIcon::grid;
  bool filledWhenSelected = true;  // the selected icon is the filled form
  QString label;
  bool isSelected = false;
  bool isDark = false;
  bool isExpanded = true;
  QWidget* trailing = nullptr;  // shown after the label in the expanded form only
};

class NavigationDrawerItem : public QAbstractButton {
 public:
  explicit NavigationDrawerItem(NavigationDrawerItemOptions options, QWidget* parent = nullptr);

  void setSelected(bool selected);
  [[nodiscard]] bool isSelected() const { return m_options.isSelected; }
  [[nodiscard]] bool isExpandedForm() const { return m_options.isExpanded; }
  [[nodiscard]] const QString& label() const { return m_options.label; }
  [[nodiscard]] QLabel* labelView() const { return m_label; }
  [[nodiscard]] NavIconView* iconView() const { return m_icon; }
  [[nodiscard]] QWidget* trailing() const { return m_options.trailing; }

  static QColor highlight(bool isDark);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void restyle();

  NavigationDrawerItemOptions m_options;
  NavIconView* m_icon = nullptr;
  QLabel* m_label = nullptr;
};
