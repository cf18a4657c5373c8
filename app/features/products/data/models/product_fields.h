#pragma once

// The field tables of the catalogue's records (category, batch, serial, the
// product with its recipe and units) and of its reports (ledger lines, recipe
// costs, stock valuation), in the order toJson writes them
// (core/utils/record_fields.h). A report that is only read has its table written
// in the order it is read.

#include "features/products/data/models/category_model.h"
#include "features/products/data/models/inventory_ledger_model.h"
#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/products/data/models/recipe_cost_model.h"
#include "features/products/data/models/stock_valuation_model.h"

#include "core/utils/record_fields.h"

const RecordFields<CategoryModel>& recordFields(const CategoryModel*);
const RecordFields<ProductBatchModel>& recordFields(const ProductBatchModel*);
const RecordFields<ProductSerialModel>& recordFields(const ProductSerialModel*);
const RecordFields<RecipeIngredient>& recordFields(const RecipeIngredient*);
const RecordFields<IngredientUnit>& recordFields(const IngredientUnit*);
const RecordFields<ProductModel>& recordFields(const ProductModel*);
const RecordFields<InventoryLedgerModel>& recordFields(const InventoryLedgerModel*);
const RecordFields<RecipeCostItemModel>& recordFields(const RecipeCostItemModel*);
const RecordFields<RecipeCostModel>& recordFields(const RecipeCostModel*);
const RecordFields<StockValuationModel>& recordFields(const StockValuationModel*);
