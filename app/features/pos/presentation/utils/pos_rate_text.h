#pragma once

// How the point of sale writes a rate in a label ("Tax (7.5%)"): whole without
// decimals (15), one decimal when ten times the rate is whole (7.5), else two
// decimals (8.25).

#include <QString>

namespace pos_text {

[[nodiscard]] QString rate(double value);

}  // namespace pos_text
