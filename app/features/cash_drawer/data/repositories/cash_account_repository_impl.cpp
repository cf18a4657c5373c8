#include "features/cash_drawer/data/repositories/cash_account_repository_impl.h"

#include "core/network/api_client.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

const QString kBanksPath = QStringLiteral("/api/v1/cash-accounts/banks");

[[noreturn]] void shapeError(const char* what) {
  throw std::runtime_error(std::string("Unexpected reply from the server: ") + what);
}

}  // namespace

CashAccountRepositoryImpl::CashAccountRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<BankAccountModel>> CashAccountRepositoryImpl::listBankAccounts(bool includeInactive) {
  const QueryParams query{
      {QStringLiteral("includeInactive"), includeInactive ? QStringLiteral("true") : QStringLiteral("false")}};
  const ApiResponse response = co_await m_client->get(kBanksPath, query);
  const QJsonValue data =
      response.body.isObject() ? response.body.toObject().value(QStringLiteral("data")) : QJsonValue();
  QList<BankAccountModel> accounts;
  if (data.isUndefined() || data.isNull()) co_return accounts;
  if (!data.isArray()) shapeError("\"data\" is not a list");
  const QJsonArray items = data.toArray();
  accounts.reserve(items.size());
  for (const QJsonValue& item : items) {
    if (!item.isObject()) shapeError("a bank account is not an object");
    accounts.append(BankAccountModel::fromJson(item.toObject()));
  }
  co_return accounts;
}

const Provider<CashAccountRepository> cashAccountRepositoryProvider(
    "cashAccountRepositoryProvider", [](Ref& ref) -> std::shared_ptr<CashAccountRepository> {
      ref.watch(apiClientProvider);
      return std::make_shared<CashAccountRepositoryImpl>(ref.readShared(apiClientProvider));
    });
