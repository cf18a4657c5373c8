#pragma once

// Every sign-out the user chooses goes through UnsentSalesSignOut::signOut:
// the business's queued sales are uploaded first; when some remain, the
// unsent-sales dialog asks whether to delete them (the default keeps them and
// the user signed in).

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace UnsentSalesSignOut {

// Signs out as the user asked; true when signed out. `context` places the
// dialog (the application's overlay host when none).
QCoro::Task<bool> signOut(QPointer<QWidget> context, ProviderContainer& container);

// The rest of signOut once the upload has been tried and `remaining` sales are
// still unsent: the dialog when some remain, then the sign-out.
QCoro::Task<bool> confirmAndSignOut(QPointer<QWidget> context, ProviderContainer& container, int remaining);

// The lock screen's "Forgot PIN?": the same upload first, then the sign-out
// keeps what is still unsent for the next sign-in to the business (the lock
// screen covers every dialog, and a forgotten PIN must not cost a sale).
QCoro::Task<bool> signOutKeepingUnsentSales(ProviderContainer& container);

}  // namespace UnsentSalesSignOut

// The sign-out the navigation menu (and later the settings sheet) runs when the
// user asks for it. Start-up binds it to the cash drawer's sequence, which checks
// for an open shift first; unbound (no cash drawer) it is
// UnsentSalesSignOut::signOut.
class SignOutSequence {
 public:
  using Run = QCoro::Task<bool> (*)(QPointer<QWidget> context, ProviderContainer& container);
  explicit SignOutSequence(Run run) : m_run(run) {}

  // True when signed out; false when a step was abandoned (still signed in).
  [[nodiscard]] QCoro::Task<bool> run(QPointer<QWidget> context, ProviderContainer& container) const {
    return m_run(std::move(context), container);
  }

 private:
  Run m_run;
};

extern const Provider<SignOutSequence> signOutSequenceProvider;
