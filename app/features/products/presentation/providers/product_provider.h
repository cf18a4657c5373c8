#pragma once

// The application's one product list (productProvider) and the catalogue's write
// operations, plus the read-only lookups per item and the stock valuation.
//
// The list is shared: every screen that lists or picks catalogue items reads it,
// and the last fetch decides its filters. Of overlapping list loads only the
// newest applies its reply. Sign-out empties it and drops what is in flight.

#include "features/products/data/models/product_model.h"

#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class ProductRepository;

enum class ProductStatus { initial, loading, loaded, submitting, success, error };

struct ProductState {
  QList<ProductModel> products{};
  ProductStatus status = ProductStatus::initial;
  std::optional<QString> errorMessage{};
  QString search{};
  QString type{};
  QString categoryId{};
  QString stockStatus{};
  std::optional<bool> isWeighted{};
  std::optional<bool> hasDiscount{};
  std::optional<QString> locationId{};
  QString activeStatus = QStringLiteral("true");  // "true", "false" or "all"
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;
  int total = 0;

  // Unset fields keep their value. The wrapped ones replace it with what they
  // hold, none included, so a filter or the error text can be removed.
  struct Changes {
    std::optional<QList<ProductModel>> products{};
    std::optional<ProductStatus> status{};
    std::optional<std::optional<QString>> errorMessage{};
    std::optional<QString> search{};
    std::optional<QString> type{};
    std::optional<QString> categoryId{};
    std::optional<QString> stockStatus{};
    std::optional<std::optional<bool>> isWeighted{};
    std::optional<std::optional<bool>> hasDiscount{};
    std::optional<std::optional<QString>> locationId{};
    std::optional<QString> activeStatus{};
    std::optional<int> page{};
    std::optional<bool> hasMore{};
    std::optional<bool> isLoadingMore{};
    std::optional<int> total{};
  };
  [[nodiscard]] ProductState copyWith(const Changes& changes) const;
};

// The filters of ProductNotifier::fetchProducts; an omitted one takes its default.
struct ProductFilters {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  ProductFilters() = default;

  QString search{};
  QString type{};
  QString categoryId{};
  QString stockStatus{};
  std::optional<bool> isWeighted{};
  std::optional<bool> hasDiscount{};
  std::optional<QString> locationId{};
  QString activeStatus = QStringLiteral("true");
};
static_assert(!std::is_aggregate_v<ProductFilters>);

// The values of a new catalogue item (ProductNotifier::addProduct).
struct NewProduct {
  QString name{};
  QString description{};
  double price = 0.0;
  QString type = QStringLiteral("product");
  QString sku{};
  QString categoryId{};
  QString barcode{};
  bool isWeighted = false;
  QString pluCode{};
  QString trackingMethod = QStringLiteral("NONE");
  QString measurementUnit = QStringLiteral("pcs");
  double reorderPoint = 0.0;
  QString warrantyDuration{};
  bool hasServiceCharge = false;
  double serviceChargePercentage = 0.0;
  double discount = 0.0;
  QString discountType = QStringLiteral("fixed");
  double cashDiscount = 0.0;
  QString cashDiscountType = QStringLiteral("fixed");
  double cardDiscount = 0.0;
  QString cardDiscountType = QStringLiteral("fixed");
  std::optional<IngredientUnit> ingredientUnit{};
  bool isActive = true;
  QList<RecipeIngredient> recipeIngredients{};
  int preparationTimeMinutes = 0;
};

// The fields an edit changes; only the given ones go into the body.
struct ProductEdit {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  ProductEdit() = default;

  std::optional<QString> name{};
  std::optional<QString> description{};
  std::optional<double> price{};
  std::optional<QString> type{};
  std::optional<QString> sku{};
  std::optional<QString> barcode{};
  std::optional<bool> isWeighted{};
  std::optional<QString> pluCode{};
  std::optional<QString> trackingMethod{};
  std::optional<QString> measurementUnit{};
  std::optional<double> reorderPoint{};
  // A category id; set to none, the edit sends "category": null (the item
  // leaves its category).
  std::optional<std::optional<QString>> category{};
  std::optional<QString> warrantyDuration{};
  std::optional<bool> hasServiceCharge{};
  std::optional<double> serviceChargePercentage{};
  std::optional<double> discount{};
  std::optional<QString> discountType{};
  std::optional<double> cashDiscount{};
  std::optional<QString> cashDiscountType{};
  std::optional<double> cardDiscount{};
  std::optional<QString> cardDiscountType{};
  std::optional<IngredientUnit> ingredientUnit{};
  std::optional<QList<RecipeIngredient>> recipeIngredients{};
  std::optional<int> preparationTimeMinutes{};
};
static_assert(!std::is_aggregate_v<ProductEdit>);

// The next free scale PLU code, or none and the failure's text.
struct NextPluCode {
  std::optional<QString> code{};
  QString errorMessage{};
};

// The paging of the list, under the filters of a fetch.
using ProductListHolder = PagedListHolder<ProductModel, ProductFilters, ProductState, &ProductState::products>;

class ProductNotifier : public ProductListHolder {
 public:
  static constexpr int kPageSize = 20;

  explicit ProductNotifier(std::shared_ptr<ProductRepository> repository);
  ~ProductNotifier() override;

  // Page 1 with these filters (the previous fetch's are not kept), from the server.
  QCoro::Task<> fetchProducts(ProductFilters filters = {});
  // The next page with the held filters; nothing while a page loads or when no
  // further page exists.
  QCoro::Task<> fetchNextProducts();
  // Replaces the item in the list, or appends it; a failure changes nothing.
  QCoro::Task<> fetchProductById(QString id);
  // The same fetch, telling how it ended: none when the item landed in the list,
  // else the failure's text (a page waiting for the item shows it).
  QCoro::Task<std::optional<QString>> fetchProductByIdReporting(QString id);
  // The created item, or none (the error text is then in the state).
  QCoro::Task<std::optional<ProductModel>> addProduct(NewProduct values);
  QCoro::Task<bool> editProduct(QString id, bool isActive, ProductEdit edit = {});
  QCoro::Task<> removeProduct(QString id);
  // Shows the new flag at once and puts the list back when the server refuses.
  QCoro::Task<bool> toggleProductActive(QString id, bool isActive);
  // Never fails; the state does not change. A failed request gives no code, so
  // the form keeps its field and shows the error (a made-up code may be in use).
  QCoro::Task<NextPluCode> getNextPluCode();
  void resetStatus();
  // Back to the initial state (sign-out); replies still in flight are dropped.
  void reset();

  // The error text of a failure: every "ApiException:" removed, nothing trimmed.
  [[nodiscard]] static QString errorTextOf(const std::exception& failure);

  // Run after each change of an item it made on the back end (the provider
  // announces it on the data-changed notice).
  void announceChangesWith(std::function<void()> announce) { m_announce = std::move(announce); }
  // Page 1 read again with the held filters for a change made elsewhere (an item
  // restored from the trash); nothing while it was never loaded. The list stays
  // shown until the new page arrives.
  QCoro::Task<> reloadAfterChangeElsewhere();

 protected:
  QCoro::Task<Page> fetchPage(ProductFilters filters, int page) override;
  void setFilters(ProductState& state, const ProductFilters& filters) const override;
  [[nodiscard]] ProductFilters filtersOf(const ProductState& state) const override;
  [[nodiscard]] QString failureText(const std::exception& failure) const override { return errorTextOf(failure); }
  void firstPageStarting(ProductState& state) const override;
  void nextPageStarting(ProductState& state) const override;
  void pageLanded(ProductState& state, const Page& page, bool first) const override;

 private:
  void failed(const std::exception& e);
  void announceChange() const {
    if (m_announce) m_announce();
  }

  std::shared_ptr<ProductRepository> m_repository;
  std::function<void()> m_announce;
};

extern const Provider<ProductNotifier> productProvider;
