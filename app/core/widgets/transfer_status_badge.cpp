#include "core/widgets/transfer_status_badge.h"

#include "core/theme/app_text_styles.h"

#include <QPainter>

namespace {

struct StatusColors {
  const char* status;
  const char* label;
  QRgb lightText, lightBackground, darkText, darkBase;
};

constexpr StatusColors kStatuses[] = {
    {"DRAFT", "Draft", 0x4B5563, 0xF3F4F6, 0xD1D5DB, 0x6B7280},
    {"DISPATCHED", "Dispatched", 0x6D28D9, 0xF5F3FF, 0xC4B5FD, 0x8B5CF6},
    {"IN_TRANSIT", "In Transit", 0x1D4ED8, 0xEFF6FF, 0x93C5FD, 0x3B82F6},
    {"RECEIVED", "Received", 0x047857, 0xECFDF5, 0x6EE7B7, 0x10B981},
    {"PARTIALLY_RECEIVED", "Partially Received", 0xB45309, 0xFFFBEB, 0xFCD34D, 0xF59E0B},
    {"CANCELLED", "Cancelled", 0xB91C1C, 0xFEF2F2, 0xFCA5A5, 0xEF4444},
};

}  // namespace

TransferStatusBadge::Look TransferStatusBadge::lookOf(const QString& status, bool isDark) {
  const QString upper = status.toUpper();
  const StatusColors* match = &kStatuses[std::size(kStatuses) - 1];
  for (const StatusColors& s : kStatuses) {
    if (upper == QLatin1String(s.status)) match = &s;
  }
  if (!isDark) return {QString::fromLatin1(match->label), QColor(match->lightText), QColor(match->lightBackground)};
  QColor base(match->darkBase);
  base.setAlphaF(0.25);
  return {QString::fromLatin1(match->label), QColor(match->darkText), base};
}

TransferStatusBadge::TransferStatusBadge(const QString& status, bool compact, bool isDark, QWidget* parent)
    : QWidget(parent), m_look(lookOf(status, isDark)), m_compact(compact) {
  setFont(AppTextStyles::bodySmall(isDark).withSize(compact ? 11 : 12).withWeight(700).font());
  setAccessibleName(m_look.label);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TransferStatusBadge::sizeHint() const {
  const QFontMetrics fm(font());
  const int pad = m_compact ? 8 : 10;
  return {fm.horizontalAdvance(m_look.label) + 2 * pad, m_compact ? 20 : 26};
}

void TransferStatusBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor border = m_look.foreground;
  border.setAlphaF(0.25);
  p.setPen(m_compact ? QPen(Qt::NoPen) : QPen(border, 1));
  p.setBrush(m_look.background);
  const int radius = m_compact ? 6 : 8;
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  p.setPen(m_look.foreground);
  p.drawText(rect(), Qt::AlignCenter, m_look.label);
}
