#pragma once

// What the screen tests read of the overlay on top of a page (sheets, dialogs)
// and of the toast. Header-only: it needs the app's widgets, which the support
// library does not link.

#include "core/utils/app_toast.h"
#include "core/widgets/overlay_host.h"
#include "core/widgets/toast_card.h"
#include "support/widget_fixture.h"

#include <QLabel>
#include <QPushButton>

namespace testui {

// The content on top of the overlay host that serves this widget; null when none is open.
inline QWidget* overlayTop(const QWidget* context) {
  OverlayHost* host = OverlayHost::of(context);
  return host ? host->topContent() : nullptr;
}

// The overlay on top, when it is a T.
template <class T>
T* overlayAs(const QWidget* context) {
  return dynamic_cast<T*>(overlayTop(context));
}

// The visible button inside `in` whose text or accessible name is exactly this.
inline QPushButton* visibleButton(const QWidget* in, const QString& textOrName) {
  if (!in) return nullptr;
  for (QPushButton* b : in->findChildren<QPushButton*>()) {
    if (b->isVisible() && (b->text() == textOrName || b->accessibleName() == textOrName)) return b;
  }
  return nullptr;
}

// Whether a visible label inside `in` contains this text.
inline bool showsLabel(const QWidget* in, const QString& text) {
  if (!in) return false;
  for (QLabel* l : in->findChildren<QLabel*>()) {
    if (l->isVisible() && l->text().contains(text)) return true;
  }
  return false;
}

// Waits for the toast on screen to say exactly this.
inline bool toastSays(const QString& text, int timeoutMs = 5000) {
  return waitUntil([&] { return AppToast::current() && AppToast::current()->message() == text; }, timeoutMs);
}

}  // namespace testui
