#pragma once

// The handle of the navigation shell's page frame, through which the menu button
// of any app bar opens the shell's drawer. The shell binds its frame; before that,
// or once the frame is gone or hidden, opening the drawer does nothing.

#include "core/providers/provider.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ScaffoldKey {
 public:
  // Binds the frame and how it opens its drawer.
  void attach(QWidget* frame, std::function<void()> openDrawer);
  void detach(QWidget* frame);
  [[nodiscard]] QWidget* currentFrame() const { return m_frame; }
  // Opens the drawer when the frame is on screen; false when nothing happened.
  bool openDrawer() const;

 private:
  QPointer<QWidget> m_frame;
  std::function<void()> m_openDrawer;
};

// One handle for the application's lifetime, created at its first read.
extern const Provider<ScaffoldKey> mainScaffoldKeyProvider;
