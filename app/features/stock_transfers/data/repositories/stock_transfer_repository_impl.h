#pragma once

// StockTransferRepository over the one back-end client; it keeps no cache.

#include "features/stock_transfers/domain/stock_transfer_repository.h"

#include <memory>

class ApiClient;

class StockTransferRepositoryImpl : public StockTransferRepository {
 public:
  explicit StockTransferRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<StockTransferModel>> getTransfers(StockTransferQuery query) override;
  QCoro::Task<QStringList> getAvailableSerials(QString productId, QString locationId) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
