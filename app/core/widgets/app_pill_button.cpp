/*
 * Draws a tinted pill button whose text colour is worked out from its accent. The face is built up
 * in order: tint, hover or press layer, outline, icon, text. ink serves the icon, the text and the
 * hover layer, so these change together when the accent or the theme differs. The padding and gap
 * constants are used both in sizeHint and in paintEvent, which have to agree for the text to fit.
 */
#include "core/widgets/app_pill_button.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/panel_parts.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPillPadding = 14;
constexpr int kPillIcon = 16;
constexpr int kPillGap = 6;

QColor pillTint(QColor accent, bool isDark) {
  accent.setAlphaF(isDark ? 0.22 : 0.12);
  return accent;
}

}  // namespace

AppPillButton::AppPillButton(const QString& text, const QColor& accent, bool isDark, std::optional<LineIcon> icon,
                             QWidget* parent)
    : QAbstractButton(parent), m_accent(accent), m_dark(isDark), m_icon(icon) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFont(AppTextStyles::bodySmall(isDark).withWeight(700).font());
  setFixedHeight(kHeight);
}

QColor AppPillButton::ink() const {
  // The pill lies on a card or on the page: its text reads on either.
  const QColor tint = pillTint(m_accent, m_dark);
  return TextColors::readable(TextColors::onTint(m_accent, tint, m_dark), tint, PanelParts::surface(m_dark));
}

QSize AppPillButton::sizeHint() const {
  const int icon = m_icon ? kPillIcon + kPillGap : 0;
  // With an icon and a text of 50 pixels: 28 + 22 + 50 + 1 = 101.
  return {2 * kPillPadding + icon + fontMetrics().horizontalAdvance(text()) + 1, kHeight};
}

void AppPillButton::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  // paintEvent asks underMouse, so a repaint is needed when the pointer comes or goes.
  update();
}

void AppPillButton::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  update();
}

void AppPillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath pill;
  pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
  p.fillPath(pill, pillTint(m_accent, m_dark));
  const QColor ink = this->ink();
  if (underMouse() || isDown()) {
    QColor hover = ink;
    hover.setAlphaF(isDown() ? 0.14 : 0.07);
    p.fillPath(pill, hover);
  }
  QColor outline = m_accent;
  outline.setAlphaF(0.55);
  p.setPen(QPen(hasFocus() ? Tokens::light().brand : outline, hasFocus() ? 2.0 : 1.0));
  p.drawPath(pill);
  int x = kPillPadding;
  if (m_icon) {
    LineIcons::paint(p, *m_icon, QRectF(x, (height() - kPillIcon) / 2.0, kPillIcon, kPillIcon), ink);
    x += kPillIcon + kPillGap;
  }
  p.setFont(font());
  p.setPen(ink);
  // At the hinted width of 101, x is 36 and the text gets 101 - 36 - 14 + 1 = 52 pixels.
  p.drawText(QRect(x, 0, width() - x - kPillPadding + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
