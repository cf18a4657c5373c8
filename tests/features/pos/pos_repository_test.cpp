/*
 * Runs the point-of-sale repository against a scripted back end and checks both directions of the
 * traffic. A test registers replies by method and path, awaits a repository task, then compares
 * the returned models with the script and the recorded requests with the expected path, query,
 * headers and body. Requests are kept in sending order, so the tests pick them by index, and the
 * order of the calls in a test matters. Registering a route again gives later calls the new reply.
 * The catalogue tests add a progress callback, through which they watch the paging while the
 * download is still running.
 */
#include "features/pos/data/repositories/pos_repository.h"

#include "features/pos/pos_test_support.h"

#include "core/errors/app_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sets the search text alone, so page, limit and sort order keep their defaults. The listing test
// uses that text to choose which scripted reply comes back.
PosSalesQuery searching(QString text) {
  PosSalesQuery query;
  query.search = std::move(text);
  return query;
}

using pos_test::awaitTask;
using pos_test::bodyKeys;
using pos_test::PosEnv;
using pos_test::productsFrom;
using pos_test::queryKeys;

// GoogleTest builds a new fixture for each test, so the recorded requests start empty and index 0
// is the test's own first call.
class PosRepositoryTest : public ::testing::Test {
 protected:
  PosEnv env;
  PosRepository& repo() { return env.container->read(posRepositoryProvider); }

  // A null id leaves the key out, while an empty but non-null id is written as "". The two sales
  // without a usable id therefore send different bodies. Insertion order matters, because one test
  // compares the body as exact text.
  static OrderedJson payload(const QString& localId) {
    OrderedJson p = OrderedJson::object();
    if (!localId.isNull()) p.insert(QStringLiteral("localId"), localId);
    p.insert(QStringLiteral("customerName"), QStringLiteral("Walk-in Customer"));
    p.insert(QStringLiteral("grandTotal"), 250.5);
    return p;
  }
};

TEST_F(PosRepositoryTest, SaleWritesUseTheirPathsBodiesAndIdempotencyKeyOnlyForNewSales) {
  env.backend.onJson("POST", "/api/v1/pos-sales", 201, QJsonObject{{"success", true}, {"data", QJsonObject{}}});
  // The array is deliberate: the update test needs a successful reply that is not an object.
  env.backend.onJson("PUT", "/api/v1/pos-sales/:id", 200, QJsonArray{1});
  env.backend.onJson("POST", "/api/v1/pos-sales/:id/void", 200, QJsonObject{{"success", true}});
  env.backend.onJson("PUT", "/api/v1/pos-sales/:id/resolve-conflict", 200, QJsonObject{{"success", false}});
  env.backend.onJson("POST", "/api/v1/pos-sales/sync-batch", 200, QJsonObject{{"data", QJsonObject{}}});

  const QJsonObject created = awaitTask(repo().syncInvoice(payload(QStringLiteral("L1"))));
  EXPECT_EQ(created.value("success"), true);
  // Filtered by method and path, so index 0 stays the first sale however many other requests
  // follow.
  RecordedRequest sent = env.backend.requestsTo("POST", "/api/v1/pos-sales").at(0);
  EXPECT_EQ(sent.header("Idempotency-Key"), "L1");
  // Compared as raw text, which fixes the key order and the number format (250.5) as well as the
  // values.
  EXPECT_EQ(sent.body, R"({"localId":"L1","customerName":"Walk-in Customer","grandTotal":250.5})");
  // Without a usable local id, no key.
  (void)awaitTask(repo().syncInvoice(payload(QString())));
  (void)awaitTask(repo().syncInvoice(payload(QStringLiteral(""))));
  // Index 0 is the sale with id L1; 1 is the null id and 2 the empty one.
  for (int i : {1, 2})
    EXPECT_FALSE(env.backend.requestsTo("POST", "/api/v1/pos-sales").at(i).hasHeader("idempotency-key"));

  // A change: PUT to the saved sale, its id as one path segment, no key; a reply
  // that is not an object reads as {}.
  EXPECT_TRUE(awaitTask(repo().updatePosSale(QStringLiteral("S 1"), payload(QStringLiteral("L1")))).isEmpty());
  sent = env.backend.requests().back();
  EXPECT_EQ(sent.method, "PUT");
  EXPECT_EQ(sent.pathParams.at("id"), "S 1");
  EXPECT_FALSE(sent.hasHeader("idempotency-key"));

  (void)awaitTask(repo().voidPosSale(QStringLiteral("S1"), QStringLiteral("wrong item")));
  // Deleting has no route of its own: it goes through the same void path, with an empty reason.
  awaitTask(repo().deletePosSale(QStringLiteral("S2")));
  const auto voids = env.backend.requests();
  // The last two requests are the void of S1 and then the delete of S2, so the one before the last
  // carries the typed reason.
  EXPECT_EQ(voids[voids.size() - 2].body, R"({"reason":"wrong item"})");
  EXPECT_EQ(voids.back().path, "/api/v1/pos-sales/S2/void");
  EXPECT_EQ(voids.back().body, R"({"reason":""})");

  // A reply with status 200 and "success": false is handed to the caller as it came instead of
  // being thrown.
  EXPECT_EQ(awaitTask(repo().resolveConflict(QStringLiteral("S3"))).value("success"), false);
  // Only the id was passed, so the resolution and the empty notes are the repository's defaults.
  EXPECT_EQ(env.backend.requests().back().body, R"({"resolution":"ACCEPTED_OVERRIDE","notes":""})");

  // A batch carries the payloads under "sales"; an empty one sends nothing.
  const int before = static_cast<int>(env.backend.requests().size());
  EXPECT_TRUE(awaitTask(repo().syncBatchInvoices({})).isEmpty());
  // Comparing the request count from before the call shows that the empty batch was answered
  // without the back end.
  EXPECT_EQ(static_cast<int>(env.backend.requests().size()), before);
  (void)awaitTask(repo().syncBatchInvoices({payload(QStringLiteral("A")), payload(QStringLiteral("B"))}));
  sent = env.backend.requestsTo("POST", "/api/v1/pos-sales/sync-batch").at(0);
  EXPECT_EQ(bodyKeys(sent), QStringList{"sales"});
  EXPECT_EQ(sent.json()["sales"].toArray().size(), 2);
  EXPECT_FALSE(sent.hasHeader("idempotency-key"));
}

TEST_F(PosRepositoryTest, ReadingOperationsSendTheirQueriesAndFollowTheListRule) {
  // The search text selects the reply: "object" gives data with no list in it, "bad" a sale whose
  // grandTotal is a string, "text" a body that is a plain string, and other requests one good
  // sale.
  env.backend.on("GET", "/api/v1/pos-sales", [](const RecordedRequest& r) {
    if (r.param("search") == "object") return ScriptedResponse::data(QJsonObject{{"total", 0}});
    if (r.param("search") == "bad") return ScriptedResponse::data(QJsonArray{QJsonObject{{"grandTotal", "9"}}});
    if (r.param("search") == "text") return ScriptedResponse::json(200, QJsonValue(QStringLiteral("ok")));
    return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "s1"}, {"saleNumber", "POS-0001"}}});
  });
  env.backend.onJson("GET", "/api/v1/pos-sales/:id", 200,
                     QJsonObject{{"data", QJsonObject{{"_id", "s9"}, {"grandTotal", 12}}}});
  // The scripts wrap their lists differently: here under "businessDays", for customers under
  // "docs", for sales directly in "data". The repository has to find the list in each.
  env.backend.onJson("GET", "/api/v1/business-days/history", 200,
                     QJsonObject{{"data", QJsonObject{{"businessDays", QJsonArray{QJsonObject{{"_id", "d1"}}}}}}});
  // The id is a number here; the model is expected to hold it as the text "5".
  env.backend.onJson(
      "GET", "/api/v1/customers", 200,
      QJsonObject{{"data", QJsonObject{{"docs", QJsonArray{QJsonObject{{"id", 5}, {"customerName", "A"}}}}}}});
  // A null where the list belongs has to read as an empty list, not as a failure.
  env.backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"data", QJsonObject{{"docs", QJsonValue::Null}}}});
  env.backend.onJson("GET", "/api/v1/products/:id/stock-across-branches", 200, QJsonObject{{"data", QJsonArray{}}});

  EXPECT_EQ(awaitTask(repo().fetchPosSales()).size(), 1);
  RecordedRequest sent = env.backend.requestsTo("GET", "/api/v1/pos-sales").at(0);
  EXPECT_EQ(sent.query, "page=1&limit=50&sortBy=newest");
  PosSalesQuery query;
  query.page = 2;
  query.limit = 20;
  query.sortBy = QStringLiteral("oldest");
  query.search = QStringLiteral("tea");
  query.dateFrom = QStringLiteral("2026-12-01");
  // A null filter is left out of the query: dateTo is the one field set here that is missing from
  // the expected keys.
  query.dateTo = QString();
  query.productId = QStringLiteral("p1");
  query.paymentMethod = QStringLiteral("card");
  query.businessDayId = QStringLiteral("d1");
  query.locationId = QStringLiteral("all");
  (void)awaitTask(repo().fetchPosSales(query));
  sent = env.backend.requestsTo("GET", "/api/v1/pos-sales").at(1);
  // The lists are compared in order, so the position of each query key is checked along with its
  // presence.
  EXPECT_EQ(queryKeys(sent), (QStringList{"page", "limit", "sortBy", "search", "dateFrom", "productId", "paymentMethod",
                                          "businessDayId", "locationId"}));
  EXPECT_FALSE(sent.hasHeader("x-location-id"));  // "all" is the all-branches view
  // Data without a list reads as no sales, but a list with a malformed sale, or a body that is no
  // object, fails the call. An empty result thus does not hide unreadable sales.
  EXPECT_TRUE(awaitTask(repo().fetchPosSales(searching(QStringLiteral("object")))).isEmpty());
  EXPECT_ANY_THROW(awaitTask(repo().fetchPosSales(searching(QStringLiteral("bad")))));
  EXPECT_ANY_THROW(awaitTask(repo().fetchPosSales(searching(QStringLiteral("text")))));

  EXPECT_EQ(awaitTask(repo().fetchPosSaleDetail(QStringLiteral("s9"))).grandTotal, 12);
  const QList<BusinessDayModel> days = awaitTask(repo().fetchBusinessDays());
  ASSERT_EQ(days.size(), 1);
  EXPECT_EQ(days[0].id, "d1");
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/business-days/history").at(0).query, "page=1&limit=25");
  const QList<CustomerModel> customers = awaitTask(repo().fetchCustomers());
  ASSERT_EQ(customers.size(), 1);
  EXPECT_EQ(customers[0].id, "5");
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/customers").at(0).query, "page=1&limit=1000");
  EXPECT_TRUE(awaitTask(repo().fetchCategories()).isEmpty());
  EXPECT_TRUE(env.backend.requestsTo("GET", "/api/v1/categories").at(0).query.empty());
  EXPECT_TRUE(awaitTask(repo().fetchStockAcrossBranches(QStringLiteral("p1"))).isEmpty());

  env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", productsFrom(1, 2)}});
  EXPECT_EQ(awaitTask(repo().searchProducts(QString())).size(), 2);
  // Unlike the optional filters of the sales list, a null search text is still sent, as an empty
  // "search" value.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").at(0).query, "page=1&limit=50&search=");
}

TEST_F(PosRepositoryTest, CatalogueDownloadPagesByThousandsWithProgress) {
  // One download case: the catalogue size, the page count the back end claims, the location asked
  // for, and the requests and running totals expected.
  struct Catalogue {
    int total;
    QJsonValue pages;
    std::optional<QString> location;
    int requests;
    std::vector<int> progress;
  };
  // 2500 products take three pages of 1000, 1000 and 500. With 1000 products the page is full, and
  // the claimed count of 1 stops the download. With 999 the short page stops it although 5 pages
  // are claimed.
  for (const Catalogue& c : {Catalogue{2500, 3, QStringLiteral("B1"), 3, {1000, 2000, 2500}},
                             Catalogue{1000, 1, std::nullopt, 1, {1000}}, Catalogue{999, 5, QString(), 1, {999}}}) {
    env.backend.clearRequests();
    // The case is captured by value, because the back end keeps the handler beyond this round of
    // the loop.
    env.backend.on("GET", "/api/v1/products", [c](const RecordedRequest& r) {
      const int page = r.param("page").toInt();
      const int first = (page - 1) * 1000 + 1;
      // For 2500 products page 3 starts at 2001 and holds min(1000, 500) = 500. A page past the
      // end would give a negative number, which becomes 0.
      const int n = std::max(0, std::min(1000, c.total - first + 1));
      return ScriptedResponse::data(
          QJsonObject{{"docs", productsFrom(first, n)}, {"pages", c.pages}, {"total", c.total}});
    });
    std::vector<int> progress;
    std::vector<std::optional<int>> totals;
    const QList<ProductModel> items =
        awaitTask(repo().fetchProducts(c.location, [&](int loaded, std::optional<int> total) {
          progress.push_back(loaded);
          totals.push_back(total);
        }));
    EXPECT_EQ(items.size(), c.total);
    EXPECT_EQ(progress, c.progress);
    for (const auto& t : totals) EXPECT_EQ(t, c.total);
    const auto sent = env.backend.requestsTo("GET", "/api/v1/products");
    // Fatal on purpose: the loop below indexes the requests up to this count.
    ASSERT_EQ(static_cast<int>(sent.size()), c.requests);
    for (int i = 0; i < c.requests; ++i) {
      EXPECT_EQ(sent[i].param("page").toInt(), i + 1);
      EXPECT_EQ(sent[i].param("limit"), "1000");
      // A missing location and an empty one are treated alike: neither sends the key.
      EXPECT_EQ(queryKeys(sent[i]).contains("locationId"), c.location && !c.location->isEmpty());
    }
  }

  // A bare list is one page; a reply without "data" ends the download; counts
  // that are not integers fail it.
  env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", productsFrom(1, 1000)}});
  int calls = 0;
  // The page is full, yet a list without counts leads to one report, with no total, and no second
  // page.
  EXPECT_EQ(awaitTask(repo().fetchProducts(std::nullopt,
                                           [&](int, std::optional<int> total) {
                                             ++calls;
                                             EXPECT_FALSE(total.has_value());
                                           }))
                .size(),
            1000);
  EXPECT_EQ(calls, 1);
  env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"ok", true}});
  EXPECT_TRUE(awaitTask(repo().fetchProducts(std::nullopt, [](int, std::optional<int>) {})).isEmpty());
  // The first reply has its page count as text, the second a fractional total under "totalDocs", a
  // name the download also reads besides "total".
  for (const QJsonObject& bad :
       {QJsonObject{{"docs", QJsonArray{}}, {"pages", "3"}}, QJsonObject{{"docs", QJsonArray{}}, {"totalDocs", 2.5}}}) {
    env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", bad}});
    EXPECT_ANY_THROW(awaitTask(repo().fetchProducts(std::nullopt, [](int, std::optional<int>) {})));
  }
  env.backend.onJson("GET", "/api/v1/products", 304, QJsonObject{});
  // Run rather than awaited, so the error comes back as a value and its type can be checked: a 304
  // has to surface as an ApiException, not as an empty catalogue.
  const auto notModified = tasktest::run(repo().fetchProducts(std::nullopt, [](int, std::optional<int>) {}));
  ASSERT_TRUE(tasktest::errorAs<ApiException>(notModified.error).has_value());
}

// Once the first page told the page count, the next page is already asked for
// while a page is being read: each later progress report (after a page is read)
// finds the following page's request at the back end, except after the last page.
TEST_F(PosRepositoryTest, TheNextCataloguePageIsOnItsWayWhileTheCurrentOneIsRead) {
  env.backend.on("GET", "/api/v1/products", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    return ScriptedResponse::data(
        QJsonObject{{"docs", productsFrom((page - 1) * 1000 + 1, 1000)}, {"pages", 3}, {"total", 3000}});
  });
  std::vector<int> askedAtReport;
  const QList<ProductModel> items = awaitTask(repo().fetchProducts(std::nullopt, [&](int loaded, std::optional<int>) {
    // The number of requests to wait for: 1 at 1000 loaded, min(3, 2 + 1) = 3 at 2000, and min(3,
    // 3 + 1) = 3 at 3000, since there is no fourth page.
    const std::size_t want = loaded == 1000 ? 1 : std::min<std::size_t>(3, std::size_t(loaded / 1000 + 1));
    testui::waitUntil([&] { return env.backend.requestsTo("GET", "/api/v1/products").size() >= want; }, 1000);
    // Records the real count rather than the one waited for, so a request sent too early or one
    // too many shows up in the comparison.
    askedAtReport.push_back(int(env.backend.requestsTo("GET", "/api/v1/products").size()));
  }));
  EXPECT_EQ(items.size(), 3000);
  EXPECT_EQ(askedAtReport, std::vector<int>({1, 3, 3}));

  // A page that cannot be read fails the download once the page already asked
  // for has come back.
  env.backend.clearRequests();
  env.backend.on("GET", "/api/v1/products", [](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    QJsonArray docs = productsFrom((page - 1) * 1000 + 1, 1000);
    // One entry of page 2 is a number instead of a product, so that page arrives but cannot be
    // read.
    if (page == 2) docs[5] = QJsonValue(42);
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"pages", 3}, {"total", 3000}});
  });
  EXPECT_ANY_THROW(awaitTask(repo().fetchProducts(std::nullopt, [](int, std::optional<int>) {})));
  // Page 3 was already on its way when page 2 failed, so three requests are recorded even though
  // the download throws.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").size(), 3U);
}

}  // namespace
