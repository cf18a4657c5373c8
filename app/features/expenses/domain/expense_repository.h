#pragma once

// Back-end access of the expenses ("/api/v1/expenses"). Failures of the
// back-end client and of reading the records pass to the caller unchanged: an
// expense of the wrong shape fails its whole page.

#include "features/expenses/data/models/expense_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The filters of one list page; empty texts are not sent.
struct ExpenseListQuery {
  ExpenseListQuery() {}
  int page = 1;
  QString search;
  QString category;
  QString dateFrom;
  QString dateTo;
  QString period;
  std::optional<QString> locationId;
};

// The window of a summary or analytics request.
struct ExpensePeriodQuery {
  ExpensePeriodQuery() {}
  QString period;
  QString dateFrom;
  QString dateTo;
  std::optional<QString> locationId;
};

class ExpenseRepository {
 public:
  static constexpr int kPageSize = 20;

  virtual ~ExpenseRepository() = default;

  // GET with "page", "limit" (20), then each filter set: "search",
  // "category", "dateFrom", "dateTo", "period", "locationId". "data" is the
  // list, or an object holding it under "docs"; any other shape holds none.
  virtual QCoro::Task<QList<ExpenseModel>> getExpenses(ExpenseListQuery query) = 0;
  // GET /api/v1/expenses/<id>: the expense under "data".
  virtual QCoro::Task<ExpenseModel> getExpense(QString id) = 0;
  // POST the record's toJson. The saved expense, or none when the back end
  // accepted it without sending it back.
  virtual QCoro::Task<std::optional<ExpenseModel>> createExpense(ExpenseModel expense) = 0;
  // PATCH /api/v1/expenses/<id> with the body as given; the same answer.
  virtual QCoro::Task<std::optional<ExpenseModel>> updateExpense(QString id, OrderedJson body) = 0;
  // DELETE /api/v1/expenses/<id>; the reply is not read.
  virtual QCoro::Task<> deleteExpense(QString id) = 0;
  // GET /summary with "dateFrom", "dateTo", "period", "locationId", each set.
  virtual QCoro::Task<ExpenseSummaryModel> getExpenseSummary(ExpensePeriodQuery query) = 0;
  // GET /analytics with "period", "dateFrom", "dateTo", "locationId", each set.
  virtual QCoro::Task<ExpenseAnalyticsModel> getExpenseAnalytics(ExpensePeriodQuery query) = 0;
};

// One ExpenseRepositoryImpl over the API client of apiClientProvider.
extern const Provider<ExpenseRepository> expenseRepositoryProvider;
