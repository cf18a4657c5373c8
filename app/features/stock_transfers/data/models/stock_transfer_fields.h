#pragma once

// The field tables of a stock transfer and its lines (stock_transfer_model.h),
// in the order they are read (core/utils/record_fields.h).

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/utils/record_fields.h"

const RecordFields<StockTransferItemModel>& recordFields(const StockTransferItemModel*);
const RecordFields<StockTransferModel>& recordFields(const StockTransferModel*);
