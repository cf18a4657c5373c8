#pragma once

// A short notice in the middle of the window, in the caller's colours, gone
// after two seconds: the scanners' quick answers ("Selected: …") that must not
// wait in the corner toasts. It sits on the root view of the context's overlay
// host, above every open sheet and dialog; a new notice replaces the one shown.
// Assistive technology reads it as an alert.

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace ShortNotice {

inline constexpr int kShownMs = 2000;

void show(const QWidget* context, const QString& text, const QColor& background, const QColor& foreground);
// The notice on screen over the context's root view, or none.
[[nodiscard]] QLabel* current(const QWidget* context);

}  // namespace ShortNotice
