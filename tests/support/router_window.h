#pragma once

// A window of the screen tests: a top-level widget of the given size in the
// light or dark theme, the router's view filling it. Header-only: it needs the
// app's core, which the support library does not link.

#include "core/providers/provider.h"
#include "core/routes/app_router.h"
#include "core/theme/app_theme.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace testui {

// The window, not shown yet; `view`, when given, receives the router's view.
inline std::unique_ptr<QWidget> routerWindow(AppRouter& router, ProviderContainer& container, QSize size, bool dark,
                                             QWidget** view = nullptr) {
  auto window = std::make_unique<QWidget>();
  window->resize(size);
  AppTheme::apply(window.get(), dark ? AppTheme::darkTheme(window.get()) : AppTheme::lightTheme(window.get()));
  auto* layout = new QVBoxLayout(window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* shown = router.createView(container, window.get());
  layout->addWidget(shown);
  if (view) *view = shown;
  return window;
}

}  // namespace testui
