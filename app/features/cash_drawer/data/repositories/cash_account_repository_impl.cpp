#include "features/cash_drawer/data/repositories/cash_account_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

const QString kBanksPath = QStringLiteral("/api/v1/cash-accounts/banks");

}  // namespace

CashAccountRepositoryImpl::CashAccountRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<BankAccountModel>> CashAccountRepositoryImpl::listBankAccounts(bool includeInactive) {
  const QueryParams query{
      {QStringLiteral("includeInactive"), includeInactive ? QStringLiteral("true") : QStringLiteral("false")}};
  const ApiResponse response = co_await m_client->get(kBanksPath, query);
  QList<BankAccountModel> accounts;
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a bank account")) {
    accounts.append(BankAccountModel::fromJson(item));
  }
  co_return accounts;
}

const Provider<CashAccountRepository> cashAccountRepositoryProvider(
    "cashAccountRepositoryProvider", [](Ref& ref) -> std::shared_ptr<CashAccountRepository> {
      ref.watch(apiClientProvider);
      return std::make_shared<CashAccountRepositoryImpl>(ref.readShared(apiClientProvider));
    });
