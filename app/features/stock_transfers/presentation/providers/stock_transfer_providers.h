#pragma once

// The one-shot values of the stock transfers, each kept per key for the run:
// one transfer by id, the transfers that leave or reach one location (the first
// 50), the transfers on their way to a location (or to any, without one) and
// the serial numbers in stock of one product at one location. Each is loaded
// again when invalidated and whenever transfers (or anything else) change stock,
// and sign-out drops every entry. The transfer changes go through the writer,
// which announces the stock change once the back end accepted it.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

using TransferValue = FutureValue<StockTransferModel>;
extern const ProviderFamily<TransferValue, QString> stockTransferDetailProvider;

using LocationTransfers = FutureValue<QList<StockTransferModel>>;
extern const ProviderFamily<LocationTransfers, QString> locationTransfersProvider;

// Keyed by a location id, or none for every location.
extern const ProviderFamily<LocationTransfers, std::optional<QString>> pendingIncomingTransfersProvider;

// Keyed by (location id, product id); the repository never fails for back-end
// reasons.
using AvailableSerials = FutureValue<QStringList>;
using SerialStockKey = std::pair<QString, QString>;
extern const ProviderFamily<AvailableSerials, SerialStockKey> availableSerialsProvider;

// The available serials as the serial picker loads them: the held list, or the
// list once it has loaded; a held failure is asked again.
QCoro::Task<QStringList> loadAvailableSerials(ProviderContainer& container, QString locationId, QString productId);

// One transfer as its screens load it: the held value, or the value once it has
// loaded; a held failure is asked again and a new one is thrown. Fresh asks the
// back end again whatever is held.
QCoro::Task<StockTransferModel> loadTransferDetail(ProviderContainer& container, QString id, bool fresh = false);

// The transfer changes. Each returns the record the back end answered with (a
// failure passes to the caller) and, once the back end accepted the change,
// announces DataTopic::stock, whether or not the caller is still there.
class StockTransferWriter {
 public:
  explicit StockTransferWriter(Ref ref) : m_ref(std::move(ref)) {}

  QCoro::Task<StockTransferModel> create(OrderedJson body);
  QCoro::Task<StockTransferModel> dispatch(QString id);
  QCoro::Task<StockTransferModel> confirmTransit(QString id);
  QCoro::Task<StockTransferModel> cancel(QString id, QString reason);
  QCoro::Task<StockTransferModel> receive(QString id, OrderedJson receivedItems);

 private:
  static QCoro::Task<StockTransferModel> announced(Ref ref, QCoro::Task<StockTransferModel> change);

  Ref m_ref;
};

extern const Provider<StockTransferWriter> stockTransferWriterProvider;
