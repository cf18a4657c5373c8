#include "features/stock_transfers/data/repositories/stock_transfer_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

StockTransferRepositoryImpl::StockTransferRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

QCoro::Task<QList<StockTransferModel>> StockTransferRepositoryImpl::getTransfers(StockTransferQuery query) {
  QueryParams params{{QStringLiteral("page"), QString::number(query.page)},
                     {QStringLiteral("limit"), QString::number(query.limit)}};
  if (!query.status.isEmpty()) params.append({QStringLiteral("status"), query.status});
  if (!query.locationId.isEmpty()) params.append({QStringLiteral("locationId"), query.locationId});
  const QString search = query.search.trimmed();
  if (!search.isEmpty()) params.append({QStringLiteral("search"), search});
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/stock-transfers"), params);
  QList<StockTransferModel> out;
  const QJsonValue data = ApiReply(response).data();
  if (!data.isObject()) co_return out;
  for (const QJsonObject& transfer : JsonReader::strict(data.toObject()).objectList(QStringLiteral("transfers"))) {
    out.append(StockTransferModel::fromJson(transfer));
  }
  co_return out;
}

const Provider<StockTransferRepository> stockTransferRepositoryProvider(
    "stockTransferRepositoryProvider", [](Ref& ref) -> std::shared_ptr<StockTransferRepository> {
      ref.watch(apiClientProvider);
      return std::make_shared<StockTransferRepositoryImpl>(ref.readShared(apiClientProvider));
    });
