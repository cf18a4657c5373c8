#pragma once

// The one-time offer to switch the app lock on, shortly after a signed-in user
// reaches the dashboard: a sheet on the overlay host ("Enable App Lock" or
// "Skip for Now"), recorded as shown however it closes, and the two-step PIN
// sheet it leads to.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;

struct AppLockPromotionSheet {
  static constexpr int kDelayMs = 1500;
  // Waits 1500 ms on the scope's clock (clockProvider), then offers the lock unless the screen has gone, the lock is
  // set up (stored or in memory) or the offer was made before.
  static QCoro::Task<> checkAndPrompt(QPointer<QWidget> screen, ProviderContainer* container);
  // Opens the offer; completes when it has closed (and the PIN sheet, if chosen,
  // has been opened).
  static QCoro::Task<> show(QPointer<QWidget> screen, ProviderContainer* container);
};
