#include "features/products/presentation/providers/product_provider.h"

#include "features/products/domain/repositories/product_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

ProductState ProductState::copyWith(const Changes& c) const {
  ProductState s = *this;
  const auto set = [](auto& field, const auto& change) {
    if (change) field = *change;
  };
  set(s.products, c.products);
  set(s.status, c.status);
  set(s.errorMessage, c.errorMessage);
  set(s.search, c.search);
  set(s.type, c.type);
  set(s.categoryId, c.categoryId);
  set(s.stockStatus, c.stockStatus);
  set(s.isWeighted, c.isWeighted);
  set(s.hasDiscount, c.hasDiscount);
  set(s.locationId, c.locationId);
  set(s.activeStatus, c.activeStatus);
  set(s.page, c.page);
  set(s.hasMore, c.hasMore);
  set(s.isLoadingMore, c.isLoadingMore);
  set(s.total, c.total);
  return s;
}

namespace {

const std::optional<QString> kNoError{};

ProductPageQuery pageQuery(const ProductState& s, int page) {
  return ProductPageQuery{.page = page,
                          .limit = ProductNotifier::kPageSize,
                          .search = s.search,
                          .type = s.type,
                          .categoryId = s.categoryId,
                          .stockStatus = s.stockStatus,
                          .isWeighted = s.isWeighted,
                          .hasDiscount = s.hasDiscount,
                          .locationId = s.locationId,
                          .isActive = s.activeStatus,
                          .forceRemote = true};
}

// The partial body of an edit: "isActive" always, after "type"; a cash discount
// also goes under "discount" (and its type under "discountType").
OrderedJson editBody(bool isActive, const ProductEdit& e) {
  OrderedJson b = OrderedJson::object();
  const auto add = [&b](const char* key, const auto& value) {
    if (value) b.insert(QLatin1String(key), OrderedJson(*value));
  };
  add("name", e.name);
  add("description", e.description);
  add("price", e.price);
  add("type", e.type);
  b.insert(QStringLiteral("isActive"), isActive);
  add("sku", e.sku);
  add("barcode", e.barcode);
  add("isWeighted", e.isWeighted);
  add("pluCode", e.pluCode);
  add("trackingMethod", e.trackingMethod);
  add("measurementUnit", e.measurementUnit);
  add("reorderPoint", e.reorderPoint);
  if (e.category) {
    b.insert(QStringLiteral("category"), *e.category ? OrderedJson(**e.category) : OrderedJson(nullptr));
  }
  add("warrantyDuration", e.warrantyDuration);
  add("hasServiceCharge", e.hasServiceCharge);
  add("serviceChargePercentage", e.serviceChargePercentage);
  add("discount", e.cashDiscount ? e.cashDiscount : e.discount);
  add("discountType", e.cashDiscountType ? e.cashDiscountType : e.discountType);
  add("cashDiscount", e.cashDiscount);
  add("cashDiscountType", e.cashDiscountType);
  add("cardDiscount", e.cardDiscount);
  add("cardDiscountType", e.cardDiscountType);
  if (e.ingredientUnit) b.insert(QStringLiteral("ingredientUnit"), e.ingredientUnit->toJson());
  add("preparationTimeMinutes", e.preparationTimeMinutes);
  if (e.recipeIngredients) {
    OrderedJson lines = OrderedJson::array();
    for (const RecipeIngredient& line : *e.recipeIngredients) lines.append(line.toJson());
    b.insert(QStringLiteral("recipeIngredients"), std::move(lines));
  }
  return b;
}

ProductModel newProductOf(const NewProduct& v) {
  ProductModel p;
  p.name = v.name;
  p.description = v.description;
  p.price = v.price;
  p.type = v.type;
  p.sku = v.sku;
  p.barcode = v.barcode;
  p.isWeighted = v.isWeighted;
  p.pluCode = v.pluCode;
  p.isActive = v.isActive;
  p.trackingMethod = v.trackingMethod;
  p.reorderPoint = v.reorderPoint;
  p.measurementUnit = v.measurementUnit;
  if (!v.categoryId.isEmpty()) p.category = CategoryModel{.id = v.categoryId};
  p.warrantyDuration = v.warrantyDuration;
  p.hasServiceCharge = v.hasServiceCharge;
  p.serviceChargePercentage = v.serviceChargePercentage;
  // A cash discount also becomes the general discount.
  const bool cash = v.cashDiscount > 0;
  p.discount = cash ? v.cashDiscount : v.discount;
  p.discountType = cash ? v.cashDiscountType : v.discountType;
  p.ingredientUnit = v.ingredientUnit;
  p.recipeIngredients = v.recipeIngredients;
  p.cashDiscount = v.cashDiscount;
  p.cashDiscountType = v.cashDiscountType;
  p.cardDiscount = v.cardDiscount;
  p.cardDiscountType = v.cardDiscountType;
  p.preparationTimeMinutes = v.preparationTimeMinutes;
  return p;
}

QList<ProductModel> replaced(QList<ProductModel> list, const ProductModel& item) {
  for (ProductModel& p : list) {
    if (p.id == item.id) p = item;
  }
  return list;
}

}  // namespace

ProductNotifier::ProductNotifier(std::shared_ptr<ProductRepository> repository) : m_repository(std::move(repository)) {}

ProductNotifier::~ProductNotifier() = default;

QString ProductNotifier::errorTextOf(const std::exception& failure) {
  return ErrorText::withoutApiPrefix(ErrorText::of(failure));
}

void ProductNotifier::failed(const std::exception& e) {
  setState(state().copyWith({.status = ProductStatus::error, .errorMessage = errorTextOf(e)}));
}

QCoro::Task<> ProductNotifier::fetchProducts(ProductFilters f) {
  const OperationGuard alive = guard(m_listRequests);
  ProductState next = state();
  next.status = ProductStatus::loading;
  next.errorMessage.reset();
  next.search = f.search;
  next.type = f.type;
  next.categoryId = f.categoryId;
  next.stockStatus = f.stockStatus;
  next.isWeighted = f.isWeighted;
  next.hasDiscount = f.hasDiscount;
  next.locationId = f.locationId;
  next.activeStatus = f.activeStatus;
  next.page = 1;
  next.hasMore = true;
  next.isLoadingMore = false;
  next.total = 0;
  setState(next);
  const auto repository = m_repository;
  try {
    ProductPaginationResult page = co_await repository->getProductsPaginated(pageQuery(next, 1));
    if (alive.lost()) co_return;
    const bool full = page.items.size() == kPageSize;
    const bool more = full && (page.currentPage < page.pageCount || kPageSize < page.totalCount);
    setState(state().copyWith({.products = std::move(page.items),
                               .status = ProductStatus::loaded,
                               .hasMore = more,
                               .total = page.totalCount}));
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
}

QCoro::Task<> ProductNotifier::fetchNextProducts() {
  const ProductState& s = state();
  if (s.isLoadingMore || s.status == ProductStatus::loading || !s.hasMore) co_return;
  const OperationGuard alive = guard(m_listRequests);
  setState(state().copyWith({.errorMessage = kNoError, .isLoadingMore = true}));
  const int requested = state().page + 1;
  const auto repository = m_repository;
  try {
    ProductPaginationResult page = co_await repository->getProductsPaginated(pageQuery(state(), requested));
    if (alive.lost()) co_return;
    QList<ProductModel> list = state().products;
    const bool full = page.items.size() == kPageSize;
    list.append(page.items);
    const int total = page.totalCount > 0 ? page.totalCount : state().total;
    const bool more = full && (total == 0 || list.size() < total);
    setState(state().copyWith(
        {.products = std::move(list), .page = requested, .hasMore = more, .isLoadingMore = false, .total = total}));
  } catch (const std::exception& e) {
    if (!alive.lost()) setState(state().copyWith({.errorMessage = errorTextOf(e), .isLoadingMore = false}));
  }
}

QCoro::Task<> ProductNotifier::fetchProductById(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    ProductModel item = co_await repository->getProductById(std::move(id));
    if (alive.lost()) co_return;
    QList<ProductModel> list = state().products;
    const bool held = std::any_of(list.begin(), list.end(), [&](const ProductModel& p) { return p.id == item.id; });
    if (held) {
      list = replaced(std::move(list), item);
    } else {
      list.append(item);
    }
    const ProductStatus status = state().status == ProductStatus::initial ? ProductStatus::loaded : state().status;
    setState(state().copyWith({.products = std::move(list), .status = status}));
  } catch (const std::exception&) {
    // A failed single fetch leaves the list as it is.
  }
}

QCoro::Task<std::optional<ProductModel>> ProductNotifier::addProduct(NewProduct values) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.status = ProductStatus::submitting, .errorMessage = kNoError}));
  const auto repository = m_repository;
  try {
    ProductModel created = co_await repository->createProduct(newProductOf(values));
    if (!alive.lost()) {
      QList<ProductModel> list = state().products;
      list.append(created);
      setState(state().copyWith(
          {.products = std::move(list), .status = ProductStatus::success, .total = state().total + 1}));
      announceChange();
    }
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
  co_return std::nullopt;
}

QCoro::Task<bool> ProductNotifier::editProduct(QString id, bool isActive, ProductEdit edit) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.status = ProductStatus::submitting, .errorMessage = kNoError}));
  const auto repository = m_repository;
  try {
    ProductModel updated = co_await repository->updateProduct(id, editBody(isActive, edit));
    if (!alive.lost()) {
      setState(state().copyWith({.products = replaced(state().products, updated), .status = ProductStatus::success}));
      announceChange();
    }
    co_return true;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
  co_return false;
}

QCoro::Task<> ProductNotifier::removeProduct(QString id) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.status = ProductStatus::submitting, .errorMessage = kNoError}));
  const auto repository = m_repository;
  try {
    co_await repository->deleteProduct(id);
    if (alive.lost()) co_return;
    QList<ProductModel> list = state().products;
    list.removeIf([&id](const ProductModel& p) { return p.id == id; });
    const int total = state().total > 0 ? state().total - 1 : 0;
    setState(state().copyWith({.products = std::move(list), .status = ProductStatus::success, .total = total}));
    announceChange();
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
}

QCoro::Task<bool> ProductNotifier::toggleProductActive(QString id, bool isActive) {
  const OperationGuard alive = guard();
  const QList<ProductModel> before = state().products;
  QList<ProductModel> toggled = before;
  for (ProductModel& p : toggled) {
    if (p.id == id) p = p.copyWith({.isActive = isActive});
  }
  setState(state().copyWith({.products = std::move(toggled)}));
  const bool ok = co_await editProduct(id, isActive);
  if (!ok && !alive.lost()) setState(state().copyWith({.products = before}));
  co_return ok;
}

QCoro::Task<NextPluCode> ProductNotifier::getNextPluCode() {
  const auto repository = m_repository;
  // The awaited code is kept in a local first: GCC 12 frees the temporary of a
  // co_await inside a braced aggregate twice.
  NextPluCode out;
  try {
    QCoro::Task<QString> request = repository->getNextPluCode();
    QString code = co_await std::move(request);
    out.code = std::move(code);
  } catch (const std::exception& e) {
    out.errorMessage = errorTextOf(e);
  }
  co_return out;
}

QCoro::Task<> ProductNotifier::reloadAfterChangeElsewhere() {
  const ProductState& s = state();
  if (s.status == ProductStatus::initial) co_return;
  ProductFilters filters;
  filters.search = s.search;
  filters.type = s.type;
  filters.categoryId = s.categoryId;
  filters.stockStatus = s.stockStatus;
  filters.isWeighted = s.isWeighted;
  filters.hasDiscount = s.hasDiscount;
  filters.locationId = s.locationId;
  filters.activeStatus = s.activeStatus;
  QCoro::Task<> reload = fetchProducts(std::move(filters));
  co_await std::move(reload);
}

void ProductNotifier::resetStatus() {
  setState(state().copyWith({.status = ProductStatus::loaded, .errorMessage = kNoError}));
}

void ProductNotifier::reset() {
  dropOperations();
  m_listRequests.supersede();
  setState(ProductState{});
}

const Provider<ProductNotifier> productProvider("productProvider", [](Ref& ref) -> std::shared_ptr<ProductNotifier> {
  ref.watch(productRepositoryProvider);
  auto notifier = std::make_shared<ProductNotifier>(ref.readShared(productRepositoryProvider));
  ProductNotifier* held = notifier.get();
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  // Its own changes are announced to the other readers of the catalogue; theirs
  // (an item restored from the trash) read the list again.
  notifier->announceChangesWith([ref, held] { announceDataChanged(ref, DataTopic::products, held); });
  onDataChanged(
      ref, {DataTopic::products},
      [held] { runDetached(held->reloadAfterChangeElsewhere(), "ProductNotifier.dataChanged"); }, held);
  return notifier;
});
