#pragma once

// Back-end access of the stock transfers ("/api/v1/stock-transfers"). Failures of
// the back-end client and of reading the records pass to the caller unchanged.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

struct StockTransferQuery {
  int page = 1;
  int limit = 20;
  QString status{};
  QString locationId{};
  QString search{};
};

class StockTransferRepository {
 public:
  virtual ~StockTransferRepository() = default;

  // GET /api/v1/stock-transfers with "page", "limit" and the non-empty filters;
  // the reply's "data"."transfers" in reply order (none: an empty list).
  virtual QCoro::Task<QList<StockTransferModel>> getTransfers(StockTransferQuery query) = 0;

  // The serial numbers in stock of one product at one location (GET
  // /api/v1/products/:id/serials with "locationId" and "status" "IN_STOCK"),
  // in reply order, trimmed, blanks left out; when that gives none, the
  // product's in-stock serials at every location. Never fails: a failure gives
  // an empty list.
  virtual QCoro::Task<QStringList> getAvailableSerials(QString productId, QString locationId) = 0;
};

// One StockTransferRepositoryImpl over the API client of apiClientProvider.
extern const Provider<StockTransferRepository> stockTransferRepositoryProvider;
