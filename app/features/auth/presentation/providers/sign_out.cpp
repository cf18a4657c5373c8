/*
 * Links the upload of queued sales, the user's answer and AuthNotifier::logout. The count left
 * after the upload decides whether to ask, and the answer becomes the UnsentSalesChoice passed to
 * logout.
 */
#include "features/auth/presentation/providers/sign_out.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/unsent_sales_dialog.h"

#include "core/providers/unsent_sales.h"

namespace UnsentSalesSignOut {

QCoro::Task<bool> signOut(QPointer<QWidget> context, ProviderContainer& container) {
  std::shared_ptr<UnsentSales> sales = container.readShared(unsentSalesProvider);
  const int remaining = co_await sales->drainBeforeSignOut();
  const bool done = co_await confirmAndSignOut(std::move(context), container, remaining);
  co_return done;
}

QCoro::Task<bool> confirmAndSignOut(QPointer<QWidget> context, ProviderContainer& container, int remaining) {
  std::shared_ptr<AuthNotifier> auth = container.readShared(authProvider);
  // With remaining 0 this stays none, so logout counts the queue again and refuses if a sale was
  // added meanwhile. With 3 remaining and consent it becomes deleteThem.
  UnsentSalesChoice choice = UnsentSalesChoice::none;
  if (remaining > 0) {
    QWidget* anchor = context.data();
    const bool agreed = co_await UnsentSalesDialog::ask(anchor, remaining);
    // Declining returns before logout is called, so the session and the queue stay.
    if (!agreed) co_return false;
    choice = UnsentSalesChoice::deleteThem;
  }
  const bool done = co_await auth->logout(choice);
  co_return done;
}

QCoro::Task<bool> signOutKeepingUnsentSales(ProviderContainer& container) {
  std::shared_ptr<UnsentSales> sales = container.readShared(unsentSalesProvider);
  std::shared_ptr<AuthNotifier> auth = container.readShared(authProvider);
  (void)co_await sales->drainBeforeSignOut();
  // The drain's count is ignored above because keepThem signs out whatever is left.
  const bool done = co_await auth->logout(UnsentSalesChoice::keepThem);
  co_return done;
}

}  // namespace UnsentSalesSignOut

const Provider<SignOutSequence> signOutSequenceProvider("signOutSequenceProvider", [](Ref&) {
  return std::make_shared<SignOutSequence>(&UnsentSalesSignOut::signOut);
});
