/*
 * Chooses a design size from a view's longest side and shares it down the widget tree as a dynamic
 * property on the recording frame.
 */
#include "core/utils/design_size.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kProperty = "kavoriDesignSize";
constexpr double kNoView = 812;
}  // namespace

QSize DesignSize::forLongestSide(std::optional<double> longestSide) {
  const double side = longestSide.value_or(kNoView);
  // NaN fails every "<" test, so it is answered explicitly.
  if (std::isnan(side)) return {1440, 900};
  if (side < 600) return {375, 812};
  if (side < 960) return {768, 1024};
  if (side < 1280) return {1024, 768};
  return {1440, 900};
}

std::optional<double> DesignSize::longestSideOf(const QWidget* view) {
  if (!view) return std::nullopt;
  const QSize size = view->size();
  // A width or height of zero is enough to count as having no size.
  if (size.isEmpty()) return std::nullopt;
  return std::max(size.width(), size.height());
}

void DesignSize::record(QWidget* frame, QSize designSize) {
  if (frame) frame->setProperty(kProperty, designSize);
}

QSize DesignSize::of(const QWidget* widget) {
  // The search starts at the widget itself, so the nearest record wins over one further up.
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant value = w->property(kProperty);
    if (value.isValid()) return value.toSize();
  }
  return {};
}
