#pragma once

// Reading and writing the numbers of the document forms' text fields. A text
// counts as a number only when it reads as a finite one: "nan" and "inf", which
// Qt reads as numbers, do not.

#include <QLocale>
#include <QString>

#include <cmath>
#include <optional>

namespace DocumentFormText {

// The trimmed text as a finite decimal number, or none.
inline std::optional<double> number(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A quantity as its field shows it: a whole number without decimals (3),
// otherwise the shortest text that reads back (2.5).
inline QString quantity(double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A quantity on a line card: whole numbers without decimals, others with two.
inline QString quantityOnCard(double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
  return QString::number(value, 'f', 2);
}

}  // namespace DocumentFormText
