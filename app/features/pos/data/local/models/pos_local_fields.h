#pragma once

// The field tables of the point of sale's stored records, in the order toJson
// writes them (core/utils/record_fields.h). The local store's rows are read
// leniently.

#include "features/pos/data/local/models/pos_category.h"
#include "features/pos/data/local/models/pos_customer.h"
#include "features/pos/data/local/models/pos_product.h"

#include "core/utils/record_fields.h"

const RecordFields<PosCategory>& recordFields(const PosCategory*);
const RecordFields<PosCustomer>& recordFields(const PosCustomer*);
const RecordFields<PosProduct>& recordFields(const PosProduct*);
