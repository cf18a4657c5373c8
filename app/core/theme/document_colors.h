#pragma once

// The colours of a document's payment state (invoice and quotation lists, the
// history timeline, the return screen) and of the amounts in the document tables.

#include <QColor>
#include <QString>

namespace DocumentColors {
inline const QColor kPaid{0x10, 0xB9, 0x81};
inline const QColor kPartial{0xFF, 0x98, 0x00};
inline const QColor kUnpaid{0xEF, 0x44, 0x44};
inline const QColor kTeal{0x00, 0x96, 0x88};
inline const QColor kAmountLight{0x10, 0x70, 0xC5};
// A quotation converted into an invoice (its history timeline).
inline const QColor kConverted{0x9C, 0x27, 0xB0};
// A state with no colour of its own.
inline const QColor kNeutral{0x9E, 0x9E, 0x9E};
// A voided document: a grey that reads on either surface.
inline QColor voided(bool isDark) { return isDark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75); }
// The grand total in the tables: blue on light surfaces, white on dark ones.
inline QColor amount(bool isDark) { return isDark ? QColor(0xFF, 0xFF, 0xFF) : kAmountLight; }
// The balance line under a part-paid total: black at 54 %, white at 60 % dark.
inline QColor faintText(bool isDark) {
  QColor c = isDark ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0);
  c.setAlphaF(isDark ? 0.60 : 0.54);
  return c;
}
}  // namespace DocumentColors
