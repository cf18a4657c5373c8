#pragma once

// The sign-out a user asks for, in this order: the business's waiting sales are
// uploaded (no question); the user's current shift in the active branch is
// refreshed, and while one is open "Active Shift Open" asks for it to be closed
// first, through the close dialog in sign-out mode; then the unsent-sales
// question, only for sales still unsent, right before the sign-out. A step the
// user abandons keeps them signed in; so does a calling screen that is gone by
// the time a step ends. Asking about the shift before the sales means an
// abandoned close leaves no consent to delete sales behind, and sales uploaded
// first count in the close's expected cash.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QKeyEvent;
class QPushButton;
class QResizeEvent;
class QShowEvent;

class ShiftLogoutGuard {
 public:
  // True when signed out. `context` places the dialogs (the application's
  // overlay host when none); a context given and gone meanwhile stops the
  // sign-out. Never throws for a failed shift refresh.
  static QCoro::Task<bool> checkAndLogout(QPointer<QWidget> context, ProviderContainer& container);
};

// Binds the navigation's sign-out (signOutSequenceProvider) to the guard.
[[nodiscard]] Override signOutThroughShiftGuard();

// "Active Shift Open": true only for "Reconcile & Close Shift".
class ActiveShiftOpenDialog : public SurfacePanel {
 public:
  ActiveShiftOpenDialog(int shiftNumber, bool isDark);

  // "You currently have Cashier Shift #2 active on this register."
  [[nodiscard]] static QString messageFor(int shiftNumber);
  static QCoro::Task<bool> ask(QWidget* context, int shiftNumber);

  [[nodiscard]] QPushButton* stayButton() const { return m_stay; }
  [[nodiscard]] QPushButton* reconcileButton() const { return m_reconcile; }

 protected:
  // The two buttons side by side where both texts fit, one above the other
  // where they do not (a phone).
  void resizeEvent(QResizeEvent* event) override;

 private:
  QBoxLayout* m_buttons = nullptr;
  QPushButton* m_stay = nullptr;
  QPushButton* m_reconcile = nullptr;
};
