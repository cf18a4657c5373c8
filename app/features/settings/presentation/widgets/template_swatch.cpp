/*
 * Paints a fixed-size colour swatch and turns a left click, Space, Return or Enter into one
 * callback. The options are fixed by the constructor; afterwards only the colour changes, through
 * setColour, which asks for a repaint. Painting puts down the fill and outline first, then the
 * icon, then the focus ring, so a later layer lies over an earlier one.
 */
#include "features/settings/presentation/widgets/template_swatch.h"

#include "features/settings/domain/template_colours.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TemplateSwatch::TemplateSwatch(Options options, std::optional<QColor> colour, bool isDark, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_colour(std::move(colour)), m_dark(isDark) {
  setFixedSize(m_options.size, m_options.size);
  if (!m_options.accessibleName.isEmpty()) setAccessibleName(m_options.accessibleName);
  // Without a callback the swatch shows no hand cursor and is not made a tab stop.
  if (m_options.onClick) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
  }
}

void TemplateSwatch::setColour(std::optional<QColor> colour) {
  // Equal colours, two empty ones included, cause no repaint.
  if (colour == m_colour) return;
  m_colour = std::move(colour);
  update();
}

bool TemplateSwatch::iconIsDark() const {
  // No colour or a fully transparent one gives false, so the icon is then drawn light.
  return m_colour && m_colour->alpha() > 0 && templatecolours::relativeLuminance(*m_colour) > 0.5;
}

void TemplateSwatch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so the shape moves in by half the outline to stay inside the
  // widget: with size 28 and outline 1.5 the inset is 0.75 and the shape 26.5 wide.
  const double half = m_options.outline / 2;
  const QRectF area = QRectF(rect()).adjusted(half, half, -half, -half);
  // A zero outline needs NoPen, because Qt draws a pen of width 0 as a one-pixel line.
  p.setPen(m_options.outline > 0 ? QPen(Tokens::of(m_dark).border, m_options.outline) : QPen(Qt::NoPen));
  p.setBrush(m_colour ? QBrush(*m_colour) : QBrush(Qt::transparent));
  if (m_options.round) {
    p.drawEllipse(area);
  } else {
    p.drawRoundedRect(area, m_options.radius, m_options.radius);
  }
  if (m_options.withIcon) {
    const QColor ink =
        iconIsDark() ? Tokens::withAlpha(ThemeColors::kBlack, 0.54) : Tokens::withAlpha(ThemeColors::kOnAccent, 0.7);
    const double side = m_options.size * 0.5;
    LineIcons::paint(p, LineIcon::colorFilter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), ink);
  }
  if (hasFocus()) {
    p.setPen(QPen(Tokens::of(m_dark).brand, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

void TemplateSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the swatch does not count, so dragging off it cancels the click.
  if (m_options.onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    m_options.onClick();
  }
  QWidget::mouseReleaseEvent(event);
}

void TemplateSwatch::keyPressEvent(QKeyEvent* event) {
  if (m_options.onClick &&
      (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    m_options.onClick();
    return;
  }
  QWidget::keyPressEvent(event);
}
