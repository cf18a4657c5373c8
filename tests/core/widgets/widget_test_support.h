#pragma once

// Shared pieces of the component tests: themed hosts and screenshots in both
// themes.

#include "core/theme/app_theme.h"
#include "support/widget_fixture.h"

#include <QApplication>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>
#include <memory>

namespace widgettest {

// A top-level page of the given size in the light or dark theme, holding what the
// builder makes in a column with a margin.
inline std::unique_ptr<QWidget> themedHost(bool dark, QSize size,
                                           const std::function<void(QWidget*, QVBoxLayout*)>& fill) {
  auto host = std::make_unique<QWidget>();
  host->resize(size);
  AppTheme::apply(host.get(),
                  dark ? AppTheme::darkThemeForWidth(size.width()) : AppTheme::lightThemeForWidth(size.width()));
  auto* layout = new QVBoxLayout(host.get());
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  fill(host.get(), layout);
  layout->addStretch(1);
  host->show();
  QApplication::processEvents();
  return host;
}

// Saves the host's picture as "<name>_light" / "<name>_dark".
inline QString shoot(QWidget* host, const QString& name, bool dark) {
  QApplication::processEvents();
  return testui::saveScreenshot(host, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
}

}  // namespace widgettest
