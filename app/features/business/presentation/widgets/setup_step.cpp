/*
 * Keeps the setup steps' names and icons in one fixed table that callers share through a const
 * reference.
 */
#include "features/business/presentation/widgets/setup_step.h"

const std::array<SetupStepInfo, SetupSteps::kCount>& SetupSteps::all() {
  // Rows must follow the enum's numbers, because at() indexes by position: at(2) has to give the
  // billing row.
  static const std::array<SetupStepInfo, kCount> steps = {{
      {SetupStep::company, QStringLiteral("Company"), LineIcon::building},
      {SetupStep::location, QStringLiteral("Location"), LineIcon::mapPin},
      {SetupStep::billing, QStringLiteral("Billing"), LineIcon::document},
      {SetupStep::branding, QStringLiteral("Branding"), LineIcon::colorFilter},
  }};
  return steps;
}
