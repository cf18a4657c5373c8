#pragma once

// Every sign-out the user chooses goes through UnsentSalesSignOut::signOut:
// the business's queued sales are uploaded first; when some remain, the
// unsent-sales dialog asks whether to delete them (the default keeps them and
// the user signed in).

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class ProviderContainer;

namespace UnsentSalesSignOut {

// Signs out as the user asked; true when signed out. `context` places the
// dialog (the application's overlay host when none).
QCoro::Task<bool> signOut(QPointer<QWidget> context, ProviderContainer& container);

// The lock screen's "Forgot PIN?": the same upload first, then the sign-out
// keeps what is still unsent for the next sign-in to the business (the lock
// screen covers every dialog, and a forgotten PIN must not cost a sale).
QCoro::Task<bool> signOutKeepingUnsentSales(ProviderContainer& container);

}  // namespace UnsentSalesSignOut
