/*
 * Runs a staggered entrance on one clock. add() puts an effect on each widget and extends the
 * total time; start() then runs the clock from 0 to that total, and each tick passes through
 * apply(), which works out each part's own progress and hands it to its effect. Both ways of
 * ending, the clock running out and finish(), go through release(), which drops the parts, so
 * another entrance needs new add() calls.
 */
#include "features/auth/presentation/widgets/entrance_timeline.h"

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

// Draws its widget with an opacity, a shift and a scale about its centre.
class EntranceEffect : public QGraphicsEffect {
 public:
  explicit EntranceEffect(QPointF maxOffset) : m_maxOffset(maxOffset) {}

  void set(double opacity, QPointF offset, double scale) {
    m_opacity = opacity;
    m_offset = offset;
    m_scale = scale;
    update();
  }

  // The shift shrinks from its full size to zero, so the places at both ends enclose the path: a
  // 100x40 rect with offset (0, 16) gives 100x56.
  [[nodiscard]] QRectF boundingRectFor(const QRectF& rect) const override {
    return rect.united(rect.translated(m_maxOffset));
  }

 protected:
  void draw(QPainter* painter) override {
    if (m_opacity <= 0.0) return;
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
    const QRectF box(origin, pixmap.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    // The last transform applies first: the centre moves to the origin, is scaled there, then goes
    // to its shifted place.
    painter->translate(box.center() + m_offset);
    painter->scale(m_scale, m_scale);
    painter->translate(-box.center());
    painter->drawPixmap(origin, pixmap);
    painter->restore();
  }

 private:
  QPointF m_maxOffset;
  double m_opacity = 0.0;
  QPointF m_offset;
  double m_scale = 1.0;
};

EntranceTimeline::EntranceTimeline(QObject* parent) : QObject(parent), m_clock(new QVariantAnimation(this)) {
  m_clock->setStartValue(0);
  m_clock->setEasingCurve(QEasingCurve::Linear);
  // Linear, with end value equal to duration, so the value is the elapsed milliseconds; the easing
  // belongs to each part in apply().
  connect(m_clock, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { apply(v.toInt()); });
  connect(m_clock, &QAbstractAnimation::finished, this, [this] { release(); });
}

void EntranceTimeline::add(QWidget* part, int delayMs, int durationMs, QPointF offset, double scale) {
  if (!part) return;
  auto* effect = new EntranceEffect(offset);
  part->setGraphicsEffect(effect);
  m_parts.push_back({part, effect, delayMs, std::max(1, durationMs), offset, scale});
  m_total = std::max(m_total, delayMs + durationMs);
  apply(0);
}

void EntranceTimeline::start() {
  if (m_parts.empty()) return;
  m_clock->setEndValue(m_total);
  m_clock->setDuration(m_total);
  m_clock->start();
}

void EntranceTimeline::finish() {
  m_clock->stop();
  apply(m_total);
  release();
}

bool EntranceTimeline::isRunning() const { return m_clock->state() == QAbstractAnimation::Running; }

void EntranceTimeline::apply(int elapsedMs) {
  static const QEasingCurve ease(QEasingCurve::OutCubic);
  for (const Piece& part : m_parts) {
    if (!part.effect) continue;
    // With delay 100 and duration 400, 300 ms gives 0.5, eased to 0.875: opacity 0.5, an offset of
    // 16 down to 2.
    const double linear = std::clamp(double(elapsedMs - part.delay) / part.duration, 0.0, 1.0);
    const double t = ease.valueForProgress(linear);
    part.effect->set(linear, part.offset * (1.0 - t), part.scale + (1.0 - part.scale) * t);
  }
}

void EntranceTimeline::release() {
  // In place now: the widgets paint on their own again.
  for (const Piece& part : m_parts) {
    // An effect set on the widget by someone else since add() is left alone.
    if (part.widget && part.effect && part.widget->graphicsEffect() == part.effect)
      part.widget->setGraphicsEffect(nullptr);
  }
  m_parts.clear();
}
