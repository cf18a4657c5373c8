/*
 * Carries the point of sale's requests to the back end: each method builds a path, query or body,
 * awaits the client and turns the reply into models or a plain object. Lists go through listOf,
 * which insists on the reply's shape, while writes go through replyOf, which does not. The
 * catalogue takes a path of its own: fetchProducts hands a reader to fetchProductPages, which
 * passes it the raw bytes of one page after another. Failures reach the caller as exceptions,
 * except that of a page requested ahead and no longer needed.
 */
#include "features/pos/data/repositories/pos_repository.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

QString salesPath() { return QStringLiteral("/api/v1/pos-sales"); }
// salePath("42", "void") joins the segments api, v1, pos-sales, 42 and void; without an action the
// path names the sale itself.
QString salePath(const QString& id, const QString& action = {}) {
  QStringList segments{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("pos-sales"), id};
  if (!action.isEmpty()) segments.append(action);
  return ApiConfig::path(segments);
}

// The reply when it is an object, else {} (writes do not look at its shape).
QJsonObject replyOf(const ApiResponse& response) {
  return response.body.isObject() ? response.body.toObject() : QJsonObject();
}

// The list rule: the body must be an object; then "data"."docs" (or
// `listKey`), or "data" itself when it is a list; anything else is an empty
// list. Every element must be an object.
template <class R>
QList<R> listOf(const ApiResponse& response, const QString& listKey = QStringLiteral("docs")) {
  const ApiReply reply(response);
  (void)reply.body();  // the body must be an object
  const QList<QJsonObject> elements = reply.dataListOrNone(listKey);
  QList<R> out;
  out.reserve(elements.size());
  // An exception from one element leaves the function, so the caller gets the whole list or none
  // of it.
  for (const QJsonObject& element : elements) out.append(R::fromJson(element));
  return out;
}

// A page count or total that must be an integer when present.
std::optional<qint64> integerUnder(const QJsonObject& data, const QString& key) {
  return JsonReader::strict(data).optInteger(key);
}

}  // namespace

PosRepository::PosRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// Like the other coroutines of this class, it takes its arguments by value: they then live in the
// coroutine's frame, where a reference could dangle once the caller has moved on during a
// co_await.
QCoro::Task<QList<PosSaleModel>> PosRepository::fetchPosSales(PosSalesQuery query) {
  QueryParams params{{QStringLiteral("page"), QString::number(query.page)},
                     {QStringLiteral("limit"), QString::number(query.limit)},
                     {QStringLiteral("sortBy"), query.sortBy}};
  // Blank filters are left out of the query instead of being sent empty. A location that is not
  // set becomes empty text here and is dropped by the same test.
  const std::pair<const char*, QString> filters[] = {{"search", query.search},
                                                     {"dateFrom", query.dateFrom},
                                                     {"dateTo", query.dateTo},
                                                     {"productId", query.productId},
                                                     {"paymentMethod", query.paymentMethod},
                                                     {"businessDayId", query.businessDayId},
                                                     {"locationId", query.locationId.value_or(QString())}};
  for (const auto& [key, value] : filters) {
    if (!value.isEmpty()) params.append({QString::fromLatin1(key), value});
  }
  const QString path = salesPath();
  const ApiResponse response = co_await m_client->get(path, params);
  co_return listOf<PosSaleModel>(response);
}

QCoro::Task<PosSaleModel> PosRepository::fetchPosSaleDetail(QString saleId) {
  const QString path = salePath(saleId);
  const ApiResponse response = co_await m_client->get(path);
  co_return PosSaleModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<QJsonObject> PosRepository::syncInvoice(OrderedJson payload) {
  ApiRequestOptions options;
  // Read before the payload is moved into the request below. Sending the same payload again
  // repeats the same key, which lets the back end recognise the repeat. A localId that is missing,
  // empty or not text sends no such header.
  const OrderedJson localId = payload.value(QStringLiteral("localId"));
  if (localId.type() == OrderedJson::Type::String && !localId.toString().isEmpty()) {
    options.headers.insert(QStringLiteral("Idempotency-Key"), localId.toString());
  }
  const QString path = salesPath();
  const ApiResponse response = co_await m_client->post(path, std::move(payload), QueryParams(), options);
  co_return replyOf(response);
}

QCoro::Task<QJsonObject> PosRepository::updatePosSale(QString saleId, OrderedJson payload) {
  const QString path = salePath(saleId);
  const ApiResponse response = co_await m_client->put(path, std::move(payload));
  co_return replyOf(response);
}

QCoro::Task<QJsonObject> PosRepository::syncBatchInvoices(QList<OrderedJson> payloads) {
  // Nothing to send means no request; the caller gets the same {} as for a reply that is no
  // object.
  if (payloads.isEmpty()) co_return QJsonObject();
  OrderedJson sales = OrderedJson::array();
  // Moves each payload out of the coroutine's own list, keeping the order, so the list must not be
  // read after this loop.
  for (OrderedJson& p : payloads) sales.append(std::move(p));
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("sales"), std::move(sales));
  const QString path = salesPath() + QStringLiteral("/sync-batch");
  const ApiResponse response = co_await m_client->post(path, std::move(body));
  co_return replyOf(response);
}

QCoro::Task<QJsonObject> PosRepository::voidPosSale(QString saleId, QString reason) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("reason"), reason);
  const QString path = salePath(saleId, QStringLiteral("void"));
  const ApiResponse response = co_await m_client->post(path, std::move(body));
  co_return replyOf(response);
}

// Sends the same request as voidPosSale, without a reason text. The reply is dropped, but a
// failure still reaches the caller through the co_await.
QCoro::Task<> PosRepository::deletePosSale(QString saleId) {
  const QString none;
  co_await voidPosSale(std::move(saleId), none);
}

QCoro::Task<QJsonObject> PosRepository::resolveConflict(QString saleId) {
  OrderedJson body = OrderedJson::object();
  // The resolution is fixed, so a caller can only accept the sale as it stands, not choose another
  // outcome.
  body.insert(QStringLiteral("resolution"), QStringLiteral("ACCEPTED_OVERRIDE"));
  body.insert(QStringLiteral("notes"), QString());
  const QString path = salePath(saleId, QStringLiteral("resolve-conflict"));
  const ApiResponse response = co_await m_client->put(path, std::move(body));
  co_return replyOf(response);
}

// Asks for the first page only, so at most 25 days are requested. This reply names its list
// "businessDays", hence the key passed to listOf.
QCoro::Task<QList<BusinessDayModel>> PosRepository::fetchBusinessDays() {
  const QueryParams params{{QStringLiteral("page"), QStringLiteral("1")},
                           {QStringLiteral("limit"), QStringLiteral("25")}};
  const QString path = QStringLiteral("/api/v1/business-days/history");
  const ApiResponse response = co_await m_client->get(path, params);
  co_return listOf<BusinessDayModel>(response, QStringLiteral("businessDays"));
}

// Decodes one catalogue page and keeps two cases apart: hasData stays false for a body that is not
// JSON, is broken or has no "data", and is true for a page that merely holds no records. A count
// that is present but no integer throws.
PosCataloguePage PosCataloguePage::read(const QByteArray& body, bool json) {
  PosCataloguePage page;
  // A body that is no JSON reads as text, and text holds no "data".
  if (body.isEmpty() || !json) return page;
  // Looks past leading white space for a "{". An object can be decoded directly, without the copy
  // of the whole body that the wrapping below makes.
  qsizetype first = 0;
  while (first < body.size() && QByteArrayView(" \t\r\n").contains(body[first])) ++first;
  QJsonParseError error{};
  QJsonValue decoded;
  if (first < body.size() && body[first] == '{') {
    decoded = QJsonDocument::fromJson(body, &error).object();
  } else {
    // Wrapped in a list so that a bare JSON value decodes too.
    const QJsonArray wrapped = QJsonDocument::fromJson("[" + body + "]", &error).array();
    // A body of 5 becomes [5] and passes. Broken text gives an empty list, and 1,2 would give two
    // elements, so neither is taken as a single value.
    if (wrapped.size() != 1) return page;
    decoded = wrapped.first();
  }
  if (error.error != QJsonParseError::NoError) return page;
  const QJsonValue data = ApiReply(decoded).data();
  if (data.isUndefined() || data.isNull()) return page;
  page.hasData = true;
  if (data.isObject()) {
    const QJsonObject d = data.toObject();
    page.records = d.value(QStringLiteral("docs")).toArray();
    const std::optional<qint64> pages = integerUnder(d, QStringLiteral("pages"));
    const std::optional<qint64> totalPages = integerUnder(d, QStringLiteral("totalPages"));
    // "pages" goes before "totalPages". With neither, the count is 1, which makes
    // fetchProductPages stop after the first page.
    page.pageCount = pages ? *pages : totalPages.value_or(1);
    const std::optional<qint64> t = integerUnder(d, QStringLiteral("total"));
    const std::optional<qint64> totalDocs = integerUnder(d, QStringLiteral("totalDocs"));
    page.total = t ? t : totalDocs;
  } else if (data.isArray()) {
    // A bare list carries no counts, so pageCount and total keep their initial values.
    page.records = data.toArray();
  }
  return page;
}

namespace {

// The reader type has to return a task, though the reader in fetchProducts has nothing to wait
// for; this wraps its finished result in one.
QCoro::Task<PosCataloguePageRead> alreadyRead(PosCataloguePageRead read) { co_return read; }

}  // namespace

QCoro::Task<QList<ProductModel>> PosRepository::fetchProducts(std::optional<QString> locationId,
                                                              PosCatalogueProgress progress) {
  // Shared because the reader is moved into fetchProductPages and must fill the same list this
  // coroutine returns. It is moved out only after the last page has been read.
  auto result = std::make_shared<QList<ProductModel>>();
  // Named, not a temporary of the co_await: GCC 12 destroys those twice.
  PosCataloguePageReader read = [result, progress](QByteArray body, bool json) {
    // The reply's total only decides how much room is reserved, at most 1,000,000 entries. A
    // larger catalogue still loads, as the list grows on its own.
    const PosCataloguePage page = PosCataloguePage::read(body, json);
    // Room for the whole catalogue once, when the first page tells its size.
    // (A reserve per page would copy every product read so far each time.)
    if (result->isEmpty() && page.total && *page.total > 0)
      result->reserve(static_cast<qsizetype>(std::min<qint64>(*page.total, 1'000'000)));
    for (const QJsonValue& record : page.records) {
      // A record of another kind ends the whole download: the exception passes through
      // fetchProductPages, and the products read so far are not returned.
      if (!record.isObject()) ApiReply::shapeError("a product is not an object");
      result->append(ProductModel::fromJson(record.toObject()));
    }
    // Progress is the running count over all pages: after pages of 200 and 150 records the second
    // call reports 350. A page without data reports nothing.
    if (page.hasData) {
      progress(static_cast<int>(result->size()),
               page.total ? std::optional<int>(static_cast<int>(*page.total)) : std::nullopt);
    }
    return alreadyRead(PosCataloguePageRead{.hasData = page.hasData,
                                            .records = static_cast<int>(page.records.size()),
                                            .pageCount = page.pageCount,
                                            .total = page.total});
  };
  QCoro::Task<> pages = fetchProductPages(std::move(locationId), std::move(read));
  co_await std::move(pages);
  co_return std::move(*result);
}

// Downloads page by page, asking ahead once the page count is known. With three pages, page 1 is
// fetched and read alone, then page 2 is requested; when it arrives, page 3 is requested while
// page 2 is being read; when page 3 arrives, nothing more is asked for.
QCoro::Task<> PosRepository::fetchProductPages(std::optional<QString> locationId, PosCataloguePageReader read) {
  const QString path = QStringLiteral("/api/v1/products");
  // Captures by reference, which holds because it is called only inside this coroutine, whose
  // frame keeps the path and the location alive across the awaits.
  const auto pageRequest = [&](int page) {
    QueryParams params{{QStringLiteral("page"), QString::number(page)},
                       {QStringLiteral("limit"), QString::number(kCataloguePageSize)}};
    if (locationId && !locationId->isEmpty()) params.append({QStringLiteral("locationId"), *locationId});
    ApiRequestOptions options;
    options.responseAsBytes = true;  // read by `read`, where it reads
    return m_client->get(path, params, options);
  };
  int page = 1;
  std::optional<qint64> knownPages;
  std::optional<QCoro::Task<ApiResponse>> next = pageRequest(page);
  while (next) {
    // This is the only request out at this point, so its failure can leave the function directly.
    ApiResponse response = co_await std::move(*next);
    // The task has been moved from and must not be awaited again; below, an empty next means that
    // no request is out.
    next.reset();
    // The next page is asked for while this one is read, so the network's
    // round trip hides behind the reading (one request out at a time).
    if (knownPages && page < *knownPages) next = pageRequest(page + 1);
    const bool json =
        response.header(QStringLiteral("content-type")).contains(QStringLiteral("json"), Qt::CaseInsensitive);
    PosCataloguePageRead done;
    std::exception_ptr failure;
    // The exception is stored because C++ allows no co_await inside a handler, and a request
    // already out has to be awaited before leaving.
    try {
      QCoro::Task<PosCataloguePageRead> reading = read(std::move(response.rawBody), json);
      done = co_await std::move(reading);
    } catch (...) {
      failure = std::current_exception();
    }
    // Another page is wanted only if this one was full and the count promises more. A page one
    // record short of kCataloguePageSize ends the download, even on page 1 of 5.
    const bool more =
        !failure && done.hasData && done.records > 0 && done.records >= kCataloguePageSize && page < done.pageCount;
    if (!more && next) {
      // The request already out is let finish (its outcome unused): nothing is
      // left running behind this download.
      try {
        co_await std::move(*next);
      } catch (...) {
      }
      next.reset();
    }
    // Thrown only now that no request is out, so the caller sees the reader's failure and not that
    // of the page asked for ahead.
    if (failure) std::rethrow_exception(failure);
    if (!more) co_return;
    // Taken anew from each page, so a count that changes during the download is followed.
    knownPages = done.pageCount;
    ++page;
    // A request made ahead was for page + 1, which after the increment is this very page, so it
    // must not be sent twice.
    if (!next) next = pageRequest(page);
  }
}

QCoro::Task<QList<CategoryModel>> PosRepository::fetchCategories() {
  const QString path = QStringLiteral("/api/v1/categories");
  const ApiResponse response = co_await m_client->get(path);
  co_return listOf<CategoryModel>(response);
}

// Asks for a single page of 1000, so customers beyond that are not fetched.
QCoro::Task<QList<CustomerModel>> PosRepository::fetchCustomers() {
  const QueryParams params{{QStringLiteral("page"), QStringLiteral("1")},
                           {QStringLiteral("limit"), QStringLiteral("1000")}};
  const QString path = QStringLiteral("/api/v1/customers");
  const ApiResponse response = co_await m_client->get(path, params);
  co_return listOf<CustomerModel>(response);
}

// Asks for the first 50 matches only and sends no location, unlike the catalogue download.
QCoro::Task<QList<ProductModel>> PosRepository::searchProducts(QString search) {
  const QueryParams params{{QStringLiteral("page"), QStringLiteral("1")},
                           {QStringLiteral("limit"), QStringLiteral("50")},
                           {QStringLiteral("search"), search}};
  const QString path = QStringLiteral("/api/v1/products");
  const ApiResponse response = co_await m_client->get(path, params);
  co_return listOf<ProductModel>(response);
}

QCoro::Task<QJsonObject> PosRepository::fetchStockAcrossBranches(QString productId) {
  const QString path = ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("products"),
                                        productId, QStringLiteral("stock-across-branches")});
  const ApiResponse response = co_await m_client->get(path);
  const ApiReply reply(response);
  (void)reply.body();  // the body must be an object; "data" of another kind reads as {}
  const QJsonValue data = reply.data();
  co_return data.isObject() ? data.toObject() : QJsonObject();
}

const Provider<PosRepository> posRepositoryProvider("posRepositoryProvider",
                                                    [](Ref& ref) -> std::shared_ptr<PosRepository> {
                                                      // Called for its effect alone, the result being
                                                      // dropped. The pointer passed on comes from
                                                      // readShared, so the repository shares ownership of
                                                      // the client.
                                                      ref.watch(apiClientProvider);
                                                      return std::make_shared<PosRepository>(
                                                          ref.readShared(apiClientProvider));
                                                    });
