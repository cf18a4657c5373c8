#include "features/business/presentation/widgets/setup_step.h"

const std::array<SetupStepInfo, SetupSteps::kCount>& SetupSteps::all() {
  static const std::array<SetupStepInfo, kCount> steps = {{
      {SetupStep::company, QStringLiteral("Company"), SetupIcon::building},
      {SetupStep::location, QStringLiteral("Location"), SetupIcon::locationPin},
      {SetupStep::billing, QStringLiteral("Billing"), SetupIcon::document},
      {SetupStep::branding, QStringLiteral("Branding"), SetupIcon::colorFilter},
  }};
  return steps;
}
