/*
 * Builds the loading and error view of the customer pages and paints a padlock from plain shapes.
 * The padlock's coordinates are fractions of the widget's width and height, so one drawing serves
 * whatever size the constructor fixes.
 */
#include "features/customers/presentation/widgets/customer_ui.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/async_view.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace CustomerUi {

AsyncView* pageStates(bool isDark, std::function<void()> onRetry, QWidget* parent) {
  AsyncView::Options states;
  states.isDark = isDark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 40;
  states.trackedRing = true;
  states.onRetry = std::move(onRetry);
  return new AsyncView(std::move(states), parent);
}

Padlock::Padlock(const QColor& color, int size, QWidget* parent) : QWidget(parent), m_color(color) {
  setFixedSize(size, size);
}

void Padlock::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = width();
  const qreal h = height();
  p.setPen(QPen(m_color, w / 11, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF shackle(w * 0.3, h * 0.1, w * 0.4, h * 0.5);
  QPainterPath arc;
  // The legs end at 0.45 h, below the body's top edge at 0.42 h, so the body painted afterwards
  // hides their round ends.
  arc.moveTo(shackle.left(), h * 0.45);
  arc.lineTo(shackle.left(), shackle.center().y());
  // Qt counts angles counter-clockwise from three o'clock: starting at 180 and sweeping -180 runs
  // from the left leg over the top to the right one.
  arc.arcTo(shackle, 180, -180);
  arc.lineTo(shackle.right(), h * 0.45);
  p.drawPath(arc);
  p.setPen(Qt::NoPen);
  p.setBrush(m_color);
  p.drawRoundedRect(QRectF(w * 0.18, h * 0.42, w * 0.64, h * 0.48), w * 0.08, w * 0.08);
  p.setBrush(ThemeColors::kOnAccent);
  p.drawEllipse(QPointF(w * 0.5, h * 0.62), w * 0.06, w * 0.06);
  p.drawRect(QRectF(w * 0.48, h * 0.62, w * 0.04, h * 0.14));
}

}  // namespace CustomerUi
