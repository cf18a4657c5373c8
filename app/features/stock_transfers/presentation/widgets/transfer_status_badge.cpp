/*
 * Draws a transfer's status as a pill with an icon and a bold label, either as a widget or
 * straight into another painter. The static functions do the work from a status text. The widget
 * keeps only its text and two flags and passes them on, so both ways give the same pill. Size and
 * painting take their numbers from one metrics table and one font, which keeps the measured width
 * true to what is drawn.
 */
#include "features/stock_transfers/presentation/widgets/transfer_status_badge.h"

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/status_look.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/line_icons.h"

#include <QPainter>

namespace {

struct BadgeMetrics {
  int icon, gap, fontSize, radius, padX, height;
};

BadgeMetrics badgeMetrics(bool compact) {
  // In field order: icon, gap, font size, corner radius, side padding, height.
  return compact ? BadgeMetrics{11, 4, 11, 6, 8, 22} : BadgeMetrics{13, 5, 12, 8, 10, 28};
}

QFont badgeFont(bool compact) {
  QFont f = AppTextStyles::bodySmall(false).font();
  f.setPixelSize(badgeMetrics(compact).fontSize);
  f.setWeight(QFont::Bold);
  return f;
}

ShownStatus shownOf(const QString& status) { return StatusLooks::ofText<TransferStatus>(status); }

}  // namespace

TransferStatusBadge::TransferStatusBadge(const QString& status, bool compact, bool isDark, QWidget* parent)
    : QWidget(parent), m_compact(compact), m_dark(isDark) {
  setStatus(status);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TransferStatusBadge::setStatus(const QString& status) {
  m_status = status;
  // The label is derived from m_status, so the text must be stored before the name is set.
  setAccessibleName(QStringLiteral("Status ") + label());
  updateGeometry();
  update();
}

QString TransferStatusBadge::labelOf(const QString& status) { return shownOf(status).label; }

QString TransferStatusBadge::label() const { return labelOf(m_status); }

QSize TransferStatusBadge::sizeOf(const QString& status, bool compact) {
  const BadgeMetrics m = badgeMetrics(compact);
  const int text = QFontMetrics(badgeFont(compact)).horizontalAdvance(labelOf(status));
  // Compact with a label 50 px wide: 8 * 2 + 11 + 4 + 50 = 81 wide, 22 high.
  return {m.padX * 2 + m.icon + m.gap + text, m.height};
}

QSize TransferStatusBadge::sizeHint() const { return sizeOf(m_status, m_compact); }

int TransferStatusBadge::paint(QPainter& p, int left, int centreY, const QString& status, bool compact, bool isDark) {
  const BadgeMetrics m = badgeMetrics(compact);
  const ShownStatus shown = shownOf(status);
  const StatusLooks::PaleColors colors = StatusLooks::pale(shown.role, isDark);
  const QSize size = sizeOf(status, compact);
  // The half pixel inset keeps the outline, centred on the box's edge, inside the measured size
  // instead of being cut off at the widget's border.
  const QRectF box(left + 0.5, centreY - size.height() / 2.0 + 0.5, size.width() - 1, size.height() - 1);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(compact ? QPen(Qt::NoPen) : QPen(Tokens::withAlpha(colors.text, 0.25), 0.8));
  p.setBrush(colors.fill);
  p.drawRoundedRect(box, m.radius, m.radius);
  LineIcons::paint(p, shown.icon, QRectF(left + m.padX, centreY - m.icon / 2.0, m.icon, m.icon), colors.text);
  p.setFont(badgeFont(compact));
  p.setPen(colors.text);
  // The width left after padding, icon and gap is the label's own; the 2 px more are slack against
  // clipping its last letter.
  p.drawText(QRect(left + m.padX + m.icon + m.gap, int(box.top()), size.width() - m.padX * 2 - m.icon - m.gap + 2,
                   size.height()),
             Qt::AlignLeft | Qt::AlignVCenter, shown.label);
  p.restore();
  return size.width();
}

void TransferStatusBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, 0, height() / 2, m_status, m_compact, m_dark);
}
