#include "features/expenses/presentation/providers/expense_provider.h"

#include "core/providers/data_changed_notice.h"

// The drawer's cash movements record expenses: a change of the cash builds the
// list afresh.
const Provider<ExpenseNotifier> expenseProvider(
    "expenseProvider",
    [](Ref& ref) {
      reloadOnDataChanged(ref, {DataTopic::cash});
      return std::make_shared<ExpenseNotifier>();
    },
    ProviderOptions{.autoDispose = true});
