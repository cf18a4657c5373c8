#pragma once

// The field tables of the catalogue's records (category, batch and serial), in
// the order toJson writes them (core/utils/record_fields.h).

#include "features/products/data/models/category_model.h"
#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_serial_model.h"

#include "core/utils/record_fields.h"

const RecordFields<CategoryModel>& recordFields(const CategoryModel*);
const RecordFields<ProductBatchModel>& recordFields(const ProductBatchModel*);
const RecordFields<ProductSerialModel>& recordFields(const ProductSerialModel*);
