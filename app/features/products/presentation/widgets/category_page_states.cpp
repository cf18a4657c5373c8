/*
 * Sets up the view that shows loading, a failed load with a retry, and a category that is gone.
 * The view is built first, and the gone page is then added to that same view.
 */
#include "features/products/presentation/widgets/category_page_states.h"

#include "core/theme/app_text_styles.h"
#include "core/theme/text_colors.h"
#include "core/widgets/async_view.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/line_icons.h"
#include "core/widgets/panel_parts.h"

namespace CategoryPageStates {

AsyncView* build(bool isDark, std::function<void()> onRetry, QWidget* parent) {
  AsyncView::Options states;
  states.isDark = isDark;
  states.loadingName = QStringLiteral("Loading");
  states.ringDiameter = 36;
  states.errorHeading = QStringLiteral("Failed to load categories.");
  states.errorStyle = AppTextStyles::bodyMedium(isDark, true);
  states.onRetry = std::move(onRetry);
  return new AsyncView(std::move(states), parent);
}

// The page is only added here, not made the current one, so the caller keeps the returned pointer
// to switch to it when the category is missing from the list.
QWidget* addGonePage(AsyncView* view, bool isDark) {
  // Nothing to load again: no Retry.
  QWidget* page =
      CentredColumn::build(view, {new IconView(LineIcon::warning, TextColors::error(isDark), 48),
                                  PanelParts::label(QStringLiteral("This category no longer exists."),
                                                    AppTextStyles::h3(isDark), nullptr, Qt::AlignCenter, true)});
  view->addWidget(page);
  return page;
}

}  // namespace CategoryPageStates
