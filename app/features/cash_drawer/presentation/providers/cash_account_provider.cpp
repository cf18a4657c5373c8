#include "features/cash_drawer/presentation/providers/cash_account_provider.h"

#include "features/cash_drawer/domain/cash_account_repository.h"

#include "core/providers/sign_out_notice.h"

namespace {

QCoro::Task<QList<BankAccountModel>> loadActiveBankAccounts(Ref ref) {
  ref.watch(cashAccountRepositoryProvider);
  ref.listen(signOutNoticeProvider, [ref] { ref.invalidateSelf(); });
  const std::shared_ptr<CashAccountRepository> repository = ref.readShared(cashAccountRepositoryProvider);
  co_return co_await repository->listBankAccounts(false);
}

}  // namespace

const FutureProvider<QList<BankAccountModel>> activeBankAccountsProvider("activeBankAccountsProvider",
                                                                         loadActiveBankAccounts);

void reloadBankAccountsAfterFailure(ProviderContainer& container) {
  if (!container.exists(activeBankAccountsProvider)) return;
  if (container.read(activeBankAccountsProvider).state().hasError()) container.invalidate(activeBankAccountsProvider);
}
