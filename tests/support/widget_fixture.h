#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace testui {

// Saves what the widget shows as a PNG under the build folder's test-artifacts and
// returns the file's path.
QString saveScreenshot(QWidget* widget, const QString& name);

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// The page itself when it is a T, else its first descendant that is one; null
// without a page or without such a widget.
template <class T>
T* findOnPage(QWidget* page) {
  if (!page) return nullptr;
  if (auto* found = dynamic_cast<T*>(page)) return found;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (auto* found = dynamic_cast<T*>(w)) return found;
  }
  return nullptr;
}

// A label or button of the page, visible on it, whose text is exactly this.
QWidget* shownText(QWidget* page, const QString& text);

}  // namespace testui
