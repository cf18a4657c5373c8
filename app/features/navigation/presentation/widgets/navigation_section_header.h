#pragma once

// The title row of a foldable menu section (its title in capitals and a chevron
// that points down while the section is open), or, in the icon-only menu, a
// plain divider that cannot be tapped.

#include <QAbstractButton>

#include <functional>

class NavIconView;

class NavigationSectionHeader : public QAbstractButton {
 public:
  NavigationSectionHeader(QString title, bool isExpanded, bool isDark, bool isSectionOpen, std::function<void()> onTap,
                          QWidget* parent = nullptr);

  void setSectionOpen(bool open);
  [[nodiscard]] bool isSectionOpen() const { return m_open; }
  [[nodiscard]] bool isDivider() const { return !m_expanded; }
  [[nodiscard]] const QString& title() const { return m_title; }
  [[nodiscard]] NavIconView* chevron() const { return m_chevron; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_title;
  bool m_expanded;
  bool m_dark;
  bool m_open;
  NavIconView* m_chevron = nullptr;
};
