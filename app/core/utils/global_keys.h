#pragma once

// Terms: navigator key = the handle of the root navigator; scaffold messenger =
// the root snack-bar host.
//
// Global handles of the root view: the root navigator (whose overlay host toasts and
// in-window dialogs are placed on) and the root snack-bar host (through which
// services without a screen show snack bars). The root view installs both; before
// it exists they are empty and callers skip their notice.

#include "core/theme/theme_colors.h"

#include <QColor>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

// One snack bar: a row of an optional icon and a text on a coloured bar.
struct SnackBar {
  QString text;
  QString iconName;   // a theme icon name, empty for none
  QColor background;  // invalid: the theme's default
  QColor foreground = ThemeColors::kOnAccent;
  bool floating = true;
  int durationMs = 4000;
};

// What the root view offers for snack bars.
class SnackBarHost {
 public:
  virtual ~SnackBarHost() = default;
  virtual void showSnackBar(const SnackBar& snackBar) = 0;
  // A page's own notice at the bottom of the window (the sale screen's "Added …
  // to cart") came up or left: snack bars take turns with it.
  virtual void bottomNoticeShown(QObject* notice, bool shown) {
    (void)notice;
    (void)shown;
  }
};

class ScaffoldMessengerKey {
 public:
  void attach(SnackBarHost* host) { m_host = host; }
  void detach(SnackBarHost* host) {
    if (m_host == host) m_host = nullptr;
  }
  // The current host, or none before the root view exists.
  [[nodiscard]] SnackBarHost* currentState() const { return m_host; }

 private:
  SnackBarHost* m_host = nullptr;
};

class NavigatorKey {
 public:
  void attach(QWidget* overlayHost);
  // The widget that overlays (toasts, in-window dialogs) are placed on; none
  // before the root view exists (or once it is gone).
  [[nodiscard]] QWidget* overlayHost() const;

 private:
  QPointer<QObject> m_overlayHost;
};

extern ScaffoldMessengerKey scaffoldMessengerKey;
extern NavigatorKey appNavigatorKey;
