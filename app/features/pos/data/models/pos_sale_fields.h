#pragma once

// The field tables of a point-of-sale sale's records (pos_sale_item.h, pos_sale_model.h), in the
// order toJson writes them (core/utils/record_fields.h). The sale is only read:
// its table writes the form it reads back (people, customer and location by
// their ids, the names beside them, times in UTC).

#include "features/pos/data/models/pos_sale_item.h"
#include "features/pos/data/models/pos_sale_model.h"

#include "core/utils/record_fields.h"

const RecordFields<PosSaleItem>& recordFields(const PosSaleItem*);
const RecordFields<PosSaleModel>& recordFields(const PosSaleModel*);
