#pragma once

#include "engine/engine_project.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Engine;
class EngineView;

// Creates the engine and its view for a host window: loads the app module named by
// the project, gives it the view to draw into and runs its entry routine once the
// event loop turns. Plain C++ on purpose: the host's window code compiles against
// it without any toolkit headers.
class ViewController {
 public:
  ViewController(int width, int height, const EngineProject& project);
  ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // None when the engine or the view could not be created; error() says why.
  [[nodiscard]] Engine* engine() const;
  [[nodiscard]] EngineView* view() const;
  // The view's native window (QWidget* on Linux).
  [[nodiscard]] void* nativeView() const;
  [[nodiscard]] const std::string& error() const { return m_error; }

  // Offered every top-level window message first; a value means it was handled.
  std::optional<std::intptr_t> handleTopLevelWindowMessage(void* window, unsigned message, std::uintptr_t wparam,
                                                           std::intptr_t lparam);

  // Called once, at the next frame the view produces.
  void setNextFrameCallback(std::function<void()> callback);
  // Asks the view to produce a frame even while its window is hidden.
  void forceRedraw();

 private:
  struct Private;
  std::unique_ptr<Private> d;
  std::string m_error;
};
