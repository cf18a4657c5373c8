// Planted forms for the colour-literal check's self-test: every line ending in
// "// literal" must be reported, no other line.
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QString>

void planted(QWidget* w, bool dark) {
  const QColor a(0x10, 0x70, 0xC5);                               // literal
  const QColor b = QColor(255, 255, 255);                         // literal
  const QColor c{0, 0, 0, 128};                                   // literal
  QColor d = QColor("#1E293B");                                   // literal
  QColor e(QStringLiteral("#fff"));                               // literal
  QColor f = QColor::fromRgb(0xFF000000u | 0x336699);             // literal
  QColor g = dark ? Qt::white : Qt::black;                        // literal
  QColor h(Qt::red);                                              // literal
  QString s1 = QStringLiteral("QLabel { color: #0F172A; }");      // literal
  QString s2 = QStringLiteral("background: #abc;");               // literal
  QString s3 = QStringLiteral("border: 1px solid #FF1E293B");     // literal
  QString s4 = QStringLiteral("background: rgba(0, 0, 0, 0.5)");  // literal
  QString s5 = QStringLiteral("color: rgb(16, 112, 197)");        // literal
  QString s6 = QStringLiteral("QLabel { color: white; }");        // literal
  QString s7 = QStringLiteral("#box { background: Black; }");     // literal
  QString s8 = QStringLiteral("border: 1px solid gray");          // literal

  // Forms that are no literal.
  const QColor& brand = Tokens::of(w).brand;
  QColor tint = Tokens::withAlpha(brand, 0.12);
  QColor none = Qt::transparent;
  QString sheet = QStringLiteral("QLabel#title%1 { color: %2; }").arg(3).arg(Tokens::css(brand));
  QString sel = QStringLiteral("#inboxList { border: none; }");
  QString tag = QStringLiteral("#12 of 40");
  QString word = QStringLiteral("#whiteBox { border: none; color: %1; } QLabel#redLine { }").arg(3);
  QString clear = QStringLiteral("QLabel { background: transparent; font: bold; }");
  QString fn = Tokens::rgba(brand, 0.5);
  QColor copy(brand);
  QColor dflt;
  QColor kept = QColor::fromString(QStringLiteral("#123456"));  // colour-literal: allowed (a value from the back end)
}

void notLiterals(QLabel* label, const QColor& c) {
  label->setStyleSheet(QStringLiteral("QLabel { background: %1; }").arg(Tokens::rgba(c, 0.15)));
  label->setStyleSheet(QStringLiteral("QLabel#%1 { color: %2; }").arg(QStringLiteral("abc"), Tokens::css(c)));
}
