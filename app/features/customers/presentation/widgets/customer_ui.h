#pragma once

#include "core/theme/theme_colors.h"

// Small pieces the customer screens share: the green of settled figures, the
// padlock of the access-denied views and the pages' loading and error states.

#include <QColor>
#include <QWidget>

#include <functional>

class AsyncView;

namespace CustomerUi {

// The customer pages' states: a 40 px ring with its track ("Loading"), the error
// with "Retry" calling `onRetry`.
AsyncView* pageStates(bool isDark, std::function<void()> onRetry, QWidget* parent);

// Green texts ("Fully Settled", a settled balance) in a shade that keeps 4.5:1
// on the theme's surfaces, where the success token itself reads too faintly.
inline QColor successText(bool isDark) { return ThemeColors::successText(isDark); }

// A closed padlock in the colour.
class Padlock : public QWidget {
 public:
  Padlock(const QColor& color, int size, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor m_color;
};

}  // namespace CustomerUi
