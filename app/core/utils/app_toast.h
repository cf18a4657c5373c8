#pragma once

// Short notices in the top-right corner of the window: information, success,
// error and warning. One toast at a time (a new one replaces the old at once);
// each leaves after 3 s, by its close button or by dismiss(). Toasts sit on the
// root overlay host (appNavigatorKey.overlayHost()), above every page and
// in-window dialog; before the root view exists they are dropped. Messages are
// shown as given, cut to ErrorText::kMaxShownLength characters (ending "…").
// Everything returns at once.

#include <QString>

class ToastCard;

struct AppToast {
  static void show(const QString& message);
  static void showSuccess(const QString& message);
  static void showError(const QString& message);
  static void showWarning(const QString& message);
  // Lets the toast on screen leave now (with its exit animation); nothing without one.
  static void dismiss();

  // The card on screen, or none.
  static ToastCard* current();
};
