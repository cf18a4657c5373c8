#include "core/widgets/progress_ring.h"

#include "core/theme/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

ProgressRing::ProgressRing(const QString& accessibleName, QWidget* parent)
    : ProgressRing(accessibleName, kPageDiameter, AppColors::kPrimary, parent) {
  setMinimumSize(kPageDiameter, kPageDiameter);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

ProgressRing::ProgressRing(const QString& accessibleName, int diameter, const QColor& color, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_color(color), m_turn(new QVariantAnimation(this)) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(accessibleName);
  m_turn->setStartValue(0.0);
  m_turn->setEndValue(360.0);
  m_turn->setDuration(900);
  m_turn->setLoopCount(-1);
  connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ProgressRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_turn->start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_turn->stop();
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double pen = std::max(2.0, m_diameter / 9.0);
  const double inset = pen / 2;
  const QRectF ring(width() / 2.0 - m_diameter / 2.0 + inset, height() / 2.0 - m_diameter / 2.0 + inset,
                    m_diameter - pen, m_diameter - pen);
  p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, int(-m_turn->currentValue().toDouble() * 16), 270 * 16);
}
