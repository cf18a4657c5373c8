#include "features/expenses/presentation/providers/expense_provider.h"

const Provider<ExpenseNotifier> expenseProvider(
    "expenseProvider", [](Ref&) { return std::make_shared<ExpenseNotifier>(); }, ProviderOptions{.autoDispose = true});
