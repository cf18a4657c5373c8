#pragma once

// The expense screens' holder: the loaded pages of the filtered expense list,
// the filters that produced them, the summary and the analytics of the same
// filters, and the progress of a save or delete. Released when no screen
// watches it; the cash drawer invalidates it after a cash movement, its
// reversal or a petty cash payout, so the expense screens load the list anew.
//
// Loads never throw: a failed list or analytics load ends in status error with
// its text (less "ApiException:"), a failed next page sets only the text, a
// failed summary leaves no trace. Of overlapping loads of one kind (the list
// with its next pages, the summary, the analytics) only the latest applies its
// reply. Saves and deletes return their own outcome, whatever other loads
// write to the shared status meanwhile.

#include "features/expenses/data/models/expense_model.h"

#include "core/providers/provider.h"
#include "core/utils/growing_list.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class ExpenseRepository;

enum class ExpenseStatus { initial, loading, loaded, submitting, success, error };

struct ExpenseState {
  GrowingList<ExpenseModel> expenses{};  // page after page, in reply order
  std::optional<ExpenseSummaryModel> summary{};
  std::optional<ExpenseAnalyticsModel> analytics{};
  ExpenseStatus status = ExpenseStatus::initial;
  std::optional<QString> errorMessage{};
  QString search{};
  QString category{};
  QString dateFrom{};  // "yyyy-MM-dd" or ""
  QString dateTo{};
  QString period = QStringLiteral("thisMonth");
  std::optional<QString> locationId{};  // none: every branch
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;
};

// The list filters of fetchExpenses beside the period; a branch left out
// keeps the state's.
struct ExpenseListFilters {
  ExpenseListFilters() {}
  QString search;
  QString category;
  QString dateFrom;
  QString dateTo;
  std::optional<QString> locationId;
  bool clearLocationId = false;
};

// The window of the summary and the analytics beside the period; a branch
// left out takes the state's.
struct ExpenseWindow {
  ExpenseWindow() {}
  QString dateFrom;
  QString dateTo;
  std::optional<QString> locationId;
};

// What the form saves.
struct ExpenseDraft {
  ExpenseDraft() {}
  QString title;
  QString category = QStringLiteral("Other");
  double amount = 0;
  QDateTime expenseDate;
  QString notes;
  QString paymentMethod = QStringLiteral("Cash");
  std::optional<QString> cashSource;
  std::optional<QString> bankAccountId;
  std::optional<QString> locationId;
};

// How a save or delete ended. `done` when the back end accepted it; then
// `warning` says when only its reply could not be read (the list is to be
// loaded again). Not done: `error` holds the failure's text.
struct ExpenseOutcome {
  bool done = false;
  QString error;
  QString warning;
  std::optional<ExpenseModel> saved;
};

class ExpenseNotifier : public StateNotifier<ExpenseState> {
 public:
  explicit ExpenseNotifier(std::shared_ptr<ExpenseRepository> repository);
  ~ExpenseNotifier() override;

  // Page 1 under the period and filters (an omitted one empty), replacing the
  // list once it arrives; the branch as given, else the state's (none with
  // clearLocationId).
  QCoro::Task<> fetchExpenses(QString period, ExpenseListFilters filters = {});
  // The next page under the held filters, appended; nothing while a load or a
  // next page runs or when no more pages exist.
  QCoro::Task<> fetchNextExpenses();
  QCoro::Task<> fetchSummary(QString period, ExpenseWindow window = {});
  QCoro::Task<> fetchAnalytics(QString period, ExpenseWindow window = {});
  // The branch filter (none or empty: every branch); the list, the summary and
  // the analytics start again under it, without waiting.
  void setLocationFilter(std::optional<QString> locationId);

  // The saved expense comes first in the list.
  QCoro::Task<ExpenseOutcome> addExpense(ExpenseDraft draft);
  // PATCH with "title", "category", "amount", "expenseDate", "notes",
  // "paymentMethod", then "cashSource", "bankAccountId" and "locationId" when
  // given (an empty branch is sent as it is); the held copy replaced.
  QCoro::Task<ExpenseOutcome> editExpense(QString id, ExpenseDraft draft);
  // Every held copy leaves the list once the back end deleted it.
  QCoro::Task<ExpenseOutcome> removeExpense(QString id);
  // The stored expense of an id (the form opened by path); throws on failure.
  QCoro::Task<ExpenseModel> getExpense(QString id);

  // The PATCH body of editExpense.
  [[nodiscard]] static OrderedJson editBody(const ExpenseDraft& draft);

 private:
  QCoro::Task<ExpenseOutcome> save(std::optional<QString> id, ExpenseDraft draft);
  void saveFailed(const QString& text);

  std::shared_ptr<ExpenseRepository> m_repository;
  LatestRequest m_listRequests;
  LatestRequest m_summaryRequests;
  LatestRequest m_analyticsRequests;
};

extern const Provider<ExpenseNotifier> expenseProvider;
