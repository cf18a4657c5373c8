#pragma once

// What the appointments screen's three views are built from: their stack of
// states (loading, a failed load with "Retry", empty, content), the empty page,
// the 1 px lines between their parts and the heading between two arrows that
// the month and the day views step with.

#include <QString>

#include <functional>

class AppIconButton;
class AsyncView;
class QFrame;
class QHBoxLayout;
class QLabel;
class QWidget;
struct AppointmentState;
struct TextStyle;

namespace AppointmentViewParts {

// The view's states, filling `view` (its only child); "Retry" runs onRetry.
AsyncView* states(QWidget* view, bool isDark, std::function<void()> onRetry, const QString& retryName);
// A failed load while nothing is held shows its error; anything else the content.
void showHeldOrFailure(AsyncView* states, const AppointmentState& state);
// A calendar in a soft blue circle, the heading and the line under it.
QWidget* emptyPage(const QString& heading, const QString& line, bool isDark, QWidget* parent);
// A 1 px line in the theme's border colour (set its width or height).
QFrame* divider(bool isDark, QWidget* parent);

// A heading between an arrow back and an arrow on.
struct StepHeader {
  QHBoxLayout* row = nullptr;
  AppIconButton* previous = nullptr;
  QLabel* title = nullptr;
  AppIconButton* next = nullptr;
};
StepHeader stepHeader(QWidget* parent, bool isDark, const QString& previousName, const QString& nextName,
                      const TextStyle& titleStyle);

}  // namespace AppointmentViewParts
