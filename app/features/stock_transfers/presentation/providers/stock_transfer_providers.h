#pragma once

// The stock transfers that leave or reach one location (the first 50), one
// result per location id for the whole run. An entry is loaded again only when
// invalidated: after a transfer is created or received, or when the user retries
// a failed load. Sign-out drops every entry.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>

using LocationTransfers = FutureValue<QList<StockTransferModel>>;

extern const ProviderFamily<LocationTransfers, QString> locationTransfersProvider;
