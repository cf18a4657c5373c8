/*
 * Swaps the painted icon and badge for a child ring while busy. setBusy shows or hides the ring
 * and asks for a repaint, in which paintEvent draws nothing while busy, so the two do not overlap.
 */
#include "core/widgets/busy_icon_button.h"

#include "core/theme/text_colors.h"
#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/progress_ring.h"

#include <QPainter>

namespace {
constexpr int kBusyIconButtonRing = 20;
}

BusyIconButton::BusyIconButton(const QString& name, LineIcon icon, const QColor& color, int size, int iconSize,
                               QWidget* parent)
    : AppIconButton(name, icon, color, size, iconSize, parent),
      m_ring(new ProgressRing(name + QStringLiteral(", busy"), kBusyIconButtonRing, color, this)) {
  m_ring->hide();
  setProperty("busy", false);
  setProperty("badge", 0);
}

void BusyIconButton::setBusy(bool busy) {
  if (busy == m_busy) return;
  m_busy = busy;
  setProperty("busy", busy);
  m_ring->setVisible(busy);
  update();
}

void BusyIconButton::setBadge(int count) {
  if (count == m_badge) return;
  m_badge = count;
  // Holds the count as given, even where the drawn text is capped at "99+" or left out for 0 and
  // below.
  setProperty("badge", count);
  update();
}

void BusyIconButton::resizeEvent(QResizeEvent* event) {
  AppIconButton::resizeEvent(event);
  // Centres the ring again for each new size: a button 40 wide puts it at x = 10.
  m_ring->move((width() - kBusyIconButtonRing) / 2, (height() - kBusyIconButtonRing) / 2);
}

void BusyIconButton::paintEvent(QPaintEvent* event) {
  if (m_busy) return;  // the ring alone
  AppIconButton::paintEvent(event);
  if (m_badge <= 0) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QString text = m_badge > 99 ? QStringLiteral("99+") : QString::number(m_badge);
  QFont font = p.font();
  font.setPixelSize(10);
  font.setBold(true);
  p.setFont(font);
  // Leaves 4 pixels on each side of the text, but is at least as wide as it is high: a digit 6
  // pixels wide gives 14, raised to 16, which the corner radius of 8 turns into a circle.
  const int w = std::max(16, QFontMetrics(font).horizontalAdvance(text) + 8);
  const QRectF badge(width() - w - 1, 1, w, 16);
  p.setPen(Qt::NoPen);
  // The warning's amber deepened to the shade that carries the white count.
  p.setBrush(TextColors::fillUnderWhite(Tokens::of(this).warning));
  p.drawRoundedRect(badge, 8, 8);
  p.setPen(ThemeColors::kOnAccent);
  p.drawText(badge, Qt::AlignCenter, text);
}
