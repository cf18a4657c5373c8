#include "features/cheques/data/repositories/cheque_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"

ChequeRepositoryImpl::ChequeRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<ChequeSummaryModel> ChequeRepositoryImpl::getChequeSummary() {
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/cheques/summary"));
  co_return ChequeSummaryModel::fromJson(ApiReply(response).dataObject());
}

const Provider<ChequeRepository> chequeRepositoryProvider("chequeRepositoryProvider",
                                                          [](Ref& ref) -> std::shared_ptr<ChequeRepository> {
                                                            return std::make_shared<ChequeRepositoryImpl>(
                                                                ref.readShared(apiClientProvider));
                                                          });
