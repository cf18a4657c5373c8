/*
 * Maps a status to a fill and a text colour and hands both to the pill. The constructor and
 * setStatus() go through the same colorsFor() and lookFor(), so a badge changed later looks like
 * one newly built.
 */
#include "features/cheques/presentation/widgets/cheque_status_badge.h"

#include "core/theme/theme_colors.h"

namespace {

// The pale fill and the deep text as given, a border in the text colour at 20 %.
Pill::Look lookFor(const ChequeStatusBadge::Colors& c) {
  Pill::Look look;
  look.background = c.fill;
  look.ink = c.text;
  look.outline = 0.2;
  look.radius = 11;
  look.padding = QStringLiteral("3px 10px");
  return look;
}

}  // namespace

// The pill starts with an empty text; setStatus() in the body fills in the text and the accessible
// name. colorsFor() is static, so it can be called before the object exists.
ChequeStatusBadge::ChequeStatusBadge(const QString& status, QWidget* parent)
    : Pill(QString(), colorsFor(status).text, lookFor(colorsFor(status)), parent) {
  setAlignment(Qt::AlignCenter);
  QFont f = font();
  f.setPointSize(11);
  f.setBold(true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  setFont(f);
  setStatus(status);
}

ChequeStatusBadge::Colors ChequeStatusBadge::colorsFor(const QString& status) {
  // Upper-cased first, so "Pending" and "PENDING" get the same colours.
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
  setAccent(c.text);
  setLook(lookFor(c));
}
