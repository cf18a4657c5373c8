#pragma once

// The catalogue's gateway to "/api/v1/products" and its sub-paths. A page of
// products may be answered from the point of sale's "pos_products" instead (the
// local path: search, filters, scale codes and paging on the device), and every
// create, update and delete the back end confirms is written through to it.
//
// Failures of the back-end client pass through unchanged; a reply of the wrong
// shape fails with std::runtime_error or JsonReadError. A write the back end made
// is reported as done even when writing it through to the local store fails
// (logged as a warning; the next catalogue download puts the store right).

#include "features/grn/data/models/grn_serial_entry.h"
#include "features/products/data/models/inventory_ledger_model.h"
#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_branch_distribution_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/products/data/models/recipe_cost_model.h"
#include "features/products/data/models/stock_valuation_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One page of catalogue items.
struct ProductPaginationResult {
  QList<ProductModel> items{};
  int totalCount = 0;
  int currentPage = 1;  // from 1
  int pageCount = 1;
};

// The arguments of ProductRepository::getProductsPaginated.
struct ProductPageQuery {
  int page = 1;
  int limit = 20;
  QString search{};
  QString type{};
  QString categoryId{};
  QString stockStatus{};  // "in_stock", "low_stock", "out_of_stock"
  std::optional<bool> isWeighted{};
  std::optional<bool> hasDiscount{};
  std::optional<QString> locationId{};
  QString isActive = QStringLiteral("true");  // "true", "false" or "all"
  bool forceRemote = false;
};

// The optional filters of the catalogue export.
struct ProductExportFilters {
  std::optional<QString> category{};
  std::optional<QDateTime> createdFrom{};
  std::optional<QDateTime> createdTo{};
  std::optional<bool> hasDiscount{};
  std::optional<bool> isActive{};
  std::optional<bool> isWeighted{};
  std::optional<bool> lowStock{};
  std::optional<QString> search{};
  std::optional<QString> stockStatus{};
  std::optional<QString> trackingMethod{};
  std::optional<QString> type{};
};

class ProductRepository {
 public:
  virtual ~ProductRepository() = default;

  // Without forceRemote and with "pos_products" holding anything, the local path
  // answers; a local miss while online still asks the back end.
  virtual QCoro::Task<ProductPaginationResult> getProductsPaginated(ProductPageQuery query) = 0;
  // Page 1 of active items. For a scanned code the exact hits (barcode, SKU or
  // PLU equal to the code, or the scale code's PLU) come first.
  virtual QCoro::Task<QList<ProductModel>> getProducts(int limit, QString search, QString type = {},
                                                       bool forceRemote = false) = 0;
  virtual QCoro::Task<ProductModel> getProductById(QString id) = 0;
  virtual QCoro::Task<ProductModel> createProduct(ProductModel product) = 0;
  virtual QCoro::Task<ProductModel> updateProduct(QString id, OrderedJson changes) = 0;
  virtual QCoro::Task<> deleteProduct(QString id) = 0;
  virtual QCoro::Task<QList<ProductBatchModel>> getProductBatches(QString productId,
                                                                  std::optional<QString> locationId = {}) = 0;
  virtual QCoro::Task<ProductBatchModel> updateProductBatch(QString productId, QString batchId, OrderedJson body) = 0;
  // The units in stock (and those of the invoice, when given).
  virtual QCoro::Task<QList<GrnSerialEntry>> getProductSerials(QString productId,
                                                               std::optional<QString> invoiceId = {}) = 0;
  virtual QCoro::Task<QList<ProductSerialModel>> getProductSerialsDetailed(QString productId) = 0;
  virtual QCoro::Task<QList<InventoryLedgerModel>> getProductLedger(QString productId) = 0;
  virtual QCoro::Task<QList<ProductModel>> getUsedInRecipes(QString ingredientId) = 0;
  virtual QCoro::Task<ProductBranchDistributionModel> getBranchDistribution(QString productId) = 0;
  virtual QCoro::Task<RecipeCostModel> getRecipeCost(QString recipeId) = 0;
  // The back end's next free scale PLU code; "0101" when the reply names none.
  virtual QCoro::Task<QString> getNextPluCode() = 0;
  virtual QCoro::Task<QByteArray> exportProductsToExcel(ProductExportFilters filters) = 0;
  virtual QCoro::Task<QByteArray> downloadScalePluExport(QString format) = 0;
  virtual QCoro::Task<QJsonObject> getScalePluPreview() = 0;
  virtual QCoro::Task<StockValuationModel> getStockValuationAnalytics() = 0;
};

// One ProductRepositoryImpl over apiClientProvider's client and posHiveProvider's
// store; rebuilt when either changes.
extern const Provider<ProductRepository> productRepositoryProvider;
