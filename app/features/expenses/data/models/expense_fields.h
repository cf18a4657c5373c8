#pragma once

// The field tables of the expense records (see core/utils/record_fields.h).

#include "features/expenses/data/models/expense_model.h"

#include "core/utils/record_fields.h"

const RecordFields<ExpenseModel>& recordFields(const ExpenseModel*);
const RecordFields<ExpenseSummaryModel>& recordFields(const ExpenseSummaryModel*);
const RecordFields<ExpenseTrendModel>& recordFields(const ExpenseTrendModel*);
const RecordFields<ExpenseAnalyticsModel>& recordFields(const ExpenseAnalyticsModel*);
