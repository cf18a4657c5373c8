#pragma once

// A window of the screen tests: a top-level widget of the given size in the
// light or dark theme, the router's view filling it. Header-only: it needs the
// app's core, which the support library does not link.

#include "core/providers/provider.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace testui {

// Themes a window the test made, light or dark, for the window's width.
inline void applyTheme(QWidget* window, bool dark) {
  AppTheme::apply(window, dark ? AppTheme::darkTheme(window) : AppTheme::lightTheme(window));
}

// The router's view in `page`, a widget of a window the test made: added to the
// page's layout, or filling the page in a column without margins when it has no
// layout yet. Returns the view.
inline QWidget* routerView(AppRouter& router, ProviderContainer& container, QWidget* page) {
  if (!page->layout()) (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
  QWidget* view = router.createView(container, page);
  page->layout()->addWidget(view);
  return view;
}

// The window, not shown yet; `view`, when given, receives the router's view.
inline std::unique_ptr<QWidget> routerWindow(AppRouter& router, ProviderContainer& container, QSize size, bool dark,
                                             QWidget** view = nullptr) {
  auto window = std::make_unique<QWidget>();
  window->resize(size);
  applyTheme(window.get(), dark);
  QWidget* shown = routerView(router, container, window.get());
  if (view) *view = shown;
  return window;
}

}  // namespace testui
