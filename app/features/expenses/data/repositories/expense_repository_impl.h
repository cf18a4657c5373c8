/*
 * Declares the expense repository that works over the API client; its methods are coroutines
 * taking their arguments by value, so these outlive the caller's own while a request runs.
 */
#pragma once

#include "features/expenses/domain/expense_repository.h"

#include <memory>

class ApiClient;

class ExpenseRepositoryImpl : public ExpenseRepository {
 public:
  explicit ExpenseRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<ExpenseModel>> getExpenses(ExpenseListQuery query) override;
  QCoro::Task<ExpenseModel> getExpense(QString id) override;
  QCoro::Task<std::optional<ExpenseModel>> createExpense(ExpenseModel expense) override;
  QCoro::Task<std::optional<ExpenseModel>> updateExpense(QString id, OrderedJson body) override;
  QCoro::Task<> deleteExpense(QString id) override;
  QCoro::Task<ExpenseSummaryModel> getExpenseSummary(ExpensePeriodQuery query) override;
  QCoro::Task<ExpenseAnalyticsModel> getExpenseAnalytics(ExpensePeriodQuery query) override;

 private:
  /* Shared ownership: the client lives at least as long as this repository. */
  std::shared_ptr<ApiClient> m_client;
};
