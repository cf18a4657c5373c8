#pragma once

// The states the category form and the category page share: a 36 px ring, the
// load error under "Failed to load categories." with "Retry", and a page of
// their own for a category that a fresh list no longer holds.

#include <functional>

class AsyncView;
class QWidget;

namespace CategoryPageStates {

AsyncView* build(bool isDark, std::function<void()> onRetry, QWidget* parent);

// Adds "This category no longer exists." to the view and returns that page.
QWidget* addGonePage(AsyncView* view, bool isDark);

}  // namespace CategoryPageStates
