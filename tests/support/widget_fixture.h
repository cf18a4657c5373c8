#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace testui {

// Saves what the widget shows as a PNG under the build folder's test-artifacts and
// returns the file's path.
QString saveScreenshot(QWidget* widget, const QString& name);

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

}  // namespace testui
