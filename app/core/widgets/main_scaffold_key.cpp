/*
 * Keeps one frame and its callback, which openDrawer() runs only while that frame is visible.
 */
#include "core/widgets/main_scaffold_key.h"

void ScaffoldKey::attach(QWidget* frame, std::function<void()> openDrawer) {
  m_frame = frame;
  m_openDrawer = std::move(openDrawer);
}

void ScaffoldKey::detach(QWidget* frame) {
  // A late detach from an earlier frame must not unbind its successor.
  if (m_frame != frame) return;
  m_frame = nullptr;
  m_openDrawer = nullptr;
}

bool ScaffoldKey::openDrawer() const {
  if (!m_frame || !m_frame->isVisible() || !m_openDrawer) return false;
  m_openDrawer();
  return true;
}

const Provider<ScaffoldKey> mainScaffoldKeyProvider("mainScaffoldKeyProvider",
                                                    [](Ref&) { return std::make_shared<ScaffoldKey>(); });
