/*
 * Answers product listings from the cached products where it can and from the back end otherwise,
 * and sends changes to the back end first and to the cache second. A listing goes to localPage
 * when the cache holds products and no remote read is forced; if that finds nothing while online,
 * remotePage asks the back end. Created and updated products pass through writeThrough, so later
 * local listings show them. Single products, batches, serials, the ledger and the exports are read
 * straight from the back end and are not cached. Failures of the back-end call reach the caller,
 * while a failed cache update is only logged.
 */
#include "features/products/data/repositories/product_repository_impl.h"

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/services/network_service.h"
#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <exception>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcProducts, "kavori.products")

namespace {

const QString kProducts = QStringLiteral("products");

// "/api/v1/products", then the segments (ids percent-encoded). Segments come as
// arguments: a braced list inside a coroutine trips the compiler.
template <class... Segments>
QString productsPath(const Segments&... segments) {
  // The fold below appends the arguments from left to right, so productsPath(id, "batches") ends
  // in the id followed by "batches". Without arguments it appends nothing and the bare products
  // path remains.
  QStringList all{QStringLiteral("api"), QStringLiteral("v1"), kProducts};
  (all.append(QString(segments)), ...);
  return ApiConfig::path(all);
}

QString flagText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The shop's wall clock (+05:30) without a zone suffix, "2025-03-15T00:00:00.000":
// the export's creation range is read in the shop's days. A local-kind value
// already holds the shop's fields.
QString shopWallClockText(const QDateTime& value) {
  // 19800 seconds are 5.5 hours: 2025-03-14T18:30:00Z becomes "2025-03-15T00:00:00.000". A
  // local-kind value skips the conversion, which would otherwise shift its fields on a machine set
  // to another zone.
  const QDateTime shop = value.timeSpec() == Qt::LocalTime ? value : value.toOffsetFromUtc(19800);
  return shop.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// T needs a static fromJson that takes a QJsonObject. The order of the list is kept, and an
// exception from one record fails the whole list.
template <class T>
QList<T> recordsOf(const QList<QJsonObject>& list) {
  QList<T> out;
  out.reserve(list.size());
  for (const QJsonObject& o : list) out.append(T::fromJson(o));
  return out;
}

// --- The local path -----------------------------------------------------------

struct LocalSearch {
  QString text;                     // trimmed, lower case
  std::optional<QString> scalePlu;  // the PLU group of a scale code
};

// Only the field is lowered here, so the text must already be in lower case. A missing or empty
// field does not match.
bool contains(const std::optional<QString>& field, const QString& text) {
  return field && !field->isEmpty() && field->toLower().contains(text);
}

// The PLU group matches a PLU code of the same text or the same whole number.
bool pluMatchesGroup(const std::optional<QString>& plu, const QString& group) {
  if (!plu || plu->isEmpty()) return false;
  const QString code = plu->trimmed().toLower();
  if (code == group) return true;
  bool okCode = false;
  bool okGroup = false;
  // Comparing as whole numbers lets "0101" match "101", since both read as 101. Text such as "12a"
  // does not convert, and the two ok flags keep the 0 that toLongLong then returns from counting
  // as a match.
  const qint64 a = code.toLongLong(&okCode);
  const qint64 b = group.toLongLong(&okGroup);
  return okCode && okGroup && a == b;
}

// An empty search lets each product through. Otherwise the text may stand anywhere in the name,
// barcode, SKU or PLU code; the PLU group of a scale code is the last resort, as the full scanned
// code is not part of the stored PLU code.
bool matchesSearch(const PosProduct& p, const LocalSearch& s) {
  if (s.text.isEmpty()) return true;
  if (p.name.toLower().contains(s.text)) return true;
  if (contains(p.barcode, s.text) || contains(p.sku, s.text) || contains(p.pluCode, s.text)) return true;
  return s.scalePlu && pluMatchesGroup(p.pluCode, *s.scalePlu);
}

// Each filter that is set can only reject, so a product must pass them all. An empty text or an
// unset optional means no filter, while an optional holding false is a real filter: isWeighted
// false keeps just the products that are not weighted.
bool matchesFilters(const PosProduct& p, const ProductPageQuery& q) {
  if (!q.type.isEmpty() && p.productType.toLower() != q.type.toLower()) return false;
  if (!q.categoryId.isEmpty() && p.categoryId != q.categoryId) return false;
  if (q.isWeighted && p.isWeighted != *q.isWeighted) return false;
  if (q.hasDiscount) {
    const bool discounted = p.discount > 0 || p.cashDiscount > 0 || p.cardDiscount > 0;
    if (discounted != *q.hasDiscount) return false;
  }
  // A cached product without a tracking method counts as tracked.
  const bool tracked = p.trackingMethod.value_or(QStringLiteral("QUANTITY")) != QLatin1String("NONE");
  // An untracked product fails all three stock filters. The groups overlap: with a stock of 0 and
  // a reorder point of 5 a product is both low and out of stock. Without a reorder point, low
  // stock begins at 0.
  if (q.stockStatus == QLatin1String("in_stock") && !(tracked && p.currentStock > 0)) return false;
  if (q.stockStatus == QLatin1String("low_stock") && !(tracked && p.currentStock <= p.reorderPoint.value_or(0)))
    return false;
  if (q.stockStatus == QLatin1String("out_of_stock") && !(tracked && p.currentStock <= 0)) return false;
  // isActive is a text, not a flag: "true" and "false" filter, and another value lets both kinds
  // through.
  if (q.isActive == QLatin1String("true") && !p.isActive) return false;
  if (q.isActive == QLatin1String("false") && p.isActive) return false;
  return true;
}

// Reads and decodes the whole record. A missing key and a value that is not a JSON object both
// give nullopt, so callers need just one check.
std::optional<PosProduct> cachedAt(const LocalCollection& products, const QString& key) {
  const auto value = products.get(key);
  if (!value || !value->isObject()) return std::nullopt;
  return PosProduct::fromJson(value->toObject());
}

// Rounds up: 41 products at 20 a page give (41 + 19) / 20 = 3 pages. An empty result still has one
// page, and a limit of 0 or less puts everything on one page instead of dividing by it.
int pageCountOf(int count, int limit) {
  const int pages = limit > 0 ? (count + limit - 1) / limit : 1;
  return std::clamp(pages, 1, 999999);
}

}  // namespace

ProductRepositoryImpl::ProductRepositoryImpl(std::shared_ptr<ApiClient> client, std::shared_ptr<PosHiveService> hive,
                                             std::shared_ptr<PosProductIndex> index)
    : m_client(std::move(client)), m_hive(std::move(hive)), m_index(std::move(index)) {}

// Builds the page from two runs: first the exact code hits, then the other matches found by
// scanning the cache. Both runs are in key order, so pages stay stable while the cache does not
// change. Pages count from 1.
ProductPaginationResult ProductRepositoryImpl::localPage(const ProductPageQuery& q, bool needCounts) const {
  const LocalCollection& products = m_hive->productsBox();
  LocalSearch search{.text = PosProductIndex::normalized(q.search),
                     .scalePlu = PosProductIndex::scalePluGroup(q.search)};

  // The exact hits of a scanned code, in key order.
  QStringList exact;
  if (!search.text.isEmpty()) {
    // The text is not empty here, so the index is asked only for a real search. Without hits the
    // page comes wholly from the scan below.
    exact = m_index->exactMatches(search.text);
    if (search.scalePlu) {
      exact += m_index->pluMatches(*search.scalePlu);
      // A product can be found by its code and by its PLU group. std::unique drops only
      // neighbouring duplicates, so the sort has to come first: a, c joined with b, c becomes a,
      // b, c, c and then a, b, c.
      std::sort(exact.begin(), exact.end());
      exact.erase(std::unique(exact.begin(), exact.end()), exact.end());
    }
  }
  // Each from the index's record where it holds every listed field (a scan
  // reads no file then), else read whole.
  QList<PosProduct> first;
  for (const QString& key : exact) {
    std::optional<PosProduct> p = m_index->listedProduct(key);
    if (!p) p = cachedAt(products, key);
    // The index finds products by code alone, so the other filters still have to be applied to
    // each hit. A key whose record cannot be found is dropped.
    if (p && matchesSearch(*p, search) && matchesFilters(*p, q)) first.append(std::move(*p));
  }

  ProductPaginationResult result;
  result.currentPage = q.page;
  // The other matches by key, in key order: each product's searched and filtered
  // fields read alone, the page's products decoded whole afterwards.
  QStringList rest;
  // The scan is skipped only when no counts are needed, page 1 is asked for and the exact hits
  // fill it. With a limit of 20, 20 hits skip it, while 19 still scan for the last place.
  if (needCounts || q.page != 1 || first.size() < q.limit) {
    // This list must name each field that matchesSearch and matchesFilters read. A field missing
    // here would keep its default in the partly decoded product, so a new filter also needs its
    // field added.
    static const QList<QByteArray> members{
        "name",     "barcode",      "sku",          "pluCode",        "productType",  "categoryId",   "isWeighted",
        "discount", "cashDiscount", "cardDiscount", "trackingMethod", "currentStock", "reorderPoint", "isActive"};
    const QSet<QString> exactKeys(exact.begin(), exact.end());
    products.forEachEncoded([&](const QString& key, const QByteArray& text) {
      // The exact hits were judged above; taking them again would list and count them twice.
      if (exactKeys.contains(key)) return true;
      try {
        // Decoding just the listed members keeps the scan cheap. The product built from them is
        // good for matching only, so the key is kept and not the product.
        const std::optional<QJsonObject> fields = LocalStore::decodeMembers(text, members);
        if (!fields) return true;
        const PosProduct p = PosProduct::fromJson(*fields);
        if (matchesSearch(p, search) && matchesFilters(p, q)) rest.append(key);
      } catch (const LocalStoreException&) {
        // A damaged record reads as none.
      }
      return true;
    });
  }
  const int count = static_cast<int>(first.size() + rest.size());
  result.totalCount = count;
  result.pageCount = pageCountOf(count, q.limit);
  // Computed in 64 bits, as limit times page can exceed an int. With 45 matches, page 3 at 20 a
  // page runs from 40 to 45; page 4 starts at 60 and stays empty, with the counts still set.
  const qint64 start = qint64(q.limit) * (q.page - 1);
  if (start < count) {
    const qint64 end = std::min<qint64>(start + q.limit, count);
    for (qint64 i = start; i < end; ++i) {
      // Positions run on from the exact hits into the rest. With 3 hits, position 2 is first[2]
      // and position 3 is rest[0], which is read whole only now.
      if (i < first.size()) {
        result.items.append(ProductModel::fromPosProduct(first[i]));
      } else if (const auto p = cachedAt(products, rest[i - first.size()])) {
        result.items.append(ProductModel::fromPosProduct(*p));
      }
    }
  }
  return result;
}

QCoro::Task<ProductPaginationResult> ProductRepositoryImpl::getProductsPaginated(ProductPageQuery query) {
  // An empty cache says nothing about which products exist, so the back end is asked even when
  // offline, and its failure then reaches the caller.
  if (!query.forceRemote && m_hive->productsBox().isNotEmpty()) {
    // The full counts are needed for the test below: a page past the end has no items but a
    // totalCount above 0, and so is still answered locally.
    ProductPaginationResult local = localPage(query);
    // A product the store does not hold may still be on the back end.
    if (local.totalCount > 0 || !NetworkService::instance().isOnline()) co_return local;
  }
  co_return co_await remotePage(std::move(query));
}

QCoro::Task<QList<ProductModel>> ProductRepositoryImpl::getProducts(int limit, QString search, QString type,
                                                                    bool forceRemote) {
  ProductPageQuery query{
      .page = 1, .limit = limit, .search = std::move(search), .type = std::move(type), .forceRemote = forceRemote};
  if (!forceRemote && m_hive->productsBox().isNotEmpty()) {
    // The counts are not returned from here, so localPage may skip its scan. Testing the items is
    // enough, because the page is always the first.
    ProductPaginationResult local = localPage(query, false);
    if (!local.items.isEmpty() || !NetworkService::instance().isOnline()) co_return local.items;
  }
  // The query is moved only here, after the local path has finished reading it.
  const ProductPaginationResult page = co_await remotePage(std::move(query));
  co_return page.items;
}

QCoro::Task<ProductPaginationResult> ProductRepositoryImpl::remotePage(ProductPageQuery q) {
  // Page, limit and search are sent even when the search is empty, and so is isActive below. The
  // other filters are left out when unset, while a flag that is set to false is sent as "false".
  QueryParams params{{QStringLiteral("page"), QString::number(q.page)},
                     {QStringLiteral("limit"), QString::number(q.limit)},
                     {QStringLiteral("search"), q.search}};
  if (!q.type.isEmpty()) params.append({QStringLiteral("type"), q.type});
  if (!q.categoryId.isEmpty()) params.append({QStringLiteral("category"), q.categoryId});
  if (!q.stockStatus.isEmpty()) params.append({QStringLiteral("stockStatus"), q.stockStatus});
  if (q.isWeighted) params.append({QStringLiteral("isWeighted"), flagText(*q.isWeighted)});
  if (q.hasDiscount) params.append({QStringLiteral("hasDiscount"), flagText(*q.hasDiscount)});
  if (q.locationId && !q.locationId->isEmpty()) params.append({QStringLiteral("locationId"), *q.locationId});
  params.append({QStringLiteral("isActive"), q.isActive});
  const ApiResponse response = co_await m_client->get(productsPath(), params);

  const QJsonValue data = ApiReply(response).data();
  ProductPaginationResult result;
  result.currentPage = q.page;
  // Two reply shapes are understood: an object with the records under "docs" beside its paging
  // figures, and a bare list.
  if (data.isObject()) {
    const JsonReader r = JsonReader::strict(data.toObject());
    if (r.object().contains(QStringLiteral("docs"))) {
      result.items = recordsOf<ProductModel>(ApiReply::listOf(r.value(QStringLiteral("docs"))));
    }
    // The first of the keys that holds a value; each must be a number.
    const auto firstOf = [&r](std::initializer_list<const char*> keys) -> std::optional<qint64> {
      // The order of the keys is their priority: with both "total" and "totalDocs" present,
      // "total" wins.
      for (const char* key : keys) {
        if (r.has(QLatin1String(key))) return r.optTruncated(QLatin1String(key));
      }
      return std::nullopt;
    };
    // Without a total, the records on this page are counted. The page number of the reply replaces
    // the one asked for, which is kept when the reply names none.
    result.totalCount = static_cast<int>(firstOf({"total", "totalDocs"}).value_or(result.items.size()));
    result.currentPage = static_cast<int>(firstOf({"page"}).value_or(q.page));
    result.pageCount = static_cast<int>(firstOf({"pages", "totalPages"}).value_or(1));
  } else {
    // Data that is neither an object nor a list, such as null, gives an empty page with a total of
    // 0 and the requested page number.
    if (data.isArray()) result.items = recordsOf<ProductModel>(ApiReply::listOf(data));
    result.totalCount = static_cast<int>(result.items.size());
  }
  co_return result;
}

// Asks the back end even when the product is cached, and leaves the cached copy as it is.
QCoro::Task<ProductModel> ProductRepositoryImpl::getProductById(QString id) {
  const ApiResponse response = co_await m_client->get(productsPath(id));
  co_return ProductModel::fromJson(ApiReply(response).dataObject());
}

// Runs after the back end has accepted the change. Letting a storage error out would make a saved
// product look unsaved, and a caller who tried again could create it twice.
QCoro::Task<> ProductRepositoryImpl::writeThrough(ProductModel product) {
  const QString key = product.id;
  try {
    co_await m_hive->productsBox().put(key, PosProduct::fromProductModel(product).toJson().toQJson());
  } catch (const std::exception& e) {
    qCWarning(lcProducts) << "Product" << key << "saved on the server, but not in the local store:" << e.what();
  }
}

// Sends most fields whatever they hold. Barcode, PLU code, measurement unit, reorder point and
// category are left out when empty, not above 0 or not set.
QCoro::Task<ProductModel> ProductRepositoryImpl::createProduct(ProductModel p) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("name"), p.name);
  body.insert(QStringLiteral("description"), p.description);
  body.insert(QStringLiteral("price"), p.price);
  body.insert(QStringLiteral("type"), p.type);
  body.insert(QStringLiteral("sku"), p.sku);
  body.insert(QStringLiteral("isActive"), p.isActive);
  if (!p.barcode.isEmpty()) body.insert(QStringLiteral("barcode"), p.barcode);
  body.insert(QStringLiteral("isWeighted"), p.isWeighted);
  if (!p.pluCode.isEmpty()) body.insert(QStringLiteral("pluCode"), p.pluCode);
  body.insert(QStringLiteral("trackingMethod"), p.trackingMethod);
  if (!p.measurementUnit.isEmpty()) body.insert(QStringLiteral("measurementUnit"), p.measurementUnit);
  if (p.reorderPoint > 0) body.insert(QStringLiteral("reorderPoint"), p.reorderPoint);
  if (p.category) body.insert(QStringLiteral("category"), p.category->id);
  body.insert(QStringLiteral("hasServiceCharge"), p.hasServiceCharge);
  body.insert(QStringLiteral("serviceChargePercentage"), p.serviceChargePercentage);
  body.insert(QStringLiteral("warrantyDuration"), p.warrantyDuration);
  body.insert(QStringLiteral("discount"), p.discount);
  body.insert(QStringLiteral("discountType"), p.discountType);
  body.insert(QStringLiteral("cashDiscount"), p.cashDiscount);
  body.insert(QStringLiteral("cashDiscountType"), p.cashDiscountType);
  body.insert(QStringLiteral("cardDiscount"), p.cardDiscount);
  body.insert(QStringLiteral("cardDiscountType"), p.cardDiscountType);
  // The key is present even without a unit; it then carries a default-built OrderedJson.
  body.insert(QStringLiteral("ingredientUnit"), p.ingredientUnit ? p.ingredientUnit->toJson() : OrderedJson());
  body.insert(QStringLiteral("expiryTracked"), p.expiryTracked);
  // An empty recipe still goes out as an empty array, so the type of the value stays the same.
  OrderedJson lines = OrderedJson::array();
  for (const RecipeIngredient& line : p.recipeIngredients) lines.append(line.toJson());
  body.insert(QStringLiteral("recipeIngredients"), std::move(lines));
  body.insert(QStringLiteral("preparationTimeMinutes"), p.preparationTimeMinutes);
  body.insert(QStringLiteral("kitchenCategory"), p.kitchenCategory);
  body.insert(QStringLiteral("modifierGroupIds"), OrderedJson::textArray(p.modifierGroupIds));
  const ApiResponse response = co_await m_client->post(productsPath(), std::move(body));
  // The product in the reply is stored, not p: its id is the cache key, and the body sent above
  // holds no id.
  ProductModel created = ProductModel::fromJson(ApiReply(response).dataObject());
  co_await writeThrough(created);
  co_return created;
}

// The changes go out as given, without a check of their keys. The cache then takes the full
// product from the reply, so nothing has to be merged locally.
QCoro::Task<ProductModel> ProductRepositoryImpl::updateProduct(QString id, OrderedJson changes) {
  const ApiResponse response = co_await m_client->put(productsPath(id), std::move(changes));
  ProductModel updated = ProductModel::fromJson(ApiReply(response).dataObject());
  co_await writeThrough(updated);
  co_return updated;
}

QCoro::Task<> ProductRepositoryImpl::deleteProduct(QString id) {
  // The back end comes first: if this call fails, the exception skips the removal below and the
  // product stays in the cache.
  co_await m_client->delete_(productsPath(id));
  // The back end has deleted it: a failed local removal is only a warning.
  try {
    co_await m_hive->productsBox().remove(id);
  } catch (const std::exception& e) {
    qCWarning(lcProducts) << "Product" << id << "deleted on the server, but not from the local store:" << e.what();
  }
}

QCoro::Task<QList<ProductBatchModel>> ProductRepositoryImpl::getProductBatches(QString productId,
                                                                               std::optional<QString> locationId) {
  QueryParams params;
  if (locationId && !locationId->isEmpty()) params.append({QStringLiteral("locationId"), *locationId});
  const ApiResponse response = co_await m_client->get(productsPath(productId, QStringLiteral("batches")), params);
  co_return recordsOf<ProductBatchModel>(ApiReply(response).dataList());
}

QCoro::Task<ProductBatchModel> ProductRepositoryImpl::updateProductBatch(QString productId, QString batchId,
                                                                         OrderedJson body) {
  const ApiResponse response =
      co_await m_client->put(productsPath(productId, QStringLiteral("batches"), batchId), std::move(body));
  co_return ProductBatchModel::fromJson(ApiReply(response).dataObject());
}

// Asks only for units with the status IN_STOCK and gives one entry for each element of the reply.
// getProductSerialsDetailed uses the same path without a status and keeps the full records.
QCoro::Task<QList<GrnSerialEntry>> ProductRepositoryImpl::getProductSerials(QString productId,
                                                                            std::optional<QString> invoiceId) {
  QueryParams params{{QStringLiteral("status"), QStringLiteral("IN_STOCK")}};
  if (invoiceId) params.append({QStringLiteral("invoiceId"), *invoiceId});
  const ApiResponse response = co_await m_client->get(productsPath(productId, QStringLiteral("serials")), params);
  QList<GrnSerialEntry> units;
  for (const QJsonObject& element : ApiReply(response).dataList()) {
    const JsonReader r = JsonReader::lenient(element);
    // "serialNumbers" is used only when it holds an array; in all other cases the texts are read
    // from "serials".
    const QString key = element.value(QStringLiteral("serialNumbers")).isArray() ? QStringLiteral("serialNumbers")
                                                                                 : QStringLiteral("serials");
    units.append(GrnSerialEntry{.serials = r.anyTextList(key)});
  }
  co_return units;
}

QCoro::Task<QList<ProductSerialModel>> ProductRepositoryImpl::getProductSerialsDetailed(QString productId) {
  const ApiResponse response = co_await m_client->get(productsPath(productId, QStringLiteral("serials")));
  co_return recordsOf<ProductSerialModel>(ApiReply(response).dataList());
}

// Asks for a single page of 100 entries and does not follow further pages, so a long ledger comes
// back in part.
QCoro::Task<QList<InventoryLedgerModel>> ProductRepositoryImpl::getProductLedger(QString productId) {
  const QueryParams params{{QStringLiteral("page"), QStringLiteral("1")},
                           {QStringLiteral("limit"), QStringLiteral("100")}};
  const ApiResponse response = co_await m_client->get(productsPath(productId, QStringLiteral("ledger")), params);
  const QJsonValue data = ApiReply(response).data();
  // The entries may sit under "docs" or be the data itself. Other data, null included, gives an
  // empty ledger instead of a failure.
  if (data.isObject())
    co_return recordsOf<InventoryLedgerModel>(ApiReply::listOf(data.toObject().value(QStringLiteral("docs"))));
  if (data.isArray()) co_return recordsOf<InventoryLedgerModel>(ApiReply::listOf(data));
  co_return QList<InventoryLedgerModel>{};
}

QCoro::Task<QList<ProductModel>> ProductRepositoryImpl::getUsedInRecipes(QString ingredientId) {
  const ApiResponse response = co_await m_client->get(productsPath(ingredientId, QStringLiteral("used-in-recipes")));
  co_return recordsOf<ProductModel>(ApiReply(response).dataList());
}

QCoro::Task<ProductBranchDistributionModel> ProductRepositoryImpl::getBranchDistribution(QString productId) {
  const ApiResponse response = co_await m_client->get(productsPath(productId, QStringLiteral("stock-across-branches")));
  const QJsonValue data = ApiReply(response).data();
  // A reply without an object gives a default-built distribution, unlike getRecipeCost, which
  // leaves this case to dataObject.
  if (!data.isObject()) co_return ProductBranchDistributionModel{};
  co_return ProductBranchDistributionModel::fromJson(data.toObject());
}

QCoro::Task<RecipeCostModel> ProductRepositoryImpl::getRecipeCost(QString recipeId) {
  const ApiResponse response = co_await m_client->get(productsPath(recipeId, QStringLiteral("recipe-cost")));
  co_return RecipeCostModel::fromJson(ApiReply(response).dataObject());
}

// Falls back to "0101" when the reply holds no usable "nextPlu". A failed request is not covered
// by this and still throws.
QCoro::Task<QString> ProductRepositoryImpl::getNextPluCode() {
  const ApiResponse response = co_await m_client->get(productsPath(QStringLiteral("next-plu")));
  const QJsonValue data = ApiReply(response).data();
  if (data.isObject()) {
    if (const auto plu = JsonReader::lenient(data.toObject()).optAnyText(QStringLiteral("nextPlu"))) co_return *plu;
  }
  co_return QStringLiteral("0101");
}

QCoro::Task<QByteArray> ProductRepositoryImpl::exportProductsToExcel(ProductExportFilters f) {
  QueryParams params{{QStringLiteral("format"), QStringLiteral("xlsx")}};
  // Both helpers append to params by reference, so the parameters keep the order of the calls
  // below. An empty text is dropped like a missing one.
  const auto text = [&params](const char* key, const std::optional<QString>& value) {
    if (value && !value->isEmpty()) params.append({QLatin1String(key), *value});
  };
  // Only a missing flag is dropped; false is sent, since it filters as much as true does.
  const auto flag = [&params](const char* key, const std::optional<bool>& value) {
    if (value) params.append({QLatin1String(key), flagText(*value)});
  };
  text("type", f.type);
  text("category", f.category);
  text("stockStatus", f.stockStatus);
  flag("isActive", f.isActive);
  flag("isWeighted", f.isWeighted);
  flag("hasDiscount", f.hasDiscount);
  flag("lowStock", f.lowStock);
  // Does not go through the text helper, so a search that is given but empty is sent too.
  if (f.search) params.append({QStringLiteral("search"), *f.search});
  text("trackingMethod", f.trackingMethod);
  if (f.createdFrom) params.append({QStringLiteral("createdFrom"), shopWallClockText(*f.createdFrom)});
  if (f.createdTo) params.append({QStringLiteral("createdTo"), shopWallClockText(*f.createdTo)});
  ApiRequestOptions options;
  // The reply is a file and not JSON, so it is asked for as bytes and returned from rawBody
  // without passing through ApiReply.
  options.responseAsBytes = true;
  const ApiResponse response = co_await m_client->get(productsPath(QStringLiteral("export")), params, options);
  co_return response.rawBody;
}

// The format is sent as given, even when empty, and the file comes back as raw bytes.
QCoro::Task<QByteArray> ProductRepositoryImpl::downloadScalePluExport(QString format) {
  ApiRequestOptions options;
  options.responseAsBytes = true;
  QueryParams params;
  params.append({QStringLiteral("format"), format});
  const ApiResponse response =
      co_await m_client->get(productsPath(QStringLiteral("export-scale-plu")), params, options);
  co_return response.rawBody;
}

QCoro::Task<QJsonObject> ProductRepositoryImpl::getScalePluPreview() {
  const ApiResponse response =
      co_await m_client->get(productsPath(QStringLiteral("scale-plu"), QStringLiteral("preview")));
  co_return ApiReply(response).dataObject();
}

QCoro::Task<StockValuationModel> ProductRepositoryImpl::getStockValuationAnalytics() {
  const ApiResponse response =
      co_await m_client->get(productsPath(QStringLiteral("analytics"), QStringLiteral("valuation")));
  co_return StockValuationModel::fromJson(ApiReply(response).dataObject());
}

const Provider<ProductRepository> productRepositoryProvider("productRepositoryProvider",
                                                            [](Ref& ref) -> std::shared_ptr<ProductRepository> {
                                                              // The repository keeps the shared pointers it is
                                                              // built with, so it goes on using this client and
                                                              // this hive service until another repository is
                                                              // made.
                                                              ref.watch(apiClientProvider);
                                                              ref.watch(posHiveProvider);
                                                              return std::make_shared<ProductRepositoryImpl>(
                                                                  ref.readShared(apiClientProvider),
                                                                  ref.readShared(posHiveProvider),
                                                                  ref.readShared(posProductIndexProvider));
                                                            });
