#include "core/widgets/app_floating_button.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_brightness.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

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
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(box, 16, 16);
  p.fillPath(shape, backgroundColor());
  if (isDown() || underMouse()) {
    QColor overlay = contentColor();
    overlay.setAlphaF(isDown() ? 0.14 : 0.06);
    p.fillPath(shape, overlay);
  }
  if (m_options.isSecondary) {
    p.setPen(QPen(m_dark ? Tokens::dark().border : ThemeColors::Palette::Vivid::kGrey300, 1));
    p.drawPath(shape);
  }
  if (hasFocus()) {
    p.setPen(QPen(m_options.isSecondary ? Tokens::light().brand : contentColor(), 1.5, Qt::DotLine));
    QPainterPath ring;
    ring.addRoundedRect(box.adjusted(3, 3, -3, -3), 13, 13);
    p.drawPath(ring);
  }
  const int textW = fontMetrics().horizontalAdvance(m_options.label);
  int x = (width() - (kFabIconSize + kFabGap + textW)) / 2;
  LineIcons::paint(p, m_options.icon, QRectF(x, (height() - kFabIconSize) / 2.0, kFabIconSize, kFabIconSize),
                   contentColor());
  x += kFabIconSize + kFabGap;
  p.setFont(font());
  p.setPen(contentColor());
  p.drawText(QRect(x, 0, textW + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, m_options.label);
}
