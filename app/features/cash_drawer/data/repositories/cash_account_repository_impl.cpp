/*
 * Turns calls about the safe and the bank accounts into requests to the back end and its replies
 * into models. Each method builds a query or an ordered body, awaits the client, then unwraps the
 * reply's "data". Queries take "data" through dataObject or dataList, while changes take it
 * through acceptedData, which puts an empty object in place of a missing one. Optional texts go
 * through addQuery and addBody, which leave out absent and empty ones alike. The lists of
 * movements ask for the first page only.
 */
#include "features/cash_drawer/data/repositories/cash_account_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The shared starts of the paths. Methods append their own ending, which therefore begins with a
// slash.
const QString kSafePath = QStringLiteral("/api/v1/cash-accounts/safe");
const QString kBanksPath = QStringLiteral("/api/v1/cash-accounts/banks");

// The id passes through ApiConfig::segment before it is joined, so callers hand over the plain id.
// Update, delete, toggle and the transactions list all build on this path.
QString bankPath(const QString& id) { return kBanksPath + QLatin1Char('/') + ApiConfig::segment(id); }

// Adds the text under the key unless it is none or empty.
void addQuery(QueryParams& query, const char* key, const std::optional<QString>& value) {
  // An empty text counts as no filter, so clearing a date field in a form asks the same as never
  // setting it.
  if (value && !value->isEmpty()) query.append({QString::fromLatin1(key), *value});
}
void addBody(OrderedJson& body, const char* key, const std::optional<QString>& value) {
  // The same rule as for queries. As a result an empty "notes" is not sent at all, so the back end
  // cannot tell it from notes that were not given.
  if (value && !value->isEmpty()) body.insert(QString::fromLatin1(key), *value);
}

// Fixed at page 1 with 20 entries: a filter matching 45 entries brings back the first 20. The
// page's totalCount and totalPages are what tell a caller there are more.
QueryParams firstPage() {
  return {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("limit"), QStringLiteral("20")}};
}

// The "data" object of a change's reply. The status has confirmed the change, so
// a reply without one is an empty object rather than a failure: a deposit or a
// transfer reported as failed would be made again.
QJsonObject acceptedData(const ApiResponse& response) {
  const QJsonValue data = ApiReply(response).data();
  // Models read from the empty object hold their defaults. A transfer confirmed without "data"
  // gives an empty toAccount and an amount of 0, which then says nothing about the sum moved.
  return data.isObject() ? data.toObject() : QJsonObject();
}

}  // namespace

CashAccountRepositoryImpl::CashAccountRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// The arguments are taken by value so that they live in the coroutine's frame; a reference could
// dangle once the caller has moved on during the await.
QCoro::Task<SafeBalanceModel> CashAccountRepositoryImpl::getSafeBalance(std::optional<QString> locationId) {
  QueryParams query;
  addQuery(query, "locationId", locationId);
  const ApiResponse response = co_await m_client->get(kSafePath + QStringLiteral("/balance"), query);
  // A query uses dataObject, not acceptedData: asking for a balance again changes nothing, so
  // there is no need to pass over a reply without data.
  co_return SafeBalanceModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<SafeTransactionsResponseModel> CashAccountRepositoryImpl::getSafeTransactions(
    std::optional<QString> dateFrom, std::optional<QString> dateTo, std::optional<QString> locationId) {
  // The paging keys come first and the filters are appended, so the filters narrow what page 1 is
  // taken from.
  QueryParams query = firstPage();
  addQuery(query, "locationId", locationId);
  addQuery(query, "dateFrom", dateFrom);
  addQuery(query, "dateTo", dateTo);
  const ApiResponse response = co_await m_client->get(kSafePath + QStringLiteral("/transactions"), query);
  co_return SafeTransactionsResponseModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<QJsonObject> CashAccountRepositoryImpl::depositToSafe(double amount, QString source,
                                                                  std::optional<QString> bankAccountId,
                                                                  std::optional<QString> notes,
                                                                  std::optional<QString> locationId) {
  OrderedJson body = OrderedJson::object();
  // The amount and the source are sent whatever they hold; the three texts below only when they
  // are not empty.
  body.insert(QStringLiteral("amount"), amount);
  body.insert(QStringLiteral("source"), source);
  addBody(body, "bankAccountId", bankAccountId);
  addBody(body, "notes", notes);
  addBody(body, "locationId", locationId);
  const ApiResponse response = co_await m_client->post(kSafePath + QStringLiteral("/deposit"), std::move(body));
  // Hands back the raw object, not a model; callers must expect it to be empty after a deposit
  // that went through.
  co_return acceptedData(response);
}

QCoro::Task<TransferResultModel> CashAccountRepositoryImpl::transferSafeToBank(QString bankAccountId, double amount,
                                                                               std::optional<QString> notes,
                                                                               std::optional<QString> locationId) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("bankAccountId"), bankAccountId);
  body.insert(QStringLiteral("amount"), amount);
  addBody(body, "notes", notes);
  addBody(body, "locationId", locationId);
  const ApiResponse response =
      co_await m_client->post(kSafePath + QStringLiteral("/transfer-to-bank"), std::move(body));
  // Goes through acceptedData, because money has moved by now and a failure shown here would
  // invite a second transfer.
  co_return TransferResultModel::fromJson(acceptedData(response));
}

QCoro::Task<QList<BankAccountModel>> CashAccountRepositoryImpl::listBankAccounts(bool includeInactive) {
  // The flag is sent in both cases, as the text "true" or "false", so the choice is not left to
  // the back end's default.
  const QueryParams query{
      {QStringLiteral("includeInactive"), includeInactive ? QStringLiteral("true") : QStringLiteral("false")}};
  const ApiResponse response = co_await m_client->get(kBanksPath, query);
  QList<BankAccountModel> accounts;
  // The text names what an entry should be; the loop then keeps the accounts in reply order.
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a bank account")) {
    accounts.append(BankAccountModel::fromJson(item));
  }
  co_return accounts;
}

QCoro::Task<BankAccountModel> CashAccountRepositoryImpl::createBankAccount(QString accountName, QString accountNumber,
                                                                           QString bankName, QString currency,
                                                                           double openingBalance) {
  OrderedJson body = OrderedJson::object();
  // Plain inserts rather than addBody, so an empty text is sent as an empty text and its key is
  // present.
  body.insert(QStringLiteral("accountName"), accountName);
  body.insert(QStringLiteral("accountNumber"), accountNumber);
  body.insert(QStringLiteral("bankName"), bankName);
  body.insert(QStringLiteral("currency"), currency);
  body.insert(QStringLiteral("openingBalance"), openingBalance);
  const ApiResponse response = co_await m_client->post(kBanksPath, std::move(body));
  co_return BankAccountModel::fromJson(acceptedData(response));
}

QCoro::Task<BankAccountModel> CashAccountRepositoryImpl::updateBankAccount(QString id, QString accountName,
                                                                           QString accountNumber, QString bankName,
                                                                           std::optional<double> openingBalance) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("accountName"), accountName);
  body.insert(QStringLiteral("accountNumber"), accountNumber);
  body.insert(QStringLiteral("bankName"), bankName);
  // Tests whether a balance was given, not its value: 0.0 is sent and sets the balance to zero,
  // while no value leaves the key out.
  if (openingBalance) body.insert(QStringLiteral("openingBalance"), *openingBalance);
  const ApiResponse response = co_await m_client->put(bankPath(id), std::move(body));
  co_return BankAccountModel::fromJson(acceptedData(response));
}

QCoro::Task<QJsonObject> CashAccountRepositoryImpl::deleteBankAccount(QString id) {
  const ApiResponse response = co_await m_client->delete_(bankPath(id));
  co_return acceptedData(response);
}

QCoro::Task<BankAccountModel> CashAccountRepositoryImpl::toggleBankAccountActive(QString id) {
  // The request has no body and does not say which state is wanted, so sending it twice is not the
  // same as sending it once. The new state is read from the reply.
  const ApiResponse response = co_await m_client->patch(bankPath(id) + QStringLiteral("/toggle-active"));
  co_return BankAccountModel::fromJson(acceptedData(response));
}

QCoro::Task<BankTransactionsResponseModel> CashAccountRepositoryImpl::getBankTransactions(QString id) {
  // Takes no filters, so the account's first 20 entries are the whole of what can be asked for
  // here.
  const ApiResponse response = co_await m_client->get(bankPath(id) + QStringLiteral("/transactions"), firstPage());
  co_return BankTransactionsResponseModel::fromJson(ApiReply(response).dataObject());
}

const Provider<CashAccountRepository> cashAccountRepositoryProvider(
    "cashAccountRepositoryProvider", [](Ref& ref) -> std::shared_ptr<CashAccountRepository> {
      // Watching ties this provider to the client's, and readShared then fetches the pointer the
      // repository keeps.
      ref.watch(apiClientProvider);
      return std::make_shared<CashAccountRepositoryImpl>(ref.readShared(apiClientProvider));
    });
