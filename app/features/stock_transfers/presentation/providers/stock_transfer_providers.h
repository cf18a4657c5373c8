#pragma once

// The stock transfers that leave or reach one location (the first 50), one
// result per location id for the whole run. An entry is loaded again only when
// invalidated: after a transfer is created or received, or when the user retries
// a failed load. Sign-out drops every entry.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

using LocationTransfers = FutureValue<QList<StockTransferModel>>;

extern const ProviderFamily<LocationTransfers, QString> locationTransfersProvider;

// The serial numbers in stock of one product at one location, keyed by
// (location id, product id), loaded once per key for the run (the repository
// never fails for back-end reasons). Sign-out drops every entry.
using AvailableSerials = FutureValue<QStringList>;
using SerialStockKey = std::pair<QString, QString>;
extern const ProviderFamily<AvailableSerials, SerialStockKey> availableSerialsProvider;

// The available serials as the serial picker loads them: the held list, or the
// list once it has loaded; a held failure is asked again.
QCoro::Task<QStringList> loadAvailableSerials(ProviderContainer& container, QString locationId, QString productId);
