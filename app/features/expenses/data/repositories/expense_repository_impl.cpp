/*
 * Carries out the expense operations as HTTP calls on the shared API client. Each request builds
 * its path and query, waits for the client, and takes the records from the reply's "data" with the
 * models' fromJson. Reads let a malformed record throw to the caller, while creates and updates
 * turn it into an empty result, because the back end has already accepted the change. The provider
 * at the end builds the repository over the client of apiClientProvider.
 */
#include "features/expenses/data/repositories/expense_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

namespace {

const QString kExpensesPath = QStringLiteral("/api/v1/expenses");

QString expensePath(const QString& id) {
  return ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("expenses"), id});
}

// Drops an empty text, so an unset filter never reaches the query as a key without a value.
void addIfSet(QueryParams& params, const char* key, const QString& value) {
  if (!value.isEmpty()) params.append({QLatin1String(key), value});
}

// Unset and set-but-empty come to the same here: the inner call goes to the plain text overload,
// which drops the empty one.
void addIfSet(QueryParams& params, const char* key, const std::optional<QString>& value) {
  if (value) addIfSet(params, key, *value);
}

// A save the back end accepted (a 2xx): the saved expense when the reply
// holds one it can read, none when it does not (the change still stands).
std::optional<ExpenseModel> savedExpenseOf(const ApiResponse& response) {
  const QJsonValue data = ApiReply(response).data();
  if (!data.isObject()) return std::nullopt;
  // Only a JsonReadError from fromJson becomes none. Letting it through would make the notifier
  // report a stored expense as a failed save, and the user might enter it twice.
  try {
    return ExpenseModel::fromJson(data.toObject());
  } catch (const JsonReadError&) {
    return std::nullopt;
  }
}

}  // namespace

ExpenseRepositoryImpl::ExpenseRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// The query is held by value, so it stays in the coroutine's frame while the request is under way.
QCoro::Task<QList<ExpenseModel>> ExpenseRepositoryImpl::getExpenses(ExpenseListQuery query) {
  QueryParams params{{QStringLiteral("page"), QString::number(query.page)},
                     {QStringLiteral("limit"), QString::number(kPageSize)}};
  addIfSet(params, "search", query.search);
  addIfSet(params, "category", query.category);
  addIfSet(params, "dateFrom", query.dateFrom);
  addIfSet(params, "dateTo", query.dateTo);
  addIfSet(params, "period", query.period);
  addIfSet(params, "locationId", query.locationId);
  const ApiResponse response = co_await m_client->get(kExpensesPath, params);
  const QJsonValue data = ApiReply(response).data();
  QList<QJsonObject> items;
  // Either shape of list ends in items. Anything else leaves it empty, which the caller sees as an
  // empty page and not as a failure.
  if (data.isArray()) {
    items = ApiReply::listOf(data, "an expense");
  } else if (data.isObject() && data.toObject().value(QStringLiteral("docs")).isArray()) {
    items = ApiReply::listOf(data.toObject().value(QStringLiteral("docs")), "an expense");
  }
  QList<ExpenseModel> out;
  out.reserve(items.size());
  // Each item gives exactly one record or the whole call throws. Skipping a bad one would turn a
  // full page of 20 into 19, which the notifier takes as the end of the list.
  for (const QJsonObject& item : items) out.append(ExpenseModel::fromJson(item));
  co_return out;
}

QCoro::Task<ExpenseModel> ExpenseRepositoryImpl::getExpense(QString id) {
  const ApiResponse response = co_await m_client->get(expensePath(id));
  co_return ExpenseModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<std::optional<ExpenseModel>> ExpenseRepositoryImpl::createExpense(ExpenseModel expense) {
  // The body goes through the field table, so the label and branch name of a populated record are
  // not sent.
  const ApiResponse response = co_await m_client->post(kExpensesPath, expense.toJson());
  co_return savedExpenseOf(response);
}

QCoro::Task<std::optional<ExpenseModel>> ExpenseRepositoryImpl::updateExpense(QString id, OrderedJson body) {
  // The body is sent without passing through ExpenseModel, so whatever keys the caller put in or
  // left out decide what the PATCH holds.
  const ApiResponse response = co_await m_client->patch(expensePath(id), std::move(body));
  co_return savedExpenseOf(response);
}

// With no reply to read, finishing without an exception is the only sign of success.
QCoro::Task<> ExpenseRepositoryImpl::deleteExpense(QString id) { co_await m_client->delete_(expensePath(id)); }

QCoro::Task<ExpenseSummaryModel> ExpenseRepositoryImpl::getExpenseSummary(ExpensePeriodQuery query) {
  QueryParams params;
  addIfSet(params, "dateFrom", query.dateFrom);
  addIfSet(params, "dateTo", query.dateTo);
  addIfSet(params, "period", query.period);
  addIfSet(params, "locationId", query.locationId);
  const ApiResponse response = co_await m_client->get(kExpensesPath + QStringLiteral("/summary"), params);
  // Unlike a save, a summary that cannot be read throws, as there is no accepted change to report.
  co_return ExpenseSummaryModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<ExpenseAnalyticsModel> ExpenseRepositoryImpl::getExpenseAnalytics(ExpensePeriodQuery query) {
  QueryParams params;
  addIfSet(params, "period", query.period);
  addIfSet(params, "dateFrom", query.dateFrom);
  addIfSet(params, "dateTo", query.dateTo);
  addIfSet(params, "locationId", query.locationId);
  const ApiResponse response = co_await m_client->get(kExpensesPath + QStringLiteral("/analytics"), params);
  co_return ExpenseAnalyticsModel::fromJson(ApiReply(response).dataObject());
}

const Provider<ExpenseRepository> expenseRepositoryProvider("expenseRepositoryProvider",
                                                            [](Ref& ref) -> std::shared_ptr<ExpenseRepository> {
                                                              // watch ties this provider to the client's, and
                                                              // readShared supplies the shared pointer the
                                                              // repository keeps. Callers get the interface type,
                                                              // so they don't depend on this class.
                                                              ref.watch(apiClientProvider);
                                                              return std::make_shared<ExpenseRepositoryImpl>(
                                                                  ref.readShared(apiClientProvider));
                                                            });
