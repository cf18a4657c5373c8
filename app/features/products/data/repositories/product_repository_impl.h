/*
 * Joins the back-end client and the local product cache behind the ProductRepository interface.
 * Listings are served by localPage or remotePage, and a created or updated product goes to the
 * back end and then through writeThrough into the cache. The tasks use the members again after
 * they resume, so the repository must outlive each task it has started.
 */
#pragma once

#include "features/products/domain/repositories/product_repository.h"

#include <memory>

// The class only holds shared pointers to these types, so their names are enough here and the full
// headers stay in the .cpp.
class ApiClient;
class PosHiveService;
class PosProductIndex;
struct PosProduct;

class ProductRepositoryImpl final : public ProductRepository {
 public:
  // None of the three may be null, as the methods use them without a check.
  ProductRepositoryImpl(std::shared_ptr<ApiClient> client, std::shared_ptr<PosHiveService> hive,
                        std::shared_ptr<PosProductIndex> index);

  // Parameters are taken by value so that the coroutine keeps its own copies; a reference could
  // dangle while the task is suspended.
  QCoro::Task<ProductPaginationResult> getProductsPaginated(ProductPageQuery query) override;
  QCoro::Task<QList<ProductModel>> getProducts(int limit, QString search, QString type = {},
                                               bool forceRemote = false) override;
  QCoro::Task<ProductModel> getProductById(QString id) override;
  QCoro::Task<ProductModel> createProduct(ProductModel product) override;
  QCoro::Task<ProductModel> updateProduct(QString id, OrderedJson changes) override;
  QCoro::Task<> deleteProduct(QString id) override;
  QCoro::Task<QList<ProductBatchModel>> getProductBatches(QString productId,
                                                          std::optional<QString> locationId = {}) override;
  QCoro::Task<ProductBatchModel> updateProductBatch(QString productId, QString batchId, OrderedJson body) override;
  QCoro::Task<QList<GrnSerialEntry>> getProductSerials(QString productId,
                                                       std::optional<QString> invoiceId = {}) override;
  QCoro::Task<QList<ProductSerialModel>> getProductSerialsDetailed(QString productId) override;
  QCoro::Task<QList<InventoryLedgerModel>> getProductLedger(QString productId) override;
  QCoro::Task<QList<ProductModel>> getUsedInRecipes(QString ingredientId) override;
  QCoro::Task<ProductBranchDistributionModel> getBranchDistribution(QString productId) override;
  QCoro::Task<RecipeCostModel> getRecipeCost(QString recipeId) override;
  QCoro::Task<QString> getNextPluCode() override;
  QCoro::Task<QByteArray> exportProductsToExcel(ProductExportFilters filters) override;
  QCoro::Task<QByteArray> downloadScalePluExport(QString format) override;
  QCoro::Task<QJsonObject> getScalePluPreview() override;
  QCoro::Task<StockValuationModel> getStockValuationAnalytics() override;

  // The local path: a page of the cached products that match. With needCounts
  // false it may stop once `limit` exact hits are found (the counts are then
  // those of the hits alone).
  [[nodiscard]] ProductPaginationResult localPage(const ProductPageQuery& query, bool needCounts = true) const;

 private:
  // Ignores forceRemote: the callers have already chosen between the cache and the back end.
  QCoro::Task<ProductPaginationResult> remotePage(ProductPageQuery query);
  // Stores the product's cached form under its id; a failure is only logged.
  QCoro::Task<> writeThrough(ProductModel product);

  // The index supplies keys that are looked up in the products box of m_hive, so both must belong
  // to the same cache.
  std::shared_ptr<ApiClient> m_client;
  std::shared_ptr<PosHiveService> m_hive;
  std::shared_ptr<PosProductIndex> m_index;
};
