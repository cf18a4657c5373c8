#pragma once

// The one check every way into a sale makes before it goes on: with the cash
// drawer module on, the cashier needs an open drawer shift. A shift not known
// to be open is asked for anew; when there still is none, the shift start
// dialog is offered over the caller's page.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ShiftGate {
 public:
  // Whether the current shift is asked for even when the drawer state already
  // shows an open one (a screen that has just opened wants the answer of now).
  enum class Refresh { whenNotOpen, always };

  // True when the sale may go on: the module is off, a shift is open (after
  // the refresh if need be), or the cashier started one in the dialog. False
  // when the dialog was cancelled, or when the context is gone or off screen
  // by the time the dialog would open (nothing is shown then). A failed refresh
  // is silent; the drawer state as it was decides.
  static QCoro::Task<bool> ensureOpenShift(QPointer<QWidget> context, ProviderContainer& container,
                                           Refresh refresh = Refresh::whenNotOpen);

  // Opens the shift start dialog with the drawer state as it stands now; true
  // only when a shift was started and the context is still there.
  static QCoro::Task<bool> promptShiftStart(QPointer<QWidget> context, ProviderContainer& container);

  [[nodiscard]] static bool isModuleOn(ProviderContainer& container);
  [[nodiscard]] static bool hasOpenShift(ProviderContainer& container);
};
