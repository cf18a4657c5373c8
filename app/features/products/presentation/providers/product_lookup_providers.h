#pragma once

// Read-only lookups of one catalogue item each, keyed by the exact id text, and
// the business-wide stock valuation. A keyed entry keeps its value until a screen
// invalidates it (or sign-out empties it); the batches and the stock across
// locations load again after a sale or a stock change of the item; the
// valuation is dropped as soon as no screen watches it. The batches go with the active branch's "locationId".

#include "features/products/data/models/inventory_ledger_model.h"
#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_branch_distribution_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/products/data/models/recipe_cost_model.h"
#include "features/products/data/models/stock_valuation_model.h"

#include "core/providers/provider.h"

#include <QList>
#include <QString>

extern const FutureProviderFamily<QList<ProductBatchModel>, QString> productBatchesProvider;
extern const FutureProviderFamily<QList<ProductSerialModel>, QString> productSerialsDetailedProvider;
extern const FutureProviderFamily<ProductBranchDistributionModel, QString> productBranchDistributionProvider;
extern const FutureProviderFamily<QList<ProductModel>, QString> usedInRecipesProvider;
extern const FutureProviderFamily<QList<InventoryLedgerModel>, QString> productLedgerProvider;
extern const FutureProviderFamily<RecipeCostModel, QString> recipeCostProvider;
extern const FutureProvider<StockValuationModel> stockValuationProvider;
