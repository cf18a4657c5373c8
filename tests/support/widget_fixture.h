#pragma once

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <source_location>
#include <string>

class QImage;

namespace testui {

// Saves what the widget shows as a PNG under the build folder's test-artifacts and
// returns the file's path. The picture is taken at once and written beside the
// test: the file is complete after finishScreenshots (the test program's end
// waits for it).
QString saveScreenshot(QWidget* widget, const QString& name);
void finishScreenshots();

// Runs the event loop until the condition holds or the time is up; returns the
// condition. A wait that gives up says so on stderr, with the line that waited.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000,
               std::source_location where = std::source_location::current());

// Runs the event loop until the window is at rest, at most `limitMs`: nothing
// posted or due waiting, and no animation running where the window shows it (an
// endless one, such as a turning ring, and one of a hidden widget do not count).
// Returns whether it came to rest in time.
bool waitForRest(QWidget* window, int limitMs = 1000);

// The window once at rest (waitForRest), saved as saveScreenshot does.
QString saveRestingScreenshot(QWidget* window, const QString& name, int limitMs = 500);

// Keeps the event loop running for `ms` whatever happens: for a test that shows
// that something does NOT happen within a time.
void runFor(int ms);

// Waits until read() equals `want`; on giving up the failure names `what`, the
// value wanted and the last value read, e.g.
//   ASSERT_TRUE(testui::waitForValue("the badge's count", [&] { return badge->text(); }, QString("3")));
template <class T, class Read>
::testing::AssertionResult waitForValue(const std::string& what, Read read, const T& want, int timeoutMs = 5000,
                                        std::source_location where = std::source_location::current()) {
  T seen = read();
  if (!(seen == want)) {
    waitUntil([&] { return (seen = read()) == want; }, timeoutMs, where);
  }
  if (seen == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms for " << what << " to be "
                                       << ::testing::PrintToString(want) << "; it was "
                                       << ::testing::PrintToString(seen);
}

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
