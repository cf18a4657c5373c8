#pragma once

// Parts the invoice pages share: the "Retry" button of their error states.

#include "core/widgets/app_button.h"
#include "core/widgets/line_icons.h"

#include <functional>

namespace InvoicePageParts {

inline AppButton* retryButton(bool isDark, std::function<void()> onPressed) {
  AppButtonOptions retry;
  retry.label = QStringLiteral("Retry");
  retry.icon = LineIcon::refresh;
  retry.height = 44;
  retry.isDark = isDark;
  retry.onPressed = std::move(onPressed);
  return new AppButton(std::move(retry));
}

}  // namespace InvoicePageParts
