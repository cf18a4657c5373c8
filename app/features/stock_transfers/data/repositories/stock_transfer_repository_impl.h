/*
 * Declares the network-backed stock transfer access as coroutines that take their arguments by
 * value, so that the values outlive the caller's expression while a reply is awaited.
 */
#pragma once

// StockTransferRepository over the one back-end client; it keeps no cache.

#include "features/stock_transfers/domain/stock_transfer_repository.h"

#include <memory>

class ApiClient;

class StockTransferRepositoryImpl : public StockTransferRepository {
 public:
  explicit StockTransferRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<StockTransferModel>> getTransfers(StockTransferQuery query) override;
  QCoro::Task<StockTransferModel> getTransferById(QString id) override;
  QCoro::Task<StockTransferModel> createTransfer(OrderedJson body) override;
  QCoro::Task<StockTransferModel> dispatchTransfer(QString id) override;
  QCoro::Task<StockTransferModel> confirmTransit(QString id) override;
  QCoro::Task<StockTransferModel> cancelTransfer(QString id, QString reason) override;
  QCoro::Task<StockTransferModel> receiveTransfer(QString id, OrderedJson receivedItems) override;
  QCoro::Task<QList<StockTransferModel>> getPendingIncoming(std::optional<QString> locationId) override;
  QCoro::Task<QStringList> getAvailableSerials(QString productId, QString locationId) override;

 private:
  // Set once in the constructor and dereferenced without a check by every method, so it must not
  // be null. Shared ownership keeps the client alive as long as the repository.
  std::shared_ptr<ApiClient> m_client;
};
