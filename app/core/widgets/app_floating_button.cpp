/*
 * Draws an extended floating button entirely by itself and forwards its click to the callback in
 * the options. Colours are worked out at paint time from m_dark and isSecondary, so a changed
 * theme needs no more than a new m_dark before the next paint. sizeHint and paintEvent measure the
 * label with the same font and share the same spacing constants, and must be changed together.
 */
#include "core/widgets/app_floating_button.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/rounded_frame.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kHeight = 56;
constexpr int kFabPaddingH = 20;
constexpr int kFabIconSize = 22;
constexpr int kFabGap = 10;
}  // namespace

AppFloatingButton::AppFloatingButton(AppFloatingButtonOptions options, QWidget* parent)
    : QPushButton(parent), m_options(std::move(options)), m_dark(ThemeBrightness::resolve(m_options.isDark, parent)) {
  setObjectName(m_options.tag ? *m_options.tag : QStringLiteral("appFloatingButton"));
  setText(m_options.label);
  setAccessibleName(m_options.label);
  setCursor(Qt::PointingHandCursor);
  setFont(AppTextStyles::bodyLarge(m_dark).withWeight(700).font());
  setFixedHeight(kHeight);
  setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; padding: 0; }"));
  connect(this, &QPushButton::clicked, this, [this] {
    if (m_options.onPressed) m_options.onPressed();
  });
}

QColor AppFloatingButton::backgroundColor() const {
  if (!m_options.isSecondary) return Tokens::light().brand;
  return Tokens::of(m_dark).raisedSurface;
}

QColor AppFloatingButton::contentColor() const {
  if (!m_options.isSecondary) return ThemeColors::kOnAccent;
  return m_dark ? ThemeColors::kOnAccent : Tokens::light().text;
}

QSize AppFloatingButton::sizeHint() const {
  // A label 80 pixels wide gives 2 * 20 + 22 + 10 + 80 = 152.
  return {2 * kFabPaddingH + kFabIconSize + kFabGap + fontMetrics().horizontalAdvance(m_options.label), kHeight};
}

void AppFloatingButton::showEvent(QShowEvent* event) {
  QPushButton::showEvent(event);
  // Built before it was placed on its page: follow the page's theme now.
  m_dark = ThemeBrightness::resolve(m_options.isDark, this);
}

void AppFloatingButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The button floats over a list and is painted again with every frame of it:
  // its shape and icon come from the kit's caches.
  RoundedFrame::Look look;
  look.fill = backgroundColor();
  look.radius = 16;
  look.inset = 0.5;
  if (m_options.isSecondary) look.border = m_dark ? Tokens::dark().border : ThemeColors::Palette::Vivid::kGrey300;
  // With an overlay the face is painted in layers: the fill without its outline, then the
  // translucent tint, then the outline alone, so that the tint does not colour the outline. A
  // primary button has no outline and stops after two layers.
  if (isDown() || underMouse()) {
    QColor overlay = contentColor();
    overlay.setAlphaF(isDown() ? 0.14 : 0.06);
    RoundedFrame::Look plain = look;
    plain.border = QColor();
    RoundedFrame::paint(p, rect(), plain);
    RoundedFrame::Look over;
    over.fill = overlay;
    over.radius = 16;
    over.inset = 0.5;
    RoundedFrame::paint(p, rect(), over);
    if (look.border.isValid()) {
      look.fill = QColor();
      RoundedFrame::paint(p, rect(), look);
    }
  } else {
    RoundedFrame::paint(p, rect(), look);
  }
  if (hasFocus()) {
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The primary face is itself in the accent, so its ring takes the content colour to stay
    // visible.
    p.setPen(QPen(m_options.isSecondary ? Tokens::light().brand : contentColor(), 1.5, Qt::DotLine));
    QPainterPath ring;
    // Radius 13 is the face's 16 less the 3 pixels of inset, which keeps the two corners parallel.
    ring.addRoundedRect(box.adjusted(3, 3, -3, -3), 13, 13);
    p.drawPath(ring);
  }
  const int textW = fontMetrics().horizontalAdvance(m_options.label);
  // Icon, gap and label are centred as one group: in a width of 200, an 80-pixel label gives x =
  // (200 - 112) / 2 = 44.
  int x = (width() - (kFabIconSize + kFabGap + textW)) / 2;
  LineIcons::paintCached(p, m_options.icon, QRect(x, (height() - kFabIconSize) / 2, kFabIconSize, kFabIconSize),
                         contentColor());
  x += kFabIconSize + kFabGap;
  p.setFont(font());
  p.setPen(contentColor());
  p.drawText(QRect(x, 0, textW + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, m_options.label);
}
