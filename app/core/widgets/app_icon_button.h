#pragma once

// A round icon button of the bars and fields: the icon centred, a soft circle
// under the mouse, an accent ring while it has the keyboard focus. Its text is
// its accessible name and tooltip, so screen readers and tests find it by role
// and name.

#include "core/widgets/line_icons.h"

#include <QColor>
#include <QToolButton>

class AppIconButton : public QToolButton {
  Q_OBJECT

 public:
  AppIconButton(const QString& name, LineIcon icon, const QColor& color, int size = 40, int iconSize = 24,
                QWidget* parent = nullptr);

  void setIconColor(const QColor& color);
  [[nodiscard]] QColor iconColor() const { return m_color; }
  [[nodiscard]] LineIcon appIcon() const { return m_icon; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LineIcon m_icon;
  QColor m_color;
  int m_iconSize;
};
