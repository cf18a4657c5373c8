#pragma once

// The field tables of a location and its stock summary (location_model.h) and of a stock line
// (location_stock_item_model.h), in
// the order toJson writes them (core/utils/record_fields.h).

#include "features/locations/data/models/location_model.h"
#include "features/locations/data/models/location_stock_item_model.h"

#include "core/utils/record_fields.h"

const RecordFields<StockSummaryModel>& recordFields(const StockSummaryModel*);
const RecordFields<LocationModel>& recordFields(const LocationModel*);
const RecordFields<LocationStockItemModel>& recordFields(const LocationStockItemModel*);
