#include "core/widgets/tint_panel.h"

#include "core/theme/theme_colors.h"
#include "core/widgets/rounded_frame.h"

#include <QPainter>
#include <QVBoxLayout>

TintPanel::TintPanel(const Look& look, QWidget* parent) : QWidget(parent), m_look(look) {}

void TintPanel::setLook(const Look& look) {
  m_look = look;
  update();
}

void TintPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  RoundedFrame::Look frame;
  frame.fill = m_look.fill;
  frame.border = m_look.border;
  frame.borderWidth = m_look.borderWidth;
  frame.radius = m_look.radius;
  frame.inset = m_look.border.isValid() ? m_look.borderWidth / 2.0 : 0;
  RoundedFrame::paintDirect(p, rect(), frame);
}

TintPanel* TintPanel::filling(QWidget* owner, const Look& look) {
  auto* outer = new QVBoxLayout(owner);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new TintPanel(look, owner);
  outer->addWidget(panel);
  return panel;
}

TintPanel::Look TintPanel::outlined(const QColor& fill, bool isDark, int radius) {
  Look look;
  look.fill = fill;
  look.border = ThemeColors::line(isDark);
  look.radius = radius;
  return look;
}
