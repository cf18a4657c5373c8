#pragma once

// The four steps of the business setup, in their order, with the name and icon
// the stepper shows.

#include "core/widgets/line_icons.h"

#include <QString>

#include <array>

enum class SetupStep { company = 0, location = 1, billing = 2, branding = 3 };

struct SetupStepInfo {
  SetupStep step;
  QString name;
  LineIcon icon;
};

namespace SetupSteps {
inline constexpr int kCount = 4;
[[nodiscard]] const std::array<SetupStepInfo, kCount>& all();
[[nodiscard]] inline const SetupStepInfo& at(int position) { return all()[static_cast<size_t>(position)]; }
}  // namespace SetupSteps

// Which steps are complete, by position.
using SetupCompletion = std::array<bool, SetupSteps::kCount>;
