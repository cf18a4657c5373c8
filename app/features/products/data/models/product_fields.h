#pragma once

// The field tables of the catalogue's records (category, batch, serial, the
// product with its recipe and units) and of its reports (ledger lines, recipe
// costs, stock valuation, stock across branches), in the order toJson writes them
// (core/utils/record_fields.h). A report that is only read has its table written
// in the order it is read.

#include "features/products/data/models/category_model.h"
#include "features/products/data/models/inventory_ledger_model.h"
#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_branch_distribution_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/products/data/models/recipe_cost_model.h"
#include "features/products/data/models/stock_valuation_model.h"

#include "core/utils/record_fields.h"

const RecordFields<CategoryModel>& recordFields(const CategoryModel*);
const RecordFields<ProductBatchModel>& recordFields(const ProductBatchModel*);
// A batch as the point of sale keeps it inside a cached product (toJson's map):
// the same keys, every one read back as written, "id" for a missing "_id".
const RecordFields<ProductBatchModel>& storedBatchFields();
const RecordFields<ProductSerialModel>& recordFields(const ProductSerialModel*);
const RecordFields<RecipeIngredient>& recordFields(const RecipeIngredient*);
const RecordFields<IngredientUnit>& recordFields(const IngredientUnit*);
const RecordFields<ProductModel>& recordFields(const ProductModel*);
const RecordFields<InventoryLedgerModel>& recordFields(const InventoryLedgerModel*);
const RecordFields<RecipeCostItemModel>& recordFields(const RecipeCostItemModel*);
const RecordFields<RecipeCostModel>& recordFields(const RecipeCostModel*);
const RecordFields<CategoryStockValuationModel>& recordFields(const CategoryStockValuationModel*);
const RecordFields<StockValuationModel>& recordFields(const StockValuationModel*);
const RecordFields<BranchStockModel>& recordFields(const BranchStockModel*);
const RecordFields<ProductBranchDistributionModel>& recordFields(const ProductBranchDistributionModel*);
