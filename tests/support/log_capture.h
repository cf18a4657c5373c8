#pragma once

#include <QString>

#include <vector>

// Records every log line of the process while it lives (its own message handler,
// the previous one back afterwards). With `withDebug`, the debug lines of every
// category are logged, and so recorded, too.
class LogCapture {
 public:
  explicit LogCapture(bool withDebug = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The messages as logged, oldest first.
  std::vector<QString> messages() const;
  // Each message behind its category and a blank ("kavori.api message").
  std::vector<QString> withCategories() const;

 private:
  bool m_withDebug;
  void* m_previous;
};
