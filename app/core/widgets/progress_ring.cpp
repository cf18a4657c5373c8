#include "core/widgets/progress_ring.h"

#include "core/theme/app_theme.h"

#include <QPainter>
#include <QVariantAnimation>

ProgressRing::ProgressRing(const QString& accessibleName, QWidget* parent)
    : QWidget(parent), m_turn(new QVariantAnimation(this)) {
  setAccessibleName(accessibleName);
  m_turn->setStartValue(0.0);
  m_turn->setEndValue(360.0);
  m_turn->setDuration(900);
  m_turn->setLoopCount(-1);
  connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
  m_turn->start();
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(width() / 2.0 - 18, height() / 2.0 - 18, 36, 36);
  p.setPen(QPen(AppColors::kPrimary, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(r, int(-m_turn->currentValue().toDouble() * 16), 270 * 16);
}
