#pragma once

// The field tables of a point-of-sale sale's records (pos_sale_item.h), in the
// order toJson writes them (core/utils/record_fields.h).

#include "features/pos/data/models/pos_sale_item.h"

#include "core/utils/record_fields.h"

const RecordFields<PosSaleItem>& recordFields(const PosSaleItem*);
