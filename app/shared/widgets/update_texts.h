#pragma once

// Texts the two update views share: the phase line, sizes and percentages.

#include "core/services/app_update_info.h"

#include <QString>

#include <optional>

namespace UpdateTexts {

// The card's phase line ("Ready to check", "Downloading update…", ...).
[[nodiscard]] QString phaseText(UpdatePhase phase);

// bytes / 1024 / 1024 with one decimal and " MB" when above 0; else whenNothing
// (the card shows "0 MB", the dialog nothing).
[[nodiscard]] QString sizeText(std::optional<qint64> bytes, const QString& whenNothing);

// The share as a whole percentage, rounded ("50").
[[nodiscard]] QString percent(double progress);

// "Version 1.0.28 (Build 28)"; a missing version or build shows as empty text.
[[nodiscard]] QString versionLine(const AppUpdateInfo& info);

}  // namespace UpdateTexts
