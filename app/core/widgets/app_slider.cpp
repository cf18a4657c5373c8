/*
 * Maps whole steps to pixels and back over one shared track geometry, so painting, hit testing and
 * knobCentre agree on where a step lies. A left press moves the knob there and marks the slider as
 * down; moves and the release are handled here only while that mark stands. The value, its signals
 * and the keys stay with QSlider.
 */
#include "core/widgets/app_slider.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kKnob = 18;
}  // namespace

AppSlider::AppSlider(int steps, QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setRange(0, std::max(1, steps));
  setSingleStep(1);
  // Under 10 steps the division gives 0, so a page is then one step.
  setPageStep(std::max(1, steps / 10));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(28);
}

// The track is inset by half the knob plus 2 pixels at each end, which keeps the knob inside the
// widget at both ends: a width of 200 gives a track from 11 that is 178 long.
double AppSlider::trackLeft() const { return kKnob / 2 + 2; }
double AppSlider::trackWidth() const { return std::max(1.0, width() - kKnob - 4); }

QPoint AppSlider::knobCentre(int position) const {
  const double share = maximum() > minimum() ? double(position - minimum()) / (maximum() - minimum()) : 0;
  return QPoint(static_cast<int>(std::lround(trackLeft() + share * trackWidth())), height() / 2);
}

// The inverse of knobCentre: an x outside the track clamps to its end, the rest rounds to the
// nearest step. With 10 steps on a width of 200, x = 110 gives 99 / 178 = 0.556 and so step 6.
int AppSlider::positionAt(double x) const {
  const double share = std::clamp((x - trackLeft()) / trackWidth(), 0.0, 1.0);
  return minimum() + static_cast<int>(std::lround(share * (maximum() - minimum())));
}

void AppSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool dark = PanelParts::isDark(this);
  const QColor brand = isEnabled() ? Tokens::light().brand : ThemeColors::kMidGrey;
  const double cy = height() / 2.0;
  const QRectF track(trackLeft(), cy - 2, trackWidth(), 4);
  p.setPen(Qt::NoPen);
  p.setBrush(ThemeColors::inactiveTrack(dark));
  p.drawRoundedRect(track, 2, 2);
  const double knobX = knobCentre(value()).x();
  p.setBrush(brand);
  p.drawRoundedRect(QRectF(track.left(), track.top(), knobX - track.left(), track.height()), 2, 2);
  if (hasFocus()) {
    p.setBrush(Tokens::withAlpha(brand, 0.18));
    p.drawEllipse(QPointF(knobX, cy), kKnob / 2 + 4, kKnob / 2 + 4);
  }
  p.setBrush(ThemeColors::kOnAccent);
  p.setPen(QPen(brand, 2));
  p.drawEllipse(QPointF(knobX, cy), kKnob / 2 - 1, kKnob / 2 - 1);
}

void AppSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  setSliderDown(true);
  setValue(positionAt(event->position().x()));
  event->accept();
}

void AppSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!isSliderDown()) return QSlider::mouseMoveEvent(event);
  setValue(positionAt(event->position().x()));
  event->accept();
}

void AppSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (!isSliderDown()) return QSlider::mouseReleaseEvent(event);
  // Set before the slider goes up, so a listener to sliderReleased reads the final value.
  setValue(positionAt(event->position().x()));
  setSliderDown(false);
  event->accept();
}

void AppSlider::wheelEvent(QWheelEvent* event) {
  // A page that scrolls keeps the wheel unless the slider has the focus.
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  QSlider::wheelEvent(event);
}
