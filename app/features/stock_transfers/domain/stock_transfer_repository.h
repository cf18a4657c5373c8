#pragma once

// Back-end access of the stock transfers ("/api/v1/stock-transfers"). Failures of
// the back-end client and of reading the records pass to the caller unchanged
// (a single-transfer reply without a transfer object fails the same way); only
// the available serials never fail.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

struct StockTransferQuery {
  // Not an aggregate: it is passed to coroutines.
  StockTransferQuery() {}
  int page = 1;
  int limit = 20;
  QString status{};
  QString locationId{};
  QString search{};
};
static_assert(!std::is_aggregate_v<StockTransferQuery>);

class StockTransferRepository {
 public:
  virtual ~StockTransferRepository() = default;

  // GET /api/v1/stock-transfers with "page", "limit" and the non-empty filters
  // (the search trimmed); the reply's "data"."transfers" in reply order (none:
  // an empty list).
  virtual QCoro::Task<QList<StockTransferModel>> getTransfers(StockTransferQuery query) = 0;
  // GET /api/v1/stock-transfers/:id.
  virtual QCoro::Task<StockTransferModel> getTransferById(QString id) = 0;
  // POST /api/v1/stock-transfers with the body as the caller built it.
  virtual QCoro::Task<StockTransferModel> createTransfer(OrderedJson body) = 0;
  // PUT .../:id/dispatch and .../:id/confirm-transit, without a body.
  virtual QCoro::Task<StockTransferModel> dispatchTransfer(QString id) = 0;
  virtual QCoro::Task<StockTransferModel> confirmTransit(QString id) = 0;
  // PUT .../:id/cancel with {"reason"}, an empty reason included.
  virtual QCoro::Task<StockTransferModel> cancelTransfer(QString id, QString reason) = 0;
  // PUT .../:id/receive with {"receivedItems": the lines as given}.
  virtual QCoro::Task<StockTransferModel> receiveTransfer(QString id, OrderedJson receivedItems) = 0;
  // GET /api/v1/stock-transfers/pending-incoming, with "locationId" when given
  // and not empty: the dispatched and in-transit transfers on their way there.
  virtual QCoro::Task<QList<StockTransferModel>> getPendingIncoming(std::optional<QString> locationId) = 0;

  // The serial numbers in stock of one product at one location (GET
  // /api/v1/products/:id/serials with "locationId" and "status" "IN_STOCK"),
  // in reply order, trimmed, blanks left out; when that gives none, the
  // product's in-stock serials at every location. Never fails: a failure gives
  // an empty list.
  virtual QCoro::Task<QStringList> getAvailableSerials(QString productId, QString locationId) = 0;
};

// One StockTransferRepositoryImpl over the API client of apiClientProvider.
extern const Provider<StockTransferRepository> stockTransferRepositoryProvider;
