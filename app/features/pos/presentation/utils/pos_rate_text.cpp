/*
 * Whole-number tests allow 1e-9 of floating-point noise, so a rate computed as 14.9999999999 is
 * still written as 15.
 */
#include "features/pos/presentation/utils/pos_rate_text.h"

#include <cmath>

namespace pos_text {

QString rate(double value) {
  const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-9; };
  if (whole(value)) return QString::number(static_cast<qint64>(std::llround(value)));
  if (whole(value * 10)) return QString::number(value, 'f', 1);
  return QString::number(value, 'f', 2);
}

}  // namespace pos_text
