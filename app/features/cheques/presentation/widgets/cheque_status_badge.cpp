#include "features/cheques/presentation/widgets/cheque_status_badge.h"

#include "core/theme/theme_colors.h"
#include "core/theme/theme_tokens.h"

ChequeStatusBadge::ChequeStatusBadge(const QString& status, QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setPointSize(11);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  setFont(f);
  setStatus(status);
}

ChequeStatusBadge::Colors ChequeStatusBadge::colorsFor(const QString& status) {
  const QString s = status.toUpper();
  using namespace ThemeColors::Palette;
  if (s == QLatin1String("PENDING")) return {kAmber100, kAmber700};
  if (s == QLatin1String("DEPOSITED")) return {kBlue100, kBlue700};
  if (s == QLatin1String("CLEARED")) return {kEmerald100, kEmerald700};
  if (s == QLatin1String("BOUNCED")) return {kRed100, kRed700};
  if (s == QLatin1String("CANCELLED")) return {kGray200, kGray500};
  return {kGray100, kGray700};
}

void ChequeStatusBadge::setStatus(const QString& status) {
  const QString shown = status.toUpper();
  setText(shown);
  setAccessibleName(QStringLiteral("Cheque status ") + shown);
  const Colors c = colorsFor(status);
  setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3;"
                               " border-radius: 11px; padding: 3px 10px; }")
                    .arg(c.fill.name(), c.text.name(), Tokens::rgba(c.text, 0.2)));
}
