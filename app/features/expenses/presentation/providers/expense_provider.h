#pragma once

// The expense list's holder, released when nothing reads it. The cash drawer
// invalidates it after a cash movement, its reversal or a petty cash payout, so
// the expense screens load the list anew. The list and its loads come with the
// expense screens.

#include "core/providers/provider.h"

struct ExpenseState {};

class ExpenseNotifier : public StateNotifier<ExpenseState> {};

extern const Provider<ExpenseNotifier> expenseProvider;
