#pragma once

// Scrolling a form to its first field in error.
//
// A field is in error when its dynamic property "errorText" holds a non-empty
// text (or its property "error" is true, the theme's error look). Input widgets
// set these when they validate.

#include <QCoroTask>

class QWidget;

struct FormUtils {
  // Walks the widgets below the context depth first, children in order; the
  // first field in error is scrolled into view by its enclosing scroll areas
  // (400 ms, ease-in-out, resting 30 % down the visible area). Returns that
  // field, or none when no field is in error.
  static QWidget* scrollToFirstError(QWidget* context);
  // Scrolls the field into view the same way.
  static void scrollIntoView(QWidget* field);

  [[nodiscard]] static bool hasError(const QWidget* field);
};

// A short vibration after an accepted camera scan. No vibration service exists
// on the desktop platforms, so this completes at once; nothing is reported.
QCoro::Task<> vibrateImpl();
