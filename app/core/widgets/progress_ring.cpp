#include "core/widgets/progress_ring.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

ProgressRing::ProgressRing(const QString& accessibleName, QWidget* parent)
    : ProgressRing(accessibleName, kPageDiameter, Tokens::light().brand, parent) {
  setMinimumSize(kPageDiameter, kPageDiameter);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

ProgressRing::ProgressRing(const QString& accessibleName, int diameter, const QColor& color, QWidget* parent)
    : ProgressRing(accessibleName, diameter, color, Look{}, parent) {}

ProgressRing::ProgressRing(const QString& accessibleName, int diameter, const QColor& color, const Look& look,
                           QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_color(color), m_look(look), m_turn(new QVariantAnimation(this)) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(accessibleName);
  m_turn->setStartValue(0.0);
  m_turn->setEndValue(360.0);
  m_turn->setDuration(m_look.turnMs);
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
  const double pen = std::max(2.0, m_diameter / m_look.strokeDivisor);
  const double inset = m_look.fullInset ? pen : pen / 2;
  const QRectF ring(width() / 2.0 - m_diameter / 2.0 + inset, height() / 2.0 - m_diameter / 2.0 + inset,
                    m_diameter - 2 * inset, m_diameter - 2 * inset);
  if (m_look.trackOpacity > 0) {
    QColor track = m_color;
    track.setAlphaF(static_cast<float>(m_look.trackOpacity));
    p.setPen(QPen(track, pen));
    p.drawEllipse(ring);
  }
  p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(ring, int(-m_turn->currentValue().toDouble() * 16), m_look.arcDegrees * 16);
}
