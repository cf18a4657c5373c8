#pragma once

// The one place where the point of sale talks to the back end: sale uploads
// (one at a time with an idempotency key, or many at once), changes, voids and
// conflict settling of saved sales, the sales history and one sale, business
// days, the whole catalogue in pages of 1000 with progress, the categories and
// customers for the local store, the quick product search and one product's
// stock in every branch. No state; every failure of the back-end client passes
// through unchanged, and a reply of the wrong shape fails with
// std::runtime_error or JsonReadError where the reading rules say so.
//
// The sale payload (the body of a new or changed sale and of each batch
// element) is built by the checkout and stored by the offline queue; it is sent
// as given, keys in its own order.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/customers/data/models/customer_model.h"
#include "features/pos/data/models/pos_sale_model.h"
#include "features/products/data/models/category_model.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class ApiClient;

// The filters of the sales history; an empty text is left out of the query.
struct PosSalesQuery {
  // Not an aggregate: it is passed to coroutines, and GCC 12 destroys an aggregate
  // temporary or default argument of a co_await operand twice.
  PosSalesQuery() = default;

  int page = 1;
  int limit = 50;
  QString sortBy = QStringLiteral("newest");
  QString search;
  QString dateFrom;
  QString dateTo;
  QString productId;
  QString paymentMethod;
  QString businessDayId;
  std::optional<QString> locationId;  // "all" drops the branch header
};
static_assert(!std::is_aggregate_v<PosSalesQuery>);

// Records collected so far, and the catalogue's total when the back end gave one.
using PosCatalogueProgress = std::function<void(int loaded, std::optional<int> total)>;

// One page of "/api/v1/products" as read from its reply.
struct PosCataloguePage {
  bool hasData = false;         // false: the reply held no "data" (the catalogue ends there)
  QJsonArray records;           // "data"."docs", or "data" itself when it is a list
  qint64 pageCount = 1;         // "pages", else "totalPages"
  std::optional<qint64> total;  // "total", else "totalDocs"

  // The reply's body as the client's JSON decoding reads it (`json`: its type
  // said JSON); a count that is no integer fails. Runs on any thread.
  [[nodiscard]] static PosCataloguePage read(const QByteArray& body, bool json);
};

// What a page's reader tells the download of the page it read.
struct PosCataloguePageRead {
  bool hasData = false;
  int records = 0;
  qint64 pageCount = 1;
  std::optional<qint64> total;
};
// Reads one page's reply body (`json`: its type said JSON), where it likes.
using PosCataloguePageReader = std::function<QCoro::Task<PosCataloguePageRead>(QByteArray body, bool json)>;

class PosRepository {
 public:
  static constexpr int kCataloguePageSize = 1000;

  explicit PosRepository(std::shared_ptr<ApiClient> client);
  virtual ~PosRepository() = default;

  virtual QCoro::Task<QList<PosSaleModel>> fetchPosSales(PosSalesQuery query = {});
  virtual QCoro::Task<PosSaleModel> fetchPosSaleDetail(QString saleId);
  // POST "/api/v1/pos-sales"; "Idempotency-Key" is the payload's "localId"
  // when it is non-empty text. The reply when it is an object, else {}.
  virtual QCoro::Task<QJsonObject> syncInvoice(OrderedJson payload);
  // PUT "/api/v1/pos-sales/<id>", no idempotency key.
  virtual QCoro::Task<QJsonObject> updatePosSale(QString saleId, OrderedJson payload);
  // POST "/api/v1/pos-sales/sync-batch" with {"sales": [...]}; nothing is sent
  // for an empty list.
  virtual QCoro::Task<QJsonObject> syncBatchInvoices(QList<OrderedJson> payloads);
  virtual QCoro::Task<QJsonObject> voidPosSale(QString saleId, QString reason = {});
  virtual QCoro::Task<> deletePosSale(QString saleId);
  virtual QCoro::Task<QJsonObject> resolveConflict(QString saleId);
  virtual QCoro::Task<QList<BusinessDayModel>> fetchBusinessDays();
  // Every page of "/api/v1/products", one at a time; `progress` after each.
  virtual QCoro::Task<QList<ProductModel>> fetchProducts(std::optional<QString> locationId,
                                                         PosCatalogueProgress progress);
  // The same pages as their replies' bytes, each handed to `read` (which may
  // read it away from the event loop); once the page count is known, the next
  // page is asked for while one is read. Ends after the last page, or with the
  // first failure of a request or a read (a request still out is let finish).
  virtual QCoro::Task<> fetchProductPages(std::optional<QString> locationId, PosCataloguePageReader read);
  virtual QCoro::Task<QList<CategoryModel>> fetchCategories();
  virtual QCoro::Task<QList<CustomerModel>> fetchCustomers();
  virtual QCoro::Task<QList<ProductModel>> searchProducts(QString search);
  virtual QCoro::Task<QJsonObject> fetchStockAcrossBranches(QString productId);

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<PosRepository> posRepositoryProvider;
