/*
 * Holds the expense screens' state and changes it around repository calls. A load takes a guard,
 * publishes its starting state where it shows progress, waits for the repository, and drops the
 * reply if the guard was lost meanwhile. After each wait the state is read afresh and only the
 * fields concerned are changed, since other loads and saves write to the same state. Saves and
 * deletes also report through a returned outcome, which is filled in even when the notifier can no
 * longer be updated.
 */
#include "features/expenses/presentation/providers/expense_provider.h"

#include "features/expenses/domain/expense_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"

#include <exception>
#include <utility>

namespace {

// The failure's text without "ApiException:".
QString expenseFailureText(const std::exception& e) { return ErrorText::of(e).remove(QStringLiteral("ApiException:")); }

// The page is passed apart from the state because a next-page load asks for page + 1 while the
// state still holds the last page that arrived.
ExpenseListQuery expenseQueryOf(const ExpenseState& s, int page) {
  ExpenseListQuery q;
  q.page = page;
  q.search = s.search;
  q.category = s.category;
  q.dateFrom = s.dateFrom;
  q.dateTo = s.dateTo;
  q.period = s.period;
  q.locationId = s.locationId;
  return q;
}

ExpensePeriodQuery expenseWindowOf(const ExpenseState& s, QString period, const ExpenseWindow& w) {
  ExpensePeriodQuery q;
  q.period = std::move(period);
  q.dateFrom = w.dateFrom;
  q.dateTo = w.dateTo;
  // A branch that is set but empty still wins over the state's; the repository then drops it from
  // the query, so the request names no branch.
  q.locationId = w.locationId ? w.locationId : s.locationId;
  return q;
}

const QString kExpenseNoReplyWarning = QStringLiteral("Saved, but the reply did not include the expense.");

}  // namespace

ExpenseNotifier::ExpenseNotifier(std::shared_ptr<ExpenseRepository> repository) : m_repository(std::move(repository)) {}

ExpenseNotifier::~ExpenseNotifier() = default;

QCoro::Task<> ExpenseNotifier::fetchExpenses(QString period, ExpenseListFilters filters) {
  // The list and its next pages share m_listRequests, so a new filter also overtakes a next page
  // still on its way.
  const OperationGuard latest = guard(m_listRequests);
  ExpenseState start = state();
  // Clearing wins when both are given. With neither, the state's branch stays.
  if (filters.clearLocationId) {
    start.locationId.reset();
  } else if (filters.locationId) {
    start.locationId = filters.locationId;
  }
  start.status = ExpenseStatus::loading;
  start.errorMessage.reset();
  start.search = filters.search;
  start.category = filters.category;
  start.dateFrom = filters.dateFrom;
  start.dateTo = filters.dateTo;
  start.period = std::move(period);
  // Paging starts over. isLoadingMore must be reset here, because an overtaken next-page load
  // returns at its guard check without clearing it. The old expenses stay in the state until the
  // reply replaces them.
  start.page = 1;
  start.hasMore = true;
  start.isLoadingMore = false;
  // Built before start is moved into the state.
  const ExpenseListQuery query = expenseQueryOf(start, 1);
  setState(std::move(start));
  // A local share keeps the repository alive through the wait, even if the notifier is released
  // first.
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  try {
    QCoro::Task<QList<ExpenseModel>> request = repository->getExpenses(query);
    QList<ExpenseModel> page = co_await std::move(request);
    // Checked before the state is touched: after the wait this load may have been overtaken.
    if (latest.lost()) co_return;
    // Read again rather than reusing a copy from before the wait, which would undo what a summary
    // load or a save wrote in between.
    ExpenseState next = state();
    // A full page means there may be more. With 40 expenses, pages 1 and 2 bring 20 each and page
    // 3 comes back empty, which ends the paging; with 39, page 2 brings 19 and ends it at once.
    next.hasMore = page.size() == ExpenseRepository::kPageSize;
    next.expenses = GrowingList<ExpenseModel>(page);
    next.status = ExpenseStatus::loaded;
    setState(std::move(next));
    dropPrevious();
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    ExpenseState next = state();
    next.status = ExpenseStatus::error;
    next.errorMessage = expenseFailureText(e);
    setState(std::move(next));
  }
}

QCoro::Task<> ExpenseNotifier::fetchNextExpenses() {
  const ExpenseState& now = state();
  // The loading status is also set by fetchAnalytics, so a running analytics load holds back next
  // pages too.
  if (now.isLoadingMore || now.status == ExpenseStatus::loading || !now.hasMore) co_return;
  const OperationGuard latest = guard(m_listRequests);
  // The page number, the query and the copy are all taken before setState, as now may refer to the
  // very state that call replaces.
  const int requested = now.page + 1;
  const ExpenseListQuery query = expenseQueryOf(now, requested);
  ExpenseState start = now;
  start.isLoadingMore = true;
  start.errorMessage.reset();
  setState(std::move(start));
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  try {
    QCoro::Task<QList<ExpenseModel>> request = repository->getExpenses(query);
    QList<ExpenseModel> page = co_await std::move(request);
    if (latest.lost()) co_return;
    ExpenseState next = state();
    next.hasMore = page.size() == ExpenseRepository::kPageSize;
    next.expenses += page;
    // Moves on only once the page has arrived. After a failure the state still says page 1, so the
    // next try asks for page 2 again and leaves no gap.
    next.page = requested;
    next.isLoadingMore = false;
    setState(std::move(next));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    ExpenseState next = state();
    next.isLoadingMore = false;
    next.errorMessage = expenseFailureText(e);
    setState(std::move(next));
  }
}

// Leaves status and errorMessage alone, so a summary load never shows as loading. The period and
// window serve this request only and are not stored.
QCoro::Task<> ExpenseNotifier::fetchSummary(QString period, ExpenseWindow window) {
  const OperationGuard latest = guard(m_summaryRequests);
  const ExpensePeriodQuery query = expenseWindowOf(state(), std::move(period), window);
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  try {
    QCoro::Task<ExpenseSummaryModel> request = repository->getExpenseSummary(query);
    const ExpenseSummaryModel summary = co_await std::move(request);
    if (latest.lost()) co_return;
    ExpenseState next = state();
    next.summary = summary;
    setState(std::move(next));
  } catch (const std::exception&) {
    // The total on show stays.
  }
}

QCoro::Task<> ExpenseNotifier::fetchAnalytics(QString period, ExpenseWindow window) {
  // Its own counter lets it run beside the list and the summary without overtaking them. The
  // status and error text are shared with the list, however, so each writes over the other's.
  const OperationGuard latest = guard(m_analyticsRequests);
  const ExpensePeriodQuery query = expenseWindowOf(state(), std::move(period), window);
  ExpenseState start = state();
  start.status = ExpenseStatus::loading;
  start.errorMessage.reset();
  setState(std::move(start));
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  try {
    QCoro::Task<ExpenseAnalyticsModel> request = repository->getExpenseAnalytics(query);
    ExpenseAnalyticsModel analytics = co_await std::move(request);
    if (latest.lost()) co_return;
    ExpenseState next = state();
    next.analytics = std::move(analytics);
    next.status = ExpenseStatus::loaded;
    setState(std::move(next));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    ExpenseState next = state();
    next.status = ExpenseStatus::error;
    next.errorMessage = expenseFailureText(e);
    setState(std::move(next));
  }
}

void ExpenseNotifier::setLocationFilter(std::optional<QString> locationId) {
  const bool all = !locationId || locationId->isEmpty();
  ExpenseState next = state();
  if (all) {
    next.locationId.reset();
  } else {
    next.locationId = locationId;
  }
  // Set before the fetches start, which read the state, and passed as a copy because next is still
  // needed below.
  setState(next);
  // fetchExpenses overwrites search, category and dates with what it is given, so the held ones
  // are passed back in; default filters would wipe them.
  ExpenseListFilters filters;
  filters.search = next.search;
  filters.category = next.category;
  filters.dateFrom = next.dateFrom;
  filters.dateTo = next.dateTo;
  // An unset branch alone would mean "keep the state's", so every branch has to be asked for with
  // the flag.
  filters.clearLocationId = all;
  filters.locationId = next.locationId;
  ExpenseWindow window;
  window.dateFrom = next.dateFrom;
  window.dateTo = next.dateTo;
  window.locationId = next.locationId;
  runDetached(fetchExpenses(next.period, filters), "ExpenseNotifier.setLocationFilter.list");
  runDetached(fetchSummary(next.period, window), "ExpenseNotifier.setLocationFilter.summary");
  runDetached(fetchAnalytics(next.period, window), "ExpenseNotifier.setLocationFilter.analytics");
}

// An unset optional leaves its key out, while a set but empty one is sent. That differs from the
// body of a new expense, where the field table omits both.
OrderedJson ExpenseNotifier::editBody(const ExpenseDraft& d) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("title"), d.title);
  o.insert(QStringLiteral("category"), d.category);
  o.insert(QStringLiteral("amount"), d.amount);
  o.insert(QStringLiteral("expenseDate"), OrderedJson::instant(d.expenseDate));
  o.insert(QStringLiteral("notes"), d.notes);
  o.insert(QStringLiteral("paymentMethod"), d.paymentMethod);
  if (d.cashSource) o.insert(QStringLiteral("cashSource"), *d.cashSource);
  if (d.bankAccountId) o.insert(QStringLiteral("bankAccountId"), *d.bankAccountId);
  if (d.locationId) o.insert(QStringLiteral("locationId"), *d.locationId);
  return o;
}

void ExpenseNotifier::saveFailed(const QString& text) {
  ExpenseState next = state();
  next.status = ExpenseStatus::error;
  next.errorMessage = text;
  setState(std::move(next));
}

// Not a coroutine itself: it hands on the task of save, where no id means create and an id means
// update.
QCoro::Task<ExpenseOutcome> ExpenseNotifier::addExpense(ExpenseDraft draft) {
  return save(std::nullopt, std::move(draft));
}

QCoro::Task<ExpenseOutcome> ExpenseNotifier::editExpense(QString id, ExpenseDraft draft) {
  return save(std::move(id), std::move(draft));
}

QCoro::Task<ExpenseOutcome> ExpenseNotifier::save(std::optional<QString> id, ExpenseDraft draft) {
  // Taken without a request counter, so a later save or load does not overtake this one; each
  // accepted save gets to update the list.
  const OperationGuard alive = guard();
  ExpenseState start = state();
  start.status = ExpenseStatus::submitting;
  start.errorMessage.reset();
  setState(std::move(start));
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  ExpenseOutcome outcome;
  try {
    if (id) {
      QCoro::Task<std::optional<ExpenseModel>> request = repository->updateExpense(*id, editBody(draft));
      outcome.saved = co_await std::move(request);
    } else {
      // The id, createdBy and businessId stay unset, and without an id the body holds no "_id".
      ExpenseModel expense;
      expense.title = draft.title;
      expense.category = draft.category;
      expense.amount = draft.amount;
      expense.expenseDate = draft.expenseDate;
      expense.notes = draft.notes;
      expense.paymentMethod = draft.paymentMethod;
      expense.cashSource = draft.cashSource;
      expense.bankAccountId = draft.bankAccountId;
      expense.locationId = draft.locationId;
      QCoro::Task<std::optional<ExpenseModel>> request = repository->createExpense(std::move(expense));
      outcome.saved = co_await std::move(request);
    }
  } catch (const std::exception& e) {
    outcome.error = expenseFailureText(e);
    // The state is written only while the guard holds, but the caller gets the error either way.
    if (!alive.lost()) saveFailed(outcome.error);
    co_return outcome;
  }
  // From here on the expense is stored. A missing copy in the reply is only a warning, and the
  // status still ends as success.
  outcome.done = true;
  if (!outcome.saved) outcome.warning = kExpenseNoReplyWarning;
  if (alive.lost()) co_return outcome;
  ExpenseState next = state();
  if (outcome.saved) {
    if (id) {
      const QString savedId = *id;
      // Matches the id that was asked for, not the one in the reply. Without a returned expense
      // the held copy stays as it was.
      next.expenses.replaceWhere([&savedId](const ExpenseModel& e) { return e.id == savedId; }, *outcome.saved);
    } else {
      next.expenses.prepend(*outcome.saved);
    }
  }
  next.status = ExpenseStatus::success;
  setState(std::move(next));
  co_return outcome;
}

QCoro::Task<ExpenseOutcome> ExpenseNotifier::removeExpense(QString id) {
  const OperationGuard alive = guard();
  ExpenseState start = state();
  start.status = ExpenseStatus::submitting;
  start.errorMessage.reset();
  setState(std::move(start));
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  ExpenseOutcome outcome;
  try {
    // The id is copied into the request, not moved, because removeIf needs it after the wait.
    QCoro::Task<> request = repository->deleteExpense(id);
    co_await std::move(request);
  } catch (const std::exception& e) {
    outcome.error = expenseFailureText(e);
    if (!alive.lost()) saveFailed(outcome.error);
    co_return outcome;
  }
  // The held copy goes only after the back end accepted the delete, so a failure leaves the list
  // whole and there is nothing to put back.
  outcome.done = true;
  if (alive.lost()) co_return outcome;
  ExpenseState next = state();
  next.expenses.removeIf([&id](const ExpenseModel& e) { return e.id == id; });
  next.status = ExpenseStatus::success;
  setState(std::move(next));
  co_return outcome;
}

// Reads and writes no state, so it needs no guard, and a failure goes straight to the caller
// instead of into errorMessage.
QCoro::Task<ExpenseModel> ExpenseNotifier::getExpense(QString id) {
  std::shared_ptr<ExpenseRepository> repository = m_repository;
  QCoro::Task<ExpenseModel> request = repository->getExpense(std::move(id));
  co_return co_await std::move(request);
}

// The drawer's cash movements record expenses: a change of the cash builds the
// list afresh.
const Provider<ExpenseNotifier> expenseProvider(
    "expenseProvider",
    [](Ref& ref) {
      // The notifier receives its own share of the repository, and its coroutines copy that share
      // again for the length of each request.
      ref.watch(expenseRepositoryProvider);
      reloadOnDataChanged(ref, {DataTopic::cash});
      return std::make_shared<ExpenseNotifier>(ref.readShared(expenseRepositoryProvider));
    },
    ProviderOptions{.autoDispose = true});
