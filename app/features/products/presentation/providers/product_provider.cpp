/*
 * Keeps the shared product list and carries out the catalogue's reads and writes against
 * ProductRepository. List loads go through the paged list holder this notifier extends, and the
 * overrides here tell it how to fetch a page, keep the filters and take over the total. Each write
 * sets the submitting status, awaits the repository and then changes the list from the reply,
 * provided its guard has not been lost meanwhile. A write that succeeds is announced to other
 * readers of the catalogue, and a change announced by them reads page 1 again. The provider at the
 * end wires these notices and the sign-out reset.
 */
#include "features/products/presentation/providers/product_provider.h"

#include "features/products/domain/repositories/product_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

// Starts from a full copy and overwrites just the fields whose change is set, so a caller names
// only what differs and the filters survive a status change.
ProductState ProductState::copyWith(const Changes& c) const {
  ProductState s = *this;
  // Only the outer optional is tested. For a wrapped field such as errorMessage, a change that
  // holds none is still set, so the inner none is assigned and clears the field.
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

// A typed none for Changes::errorMessage: it fills the outer optional with an empty inner one,
// which clears the text. A plain std::nullopt there would leave the outer one empty and keep the
// old error.
const std::optional<QString> kProductNoError{};

// The limit is the same kPageSize that productPageOf compares the reply with. If the two differed,
// the test for a full page would no longer tell whether more follows.
ProductPageQuery productPageQuery(const ProductFilters& f, int page) {
  return ProductPageQuery{.page = page,
                          .limit = ProductNotifier::kPageSize,
                          .search = f.search,
                          .type = f.type,
                          .categoryId = f.categoryId,
                          .stockStatus = f.stockStatus,
                          .isWeighted = f.isWeighted,
                          .hasDiscount = f.hasDiscount,
                          .locationId = f.locationId,
                          .isActive = f.activeStatus,
                          .forceRemote = true};
}

// One page of the catalogue. A full first page is followed by more when the
// reply's page count or total says so; a full next page when the total (the
// reply's, else the one known) is not yet reached, or is unknown.
QCoro::Task<ProductListHolder::Page> productPageOf(std::shared_ptr<ProductRepository> repository,
                                                   ProductFilters filters, int page, qsizetype held, int knownTotal) {
  ProductPaginationResult reply = co_await repository->getProductsPaginated(productPageQuery(filters, page));
  ProductListHolder::Page out;
  // A page with fewer than 20 items ends the list, whatever the totals in the reply say.
  const bool full = reply.items.size() == ProductNotifier::kPageSize;
  // Passed on as the reply gave it, 0 included; pageLanded decides whether it replaces the known
  // total.
  out.total = reply.totalCount;
  if (page == 1) {
    // Either sign is enough. With 20 items and a total of 45, 20 < 45 gives more; with a total of
    // 20 on page 1 of 1 neither test holds and the list ends.
    out.more = full && (reply.currentPage < reply.pageCount || ProductNotifier::kPageSize < reply.totalCount);
  } else {
    // A reply total of 0 counts as not told, so the total known from an earlier page stands in.
    const int total = reply.totalCount > 0 ? reply.totalCount : knownTotal;
    // With 20 held, 20 received and a total of 45, 40 < 45 gives more. With no total known, a full
    // page is taken as a sign of another one.
    out.more = full && (total == 0 || held + reply.items.size() < total);
  }
  // Moved out last, because the tests above still read the size of the items.
  out.records = std::move(reply.items);
  co_return out;
}

// The partial body of an edit: "isActive" always, after "type"; a cash discount
// also goes under "discount" (and its type under "discountType").
OrderedJson productEditBody(bool isActive, const ProductEdit& e) {
  OrderedJson b = OrderedJson::object();
  // Tests whether the field is given, not its value: an empty text or a 0 is sent and can clear a
  // field, while an unset one leaves its key out of the body.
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
    // Three cases: unset sends no key, set to none sends null, and an id is sent as text.
    b.insert(QStringLiteral("category"), *e.category ? OrderedJson(**e.category) : OrderedJson(nullptr));
  }
  add("warrantyDuration", e.warrantyDuration);
  add("hasServiceCharge", e.hasServiceCharge);
  add("serviceChargePercentage", e.serviceChargePercentage);
  // A given cash discount wins here: discount 5 with cashDiscount 10 sends 10 under both
  // "discount" and "cashDiscount".
  add("discount", e.cashDiscount ? e.cashDiscount : e.discount);
  add("discountType", e.cashDiscountType ? e.cashDiscountType : e.discountType);
  add("cashDiscount", e.cashDiscount);
  add("cashDiscountType", e.cashDiscountType);
  add("cardDiscount", e.cardDiscount);
  add("cardDiscountType", e.cardDiscountType);
  if (e.ingredientUnit) b.insert(QStringLiteral("ingredientUnit"), e.ingredientUnit->toJson());
  add("preparationTimeMinutes", e.preparationTimeMinutes);
  // A given but empty list is sent as an empty array, unlike an unset one, which sends no key.
  if (e.recipeIngredients) {
    OrderedJson lines = OrderedJson::array();
    for (const RecipeIngredient& line : *e.recipeIngredients) lines.append(line.toJson());
    b.insert(QStringLiteral("recipeIngredients"), std::move(lines));
  }
  return b;
}

// Builds the model that is sent. addProduct puts the server's reply in the list, not this model,
// whose id is not set here.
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
  // An empty id leaves the item without a category instead of giving it one with an empty id.
  if (!v.categoryId.isEmpty()) p.category = CategoryModel{.id = v.categoryId};
  p.warrantyDuration = v.warrantyDuration;
  p.hasServiceCharge = v.hasServiceCharge;
  p.serviceChargePercentage = v.serviceChargePercentage;
  // A cash discount also becomes the general discount.
  const bool cash = v.cashDiscount > 0;
  // Amount and type follow the same test, so they stay a pair: a cash discount of 50 takes its own
  // type along, and with 0 the general discount and its type are kept.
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

// Swaps in the item by id at its old place, so the order on screen holds. Without a match the list
// comes back unchanged. It works on its own copy, so the state's list changes only through
// setState.
QList<ProductModel> productsReplaced(QList<ProductModel> list, const ProductModel& item) {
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

// Keeps the products and filters; only the status and the error text change, so the list stays
// shown behind the error.
void ProductNotifier::failed(const std::exception& e) {
  setState(state().copyWith({.status = ProductStatus::error, .errorMessage = errorTextOf(e)}));
}

QCoro::Task<> ProductNotifier::fetchProducts(ProductFilters f) { co_await loadFirstPage(std::move(f)); }

QCoro::Task<> ProductNotifier::fetchNextProducts() { co_await loadNextPage(); }

// Reads the held count and total now, before the request runs, and hands them over by value. The
// coroutine it returns has its own share of the repository and does not use the notifier.
QCoro::Task<ProductListHolder::Page> ProductNotifier::fetchPage(ProductFilters filters, int page) {
  // A next page counts against what is held and the total known so far.
  const qsizetype held = page == 1 ? 0 : state().products.size();
  const int knownTotal = page == 1 ? 0 : state().total;
  return productPageOf(m_repository, std::move(filters), page, held, knownTotal);
}

// The counterpart of filtersOf. A new filter must be added to both and to productPageQuery, or a
// later load from the held filters would lose it.
void ProductNotifier::setFilters(ProductState& s, const ProductFilters& f) const {
  s.search = f.search;
  s.type = f.type;
  s.categoryId = f.categoryId;
  s.stockStatus = f.stockStatus;
  s.isWeighted = f.isWeighted;
  s.hasDiscount = f.hasDiscount;
  s.locationId = f.locationId;
  s.activeStatus = f.activeStatus;
}

ProductFilters ProductNotifier::filtersOf(const ProductState& s) const {
  ProductFilters f;
  f.search = s.search;
  f.type = s.type;
  f.categoryId = s.categoryId;
  f.stockStatus = s.stockStatus;
  f.isWeighted = s.isWeighted;
  f.hasDiscount = s.hasDiscount;
  f.locationId = s.locationId;
  f.activeStatus = s.activeStatus;
  return f;
}

// The total belongs to the filters before, so it is dropped until the new first page brings its
// own.
void ProductNotifier::firstPageStarting(ProductState& s) const {
  s.errorMessage.reset();
  s.total = 0;
}

void ProductNotifier::nextPageStarting(ProductState& s) const { s.errorMessage.reset(); }

// A first page sets the total even to 0. A later page without one keeps the total already known.
void ProductNotifier::pageLanded(ProductState& s, const Page& page, bool first) const {
  if (first || page.total > 0) s.total = page.total;
}

// Drops the returned text, so a failure leaves no trace in the state.
QCoro::Task<> ProductNotifier::fetchProductById(QString id) {
  QCoro::Task<std::optional<QString>> fetch = fetchProductByIdReporting(std::move(id));
  co_await std::move(fetch);
}

QCoro::Task<std::optional<QString>> ProductNotifier::fetchProductByIdReporting(QString id) {
  // Taken before the await, as it has to notice an operation dropped while the request is under
  // way.
  const OperationGuard alive = guard();
  // A share of its own keeps the repository alive until the request ends, even if the notifier
  // goes first.
  const auto repository = m_repository;
  try {
    ProductModel item = co_await repository->getProductById(std::move(id));
    if (alive.lost()) co_return std::nullopt;
    // Read after the await, so changes made to the list while the request ran are kept.
    QList<ProductModel> list = state().products;
    const bool held = std::any_of(list.begin(), list.end(), [&](const ProductModel& p) { return p.id == item.id; });
    if (held) {
      list = productsReplaced(std::move(list), item);
    } else {
      // Unlike in addProduct the total stays, since nothing was created.
      list.append(item);
    }
    // Only the initial status moves on to loaded; another one, such as submitting, belongs to an
    // operation that will end it itself. Leaving initial also lets reloadAfterChangeElsewhere act
    // from then on.
    const ProductStatus status = state().status == ProductStatus::initial ? ProductStatus::loaded : state().status;
    setState(state().copyWith({.products = std::move(list), .status = status}));
    co_return std::nullopt;
  } catch (const std::exception& e) {
    // A failed single fetch leaves the list as it is.
    co_return errorTextOf(e);
  }
}

QCoro::Task<std::optional<ProductModel>> ProductNotifier::addProduct(NewProduct values) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.status = ProductStatus::submitting, .errorMessage = kProductNoError}));
  const auto repository = m_repository;
  try {
    ProductModel created = co_await repository->createProduct(newProductOf(values));
    if (!alive.lost()) {
      QList<ProductModel> list = state().products;
      list.append(created);
      setState(state().copyWith(
          {.products = std::move(list), .status = ProductStatus::success, .total = state().total + 1}));
      // Comes after setState, so this list already holds the new item when the others are told.
      announceChange();
    }
    // Returned even when the guard was lost: the item exists on the back end, only the state is
    // left alone.
    co_return created;
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
  co_return std::nullopt;
}

// True means that the server accepted the edit, also when the guard was lost and the state was not
// touched. An item that is not in the list is saved without being added.
QCoro::Task<bool> ProductNotifier::editProduct(QString id, bool isActive, ProductEdit edit) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.status = ProductStatus::submitting, .errorMessage = kProductNoError}));
  const auto repository = m_repository;
  try {
    ProductModel updated = co_await repository->updateProduct(id, productEditBody(isActive, edit));
    if (!alive.lost()) {
      setState(state().copyWith(
          {.products = productsReplaced(state().products, updated), .status = ProductStatus::success}));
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
  setState(state().copyWith({.status = ProductStatus::submitting, .errorMessage = kProductNoError}));
  const auto repository = m_repository;
  try {
    co_await repository->deleteProduct(id);
    if (alive.lost()) co_return;
    QList<ProductModel> list = state().products;
    list.removeIf([&id](const ProductModel& p) { return p.id == id; });
    // Stops at 0: a total of 45 becomes 44, an unknown total of 0 stays 0.
    const int total = state().total > 0 ? state().total - 1 : 0;
    setState(state().copyWith({.products = std::move(list), .status = ProductStatus::success, .total = total}));
    announceChange();
  } catch (const std::exception& e) {
    if (!alive.lost()) failed(e);
  }
}

QCoro::Task<bool> ProductNotifier::toggleProductActive(QString id, bool isActive) {
  const OperationGuard alive = guard();
  // Kept for the way back if the server refuses.
  const QList<ProductModel> before = state().products;
  QList<ProductModel> toggled = before;
  for (ProductModel& p : toggled) {
    if (p.id == id) p = p.copyWith({.isActive = isActive});
  }
  setState(state().copyWith({.products = std::move(toggled)}));
  // Without an edit the body holds "isActive" alone. On success editProduct replaces the item with
  // the server's version.
  const bool ok = co_await editProduct(id, isActive);
  // After sign-out the old list must not come back, so a lost guard skips this.
  if (!ok && !alive.lost()) setState(state().copyWith({.products = before}));
  co_return ok;
}

// Needs no guard because it does not touch the state; the outcome travels in the result only.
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
  // The initial status also follows reset(), so a notice that arrives after sign-out loads
  // nothing.
  if (state().status == ProductStatus::initial) co_return;
  QCoro::Task<> reload = fetchProducts(filtersOf(state()));
  co_await std::move(reload);
}

// Ends a success or error status once it has been dealt with; products, filters and total stay.
void ProductNotifier::resetStatus() {
  setState(state().copyWith({.status = ProductStatus::loaded, .errorMessage = kProductNoError}));
}

// Dropping the running operations and list replies goes with the clearing. Without it a late reply
// could put the earlier session's items back into the empty list.
void ProductNotifier::reset() {
  dropOperations();
  supersedeListReplies();
  setState(ProductState{});
}

const Provider<ProductNotifier> productProvider("productProvider", [](Ref& ref) -> std::shared_ptr<ProductNotifier> {
  ref.watch(productRepositoryProvider);
  auto notifier = std::make_shared<ProductNotifier>(ref.readShared(productRepositoryProvider));
  // A plain pointer for the callbacks: a shared one inside the function the notifier stores would
  // make it own itself and keep it from being freed.
  ProductNotifier* held = notifier.get();
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  // Its own changes are announced to the other readers of the catalogue; theirs
  // (an item restored from the trash) and a change of stock made elsewhere (an
  // invoice return, a transfer received) read the list again.
  notifier->announceChangesWith([ref, held] { announceDataChanged(ref, DataTopic::products, held); });
  // The same pointer goes to the announcement and to this listener, as the mark that tells its own
  // changes from those of others.
  onDataChanged(
      ref, {DataTopic::products, DataTopic::stock},
      [held] { runDetached(held->reloadAfterChangeElsewhere(), "ProductNotifier.dataChanged"); }, held);
  return notifier;
});
