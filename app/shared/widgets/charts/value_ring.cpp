/*
 * Paints a fraction as an arc over a track circle. The fraction is stored as given, while the arc
 * and the accessible name use the clamped value: 1.3 stays 1.3 but reads 100.0%.
 */
#include "shared/widgets/charts/value_ring.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

ValueRing::ValueRing(const Look& look, double fraction, QWidget* parent) : QWidget(parent), m_look(look) {
  setFixedSize(look.diameter, look.diameter);
  m_centre = new QVBoxLayout(this);
  const int inset = int(std::ceil(look.stroke)) + 4;
  m_centre->setContentsMargins(inset, inset, inset, inset);
  m_centre->setSpacing(0);
  m_centre->setAlignment(Qt::AlignCenter);
  setFraction(fraction);
}

void ValueRing::setFraction(double fraction) {
  m_fraction = fraction;
  setAccessibleName(QString::number(shownFraction() * 100, 'f', 1) + QStringLiteral("%"));
  update();
}

double ValueRing::shownFraction() const { return std::clamp(m_fraction, 0.0, 1.0); }

void ValueRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double half = m_look.stroke / 2;
  // The pen straddles its outline, so half the stroke comes off each side to keep the ring inside
  // the widget.
  const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(m_look.track, m_look.stroke));
  p.drawEllipse(box);
  const double shown = shownFraction();
  if (shown <= 0) return;
  p.setPen(QPen(m_look.fill, m_look.stroke, Qt::SolidLine, Qt::FlatCap));
  // Qt: 0 at three o'clock, counter-clockwise positive, in 1/16 degree.
  p.drawArc(box, 90 * 16, -int(std::lround(shown * 360 * 16)));
}
