/*
 * Draws a turning arc, either as a widget or as a single frame on another painter. A looping
 * animation runs from 0 to 360 degrees and asks for a repaint at each step; paintEvent reads the
 * angle back from it, so no other copy of the turn is kept. Showing the widget starts the
 * animation and hiding it stops it, so a hidden ring costs no repaints.
 */
#include "core/widgets/progress_ring.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTime>
#include <QVariantAnimation>

#include <algorithm>

ProgressRing::ProgressRing(const QString& accessibleName, QWidget* parent)
    : ProgressRing(accessibleName, kPageDiameter, Tokens::light().brand, parent) {
  // The sized constructor has fixed the widget at its diameter. Opening the upper limit again lets
  // a layout stretch it, while the arc keeps its 36 px because paint centres m_diameter in the
  // box.
  setMinimumSize(kPageDiameter, kPageDiameter);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

ProgressRing::ProgressRing(const QString& accessibleName, int diameter, const QColor& color, QWidget* parent)
    : ProgressRing(accessibleName, diameter, color, Look{}, parent) {}

ProgressRing::ProgressRing(const QString& accessibleName, int diameter, const QColor& color, const Look& look,
                           QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_color(color), m_look(look), m_turn(new QVariantAnimation(this)) {
  setFixedSize(diameter, diameter);
  // Clicks go through to whatever lies beneath, such as a button that carries the ring.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(accessibleName);
  m_turn->setStartValue(0.0);
  m_turn->setEndValue(360.0);
  m_turn->setDuration(m_look.turnMs);
  m_turn->setLoopCount(-1);
  connect(m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QWidget* ProgressRing::centredRow(const QString& accessibleName, int diameter, int padding, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, padding, 0, padding);
  layout->addWidget(new ProgressRing(accessibleName, diameter, Tokens::light().brand, row), 0, Qt::AlignCenter);
  return row;
}

void ProgressRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_turn->start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_turn->stop();
}

void ProgressRing::paint(QPainter& p, const QRectF& box, int diameter, const QColor& color, const Look& look,
                         double turnDegrees) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // A 36 px ring with divisor 9 gets a 4 px pen, is inset by 2 and has an oval 32 px wide; at 12
  // px the quotient 1.33 is raised to 2.
  const double pen = std::max(2.0, diameter / look.strokeDivisor);
  const double inset = look.fullInset ? pen : pen / 2;
  const QRectF ring(box.center().x() - diameter / 2.0 + inset, box.center().y() - diameter / 2.0 + inset,
                    diameter - 2 * inset, diameter - 2 * inset);
  if (look.trackOpacity > 0) {
    QColor track = color;
    track.setAlphaF(static_cast<float>(look.trackOpacity));
    p.setPen(QPen(track, pen));
    p.drawEllipse(ring);
  }
  p.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign makes the
  // ring turn clockwise.
  p.drawArc(ring, int(-turnDegrees * 16), look.arcDegrees * 16);
  p.restore();
}

double ProgressRing::turnNow(const Look& look) {
  // At least 1, so that the remainder below cannot divide by zero. With 900 ms, a clock 450 ms
  // into a turn gives 180 degrees, and rings of equal turn time stay in step.
  const int turn = std::max(1, look.turnMs);
  return (QTime::currentTime().msecsSinceStartOfDay() % turn) * 360.0 / turn;
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, QRectF(rect()), m_diameter, m_color, m_look, m_turn->currentValue().toDouble());
}
