/*
 * Paints a rounded bar filled to a clamped fraction, and names itself for accessibility by the
 * percentage it shows.
 */
#include "shared/widgets/charts/meter_bar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

MeterBar::MeterBar(const Look& look, double fraction, QWidget* parent) : QWidget(parent), m_look(look) {
  setFixedHeight(m_look.height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFraction(fraction);
}

// Keeps the raw value but names the clamped one: 1.2 stays 1.2 and reads "100.0%". Each call
// overwrites the accessible name, so a custom one must be set afterwards.
void MeterBar::setFraction(double fraction) {
  m_fraction = fraction;
  setAccessibleName(QString::number(shownFraction() * 100, 'f', 1) + QStringLiteral("%"));
  update();
}

double MeterBar::shownFraction() const { return std::clamp(m_fraction, 0.0, 1.0); }

void MeterBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF whole(rect());
  // A bar 5 high with a radius of 4 gets 2.5, a half circle at each end.
  const double radius = std::min(m_look.radius, std::min(whole.width(), whole.height()) / 2);
  QPainterPath track;
  track.addRoundedRect(whole, radius, radius);
  if (m_look.track) p.fillPath(track, *m_look.track);
  const double shown = shownFraction();
  if (shown <= 0) return;
  // A fill narrower than its corners is rounded less and would stick out of the track's round end
  // without this clip.
  p.setClipPath(track);
  QPainterPath fill;
  fill.addRoundedRect(QRectF(whole.left(), whole.top(), whole.width() * shown, whole.height()), radius, radius);
  p.fillPath(fill, m_look.fill);
}
