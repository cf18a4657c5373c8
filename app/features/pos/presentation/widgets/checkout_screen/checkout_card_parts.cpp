/*
 * Draws the card icons as strokes scaled to the icon's size, and paints a label whose font gives
 * way to its width. paintIcon holds the shapes; icon runs it on a transparent pixmap, and
 * setIconColor puts the result on a label, which is also how iconLabel fills a new one. Nothing is
 * cached here, so each colour change draws the icon again.
 */
#include "features/pos/presentation/widgets/checkout_screen/checkout_card_parts.h"

#include "core/theme/theme_colors.h"
#include "core/widgets/panel_parts.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace checkout_parts {

QColor amber() { return ThemeColors::Palette::kAmber500; }
QColor orange(bool isDark) { return isDark ? ThemeColors::Palette::kOrange400 : ThemeColors::Palette::kOrange700; }
QColor green(bool isDark) { return isDark ? ThemeColors::Palette::kGreen400 : ThemeColors::Palette::kGreen700; }
QColor purple(bool isDark) { return isDark ? ThemeColors::Palette::kViolet300 : ThemeColors::Palette::kViolet600; }
QLabel* iconLabel(CardIcon which, const QColor& color, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFixedSize(size, size);
  // Clicks pass through to the widget beneath the icon.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  setIconColor(label, which, color, size);
  return label;
}

void setIconColor(QLabel* label, CardIcon which, const QColor& color, int size) {
  label->setPixmap(icon(which, color, size).pixmap(size, size, QIcon::Normal, QIcon::On));
}

QIcon icon(CardIcon which, const QColor& color, int size) {
  // Twice the pixels at ratio 2: size 18 gives a 36-pixel square painted in coordinates 0 to 18.
  // The ratio has to be set before the painter opens, or the drawing would fill one quarter.
  QPixmap pixmap(size * 2, size * 2);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(2.0);
  QPainter p(&pixmap);
  paintIcon(p, which, QRectF(0, 0, size, size), color);
  p.end();
  return QIcon(pixmap);
}

void paintIcon(QPainter& p, CardIcon icon, const QRectF& box, const QColor& color) {
  p.save();
  p.translate(box.topLeft());
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(box.width(), box.height());
  // The stroke is a twelfth of the side but at least 1.2: 18 gives 1.5, and 12 gives 1.2 instead
  // of 1.
  const double w = std::max(1.2, s / 12.0);
  QPen pen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon) {
    case CardIcon::phone: {
      const QRectF body(s * 0.3, s * 0.1, s * 0.4, s * 0.8);
      p.drawRoundedRect(body, s * 0.08, s * 0.08);
      p.drawLine(QPointF(s * 0.45, s * 0.78), QPointF(s * 0.55, s * 0.78));
      break;
    }
    case CardIcon::percent: {
      p.drawEllipse(QRectF(s * 0.18, s * 0.18, s * 0.22, s * 0.22));
      p.drawEllipse(QRectF(s * 0.6, s * 0.6, s * 0.22, s * 0.22));
      p.drawLine(QPointF(s * 0.78, s * 0.2), QPointF(s * 0.22, s * 0.8));
      break;
    }
    case CardIcon::info: {
      p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
      p.drawLine(QPointF(s * 0.5, s * 0.45), QPointF(s * 0.5, s * 0.7));
      p.setBrush(color);
      p.drawEllipse(QPointF(s * 0.5, s * 0.31), w * 0.6, w * 0.6);
      break;
    }
    case CardIcon::tag: {
      QPainterPath path;
      path.moveTo(s * 0.12, s * 0.14);
      path.lineTo(s * 0.5, s * 0.14);
      path.lineTo(s * 0.88, s * 0.52);
      path.lineTo(s * 0.52, s * 0.88);
      path.lineTo(s * 0.12, s * 0.5);
      path.closeSubpath();
      p.drawPath(path);
      p.setBrush(color);
      p.drawEllipse(QPointF(s * 0.32, s * 0.34), w * 0.7, w * 0.7);
      break;
    }
  }
  p.restore();
}

FitTextLabel::FitTextLabel(QWidget* parent) : QLabel(parent) {
  setWordWrap(false);
  // With the width ignored, a layout may make the label narrower than its text.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // It shrinks its text to its width itself.
  setProperty("elidesText", true);
}

QSize FitTextLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void FitTextLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QFont font = this->font();
  const QRect box = contentsRect();
  // pixelSize() is -1 for a font set in points; QFontInfo then gives the resolved size.
  const int full = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  // From 16 it tries 16 down to 9; if none fits, the text is drawn at 9.
  for (int size = full; size > full / 2; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).horizontalAdvance(text()) <= box.width()) break;
  }
  p.setFont(font);
  p.setPen(palette().color(foregroundRole()));
  p.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

}  // namespace checkout_parts
