#pragma once

// The business's active bank accounts, which every bank picker lists. Loaded at
// the first read; a sign-out drops the list (the next reader loads the new
// business's), and a failed load is not kept: a picker that finds the failure
// when it is shown asks again through reloadBankAccountsAfterFailure.

#include "features/cash_drawer/data/models/cash_account_model.h"

#include "core/providers/provider.h"

#include <QList>

extern const FutureProvider<QList<BankAccountModel>> activeBankAccountsProvider;

// Loads the list again when its last load failed; nothing otherwise.
void reloadBankAccountsAfterFailure(ProviderContainer& container);
