#include "features/cheques/presentation/widgets/cheque_status_badge.h"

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
  if (s == QLatin1String("PENDING")) return {QColor(0xFE, 0xF3, 0xC7), QColor(0xB4, 0x53, 0x09)};
  if (s == QLatin1String("DEPOSITED")) return {QColor(0xDB, 0xEA, 0xFE), QColor(0x1D, 0x4E, 0xD8)};
  if (s == QLatin1String("CLEARED")) return {QColor(0xD1, 0xFA, 0xE5), QColor(0x04, 0x78, 0x57)};
  if (s == QLatin1String("BOUNCED")) return {QColor(0xFE, 0xE2, 0xE2), QColor(0xB9, 0x1C, 0x1C)};
  if (s == QLatin1String("CANCELLED")) return {QColor(0xE5, 0xE7, 0xEB), QColor(0x6B, 0x72, 0x80)};
  return {QColor(0xF3, 0xF4, 0xF6), QColor(0x37, 0x41, 0x51)};
}

void ChequeStatusBadge::setStatus(const QString& status) {
  const QString shown = status.toUpper();
  setText(shown);
  setAccessibleName(QStringLiteral("Cheque status ") + shown);
  const Colors c = colorsFor(status);
  QColor border = c.text;
  border.setAlphaF(0.2);
  setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid rgba(%3, %4, %5, %6);"
                               " border-radius: 11px; padding: 3px 10px; }")
                    .arg(c.fill.name(), c.text.name())
                    .arg(border.red())
                    .arg(border.green())
                    .arg(border.blue())
                    .arg(border.alphaF()));
}
