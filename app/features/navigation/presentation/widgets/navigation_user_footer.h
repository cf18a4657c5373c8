#pragma once

// The signed-in user at the foot of the sidebar and the drawer: the initial in a
// circle, the name above the role label, and the sign-out button; in the
// icon-only form the circle above the button.

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
namespace navigation_menu {
struct ShellIdentity;
}

class NavigationUserFooter : public QWidget {
 public:
  NavigationUserFooter(const navigation_menu::ShellIdentity& identity, bool isExpanded, bool isDark,
                       std::function<void()> onSignOut, QWidget* parent = nullptr);
  [[nodiscard]] QAbstractButton* signOutButton() const { return m_signOut; }
  [[nodiscard]] QLabel* nameLabel() const { return m_name; }
  [[nodiscard]] QLabel* roleLabel() const { return m_role; }
  [[nodiscard]] QLabel* initialLabel() const { return m_initial; }

 private:
  QAbstractButton* m_signOut = nullptr;
  QLabel* m_name = nullptr;
  QLabel* m_role = nullptr;
  QLabel* m_initial = nullptr;
};

// A round icon button of the navigation views (collapse, expand, sign-out, add).
QAbstractButton* navigationIconButton(int icon, const QColor& color, const QString& name, int size, const QColor& fill,
                                      QWidget* parent);
