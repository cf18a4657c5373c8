/*
 * Checks where the product repository gets its answers, what it sends and how it keeps the local
 * store in step with the back end. Reads go either to the store, through an index of codes and
 * names, or to the scripted back end; writes go to the back end first, and its reply is then
 * written to the store. The recorded requests serve as evidence in both directions: their order
 * and text show what was sent, and an empty list shows that the store answered alone. For that
 * reason tests clear the record just before the part they measure.
 */
#include "features/products/domain/repositories/product_repository.h"

#include "features/products/products_test_support.h"

#include "core/errors/app_exception.h"
#include "core/services/network_service.h"
#include "core/utils/global_keys.h"
#include "core/utils/json_reader.h"
#include "support/scripted_reachability.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using products_test::awaitTask;
using products_test::cached;
using products_test::CatalogueEnv;
using products_test::product;
using products_test::products;
using products_test::queryKeys;

class ProductRepositoryTest : public ::testing::Test {
 protected:
  CatalogueEnv env;
  ProductRepository& repo() { return env.container->read(productRepositoryProvider); }

  // The requests to the catalogue (the client also loads the branch list).
  std::vector<RecordedRequest> productRequests() {
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : env.backend.requests()) {
      // Searching backwards from position 0 can match only at the start, so this is a test for the
      // prefix.
      if (r.path.rfind("/api/v1/products", 0) == 0) out.push_back(r);
    }
    return out;
  }

  // Keeps the order of the items, so a comparison of ids checks the ranking as well as the
  // selection.
  QList<QString> idsOf(const QList<ProductModel>& items) {
    QList<QString> ids;
    for (const ProductModel& p : items) ids.append(p.id);
    return ids;
  }
};

TEST_F(ProductRepositoryTest, ServerPageSendsItsQueryInOrderAndReadsEveryReplyShape) {
  env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", products(20)}});
  // Fills the optional filters, so the key list below fixes the place of each one. The search has
  // blanks on both sides to show that the remote path sends it as it stands.
  ProductPageQuery query{.page = 2,
                         .search = QStringLiteral(" a "),
                         .type = QStringLiteral("product,ingredient"),
                         .categoryId = QStringLiteral("c1"),
                         .stockStatus = QStringLiteral("low_stock"),
                         .isWeighted = true,
                         .hasDiscount = false,
                         .locationId = QStringLiteral("L1"),
                         .isActive = QStringLiteral("all"),
                         .forceRemote = true};
  ProductPaginationResult page = awaitTask(repo().getProductsPaginated(query));
  // A bare list: its own count, the requested page, one page.
  EXPECT_EQ(page.items.size(), 20);
  EXPECT_EQ(page.totalCount, 20);
  // A bare list names no page, so the 2 comes from the query, while the total of 20 is just the
  // length of the list.
  EXPECT_EQ(page.currentPage, 2);
  EXPECT_EQ(page.pageCount, 1);
  RecordedRequest sent = env.backend.requestsTo("GET", "/api/v1/products").at(0);
  EXPECT_EQ(queryKeys(sent), QStringList({"page", "limit", "search", "type", "category", "stockStatus", "isWeighted",
                                          "hasDiscount", "locationId", "isActive"}));
  EXPECT_EQ(sent.param("search"), " a ");  // untrimmed
  EXPECT_EQ(sent.param("type"), "product,ingredient");
  EXPECT_EQ(sent.param("isWeighted"), "true");
  // A filter set to false is still sent; only an unset one is left out, as the least query below
  // shows.
  EXPECT_EQ(sent.param("hasDiscount"), "false");
  EXPECT_EQ(sent.param("isActive"), "all");

  // The least query: an empty search still goes, and so does "isActive".
  env.backend.clearRequests();
  (void)awaitTask(repo().getProductsPaginated({.forceRemote = true}));
  sent = env.backend.requestsTo("GET", "/api/v1/products").at(0);
  EXPECT_EQ(queryKeys(sent), QStringList({"page", "limit", "search", "isActive"}));
  EXPECT_EQ(sent.param("isActive"), "true");

  // One reply's "data" and the four numbers that must be read from it.
  struct Shape {
    QJsonValue data;
    int items, total, page, pages;
  };
  // The counts may come as totalDocs and totalPages or as total and pages. A fraction is cut, 45.9
  // to 45, and a missing page number reads as 1. Null "docs" or a plain text gives an empty page,
  // with total 0 on page 1 of 1, and no error.
  for (const Shape& s :
       {Shape{QJsonObject{{"docs", products(3)}, {"totalDocs", 57}, {"totalPages", 3}}, 3, 57, 1, 3},
        Shape{QJsonObject{{"total", 45.9}, {"page", 2}, {"pages", 3}}, 0, 45, 2, 3},
        Shape{QJsonObject{{"docs", QJsonValue::Null}}, 0, 0, 1, 1}, Shape{QJsonValue("text"), 0, 0, 1, 1}}) {
    env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", s.data}});
    page = awaitTask(repo().getProductsPaginated({.forceRemote = true}));
    EXPECT_EQ(page.items.size(), s.items);
    EXPECT_EQ(page.totalCount, s.total);
    EXPECT_EQ(page.currentPage, s.page);
    EXPECT_EQ(page.pageCount, s.pages);
  }
  // A wrong type inside a known shape is an error, unlike a foreign shape: a total given as text,
  // a list item that is a number, a price given as text. Reading these as empty or zero would hide
  // a broken reply.
  for (const QJsonValue& bad : {QJsonValue(QJsonObject{{"total", "5"}}), QJsonValue(QJsonArray{1}),
                                QJsonValue(QJsonArray{QJsonObject{{"price", "200"}}})}) {
    env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", bad}});
    EXPECT_ANY_THROW(awaitTask(repo().getProductsPaginated({.forceRemote = true})));
  }
}

TEST_F(ProductRepositoryTest, LookupOperationsUseTheirPathsAndQueries) {
  // One handler plays all the routes below a product and picks the reply by the last path segment.
  env.backend.on("GET", "/api/v1/products/:id/:what", [](const RecordedRequest& r) {
    const std::string what = r.pathParams.at("what");
    if (what == "stock-across-branches") return ScriptedResponse::data(QJsonValue::Null);
    if (what == "recipe-cost") return ScriptedResponse::data(QJsonObject{{"totalCost", 12.5}});
    if (what == "ledger") {
      return ScriptedResponse::data(
          QJsonObject{{"docs", QJsonArray{QJsonObject{{"_id", "l1"}, {"quantityChange", -2}}}}});
    }
    // Both serial lookups use the same path and differ only in the "status" parameter. This case
    // must stand before the general one, which would otherwise answer both.
    if (what == "serials" && r.param("status").isEmpty()) {
      return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "s1"}, {"serials", QJsonArray{123}}}});
    }
    if (what == "serials") {
      // Covers both names of the list, a number among the texts, and an entry that has neither
      // name.
      return ScriptedResponse::data(QJsonArray{QJsonObject{{"serialNumbers", QJsonArray{"A", 7}}},
                                               QJsonObject{{"serials", QJsonArray{"B"}}}, QJsonObject{{"x", 1}}});
    }
    if (what == "batches") return ScriptedResponse::data(QJsonArray{QJsonObject{{"_id", "b1"}, {"stockLevel", 3}}});
    return ScriptedResponse::data(QJsonArray{product(QStringLiteral("r1"))});
  });
  // This route is one segment shorter, so it answers only the lookup of a single product.
  env.backend.on("GET", "/api/v1/products/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(product(QString::fromStdString(r.pathParams.at("id"))));
  });

  // The calls from here to the recipe cost must keep their order, because the table of expected
  // requests is compared by position.
  EXPECT_EQ(awaitTask(repo().getProductById(QStringLiteral("p1"))).id, "p1");
  EXPECT_EQ(awaitTask(repo().getProductBatches(QStringLiteral("p1"), QStringLiteral("L2")))[0].stockLevel, 3);
  (void)awaitTask(repo().getProductBatches(QStringLiteral("p1"), QString()));
  const QList<GrnSerialEntry> units = awaitTask(repo().getProductSerials(QStringLiteral("p1"), QStringLiteral("i9")));
  // The number 7 becomes the text "7". The entry without serials stays as an empty one, so the
  // result has as many entries as the reply.
  EXPECT_EQ(units, (QList<GrnSerialEntry>{{{"A", "7"}}, {{"B"}}, {}}));
  EXPECT_EQ(awaitTask(repo().getProductSerialsDetailed(QStringLiteral("p1")))[0].serialNumbers, QStringList({"123"}));
  EXPECT_EQ(awaitTask(repo().getProductLedger(QStringLiteral("p1")))[0].quantityChange, -2);
  EXPECT_EQ(awaitTask(repo().getUsedInRecipes(QStringLiteral("i1")))[0].id, "r1");
  // The back end sent null here, which reads as a distribution with no stock and no branches.
  const ProductBranchDistributionModel none = awaitTask(repo().getBranchDistribution(QStringLiteral("p1")));
  EXPECT_EQ(none.totalAvailableStock, 0);
  EXPECT_TRUE(none.branches.isEmpty());
  EXPECT_EQ(awaitTask(repo().getRecipeCost(QStringLiteral("r1"))).totalCost, 12.5);

  struct Sent {
    const char* path;
    const char* query;
  };
  // One row for each call above, in the same order. The second batches row has no query because a
  // null branch id leaves the parameter out. The status of the serials and the page and limit of
  // the ledger come from the repository, as the calls name none of them.
  const Sent expected[] = {{"/api/v1/products/p1", ""},
                           {"/api/v1/products/p1/batches", "locationId=L2"},
                           {"/api/v1/products/p1/batches", ""},
                           {"/api/v1/products/p1/serials", "status=IN_STOCK&invoiceId=i9"},
                           {"/api/v1/products/p1/serials", ""},
                           {"/api/v1/products/p1/ledger", "page=1&limit=100"},
                           {"/api/v1/products/i1/used-in-recipes", ""},
                           {"/api/v1/products/p1/stock-across-branches", ""},
                           {"/api/v1/products/r1/recipe-cost", ""}};
  const auto requests = productRequests();
  // Stops the test if the counts differ, since the loop uses one index for both lists.
  ASSERT_EQ(requests.size(), std::size(expected));
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].method, "GET");
    EXPECT_EQ(requests[i].path, expected[i].path);
    EXPECT_EQ(requests[i].query, expected[i].query) << expected[i].path;
  }

  // An id is one path segment, whatever it holds.
  env.backend.clearRequests();
  // With the slash left as it is, the id would spread over two segments; with the question mark
  // left, the path would end there.
  EXPECT_ANY_THROW(awaitTask(repo().getProductById(QStringLiteral("a/b?c"))));
  ASSERT_EQ(productRequests().size(), 1u);
  // An unescaped id would have left "c" here as the query.
  EXPECT_EQ(productRequests()[0].query, "");

  // The ledger also comes bare; any other shape holds none.
  env.backend.onJson("GET", "/api/v1/products/p1/ledger", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "l2"}}}}});
  EXPECT_EQ(awaitTask(repo().getProductLedger(QStringLiteral("p1")))[0].id, "l2");
  // A text in place of the list gives an empty ledger, not an error.
  env.backend.onJson("GET", "/api/v1/products/p1/ledger", 200, QJsonObject{{"data", "none"}});
  EXPECT_TRUE(awaitTask(repo().getProductLedger(QStringLiteral("p1"))).isEmpty());
}

TEST_F(ProductRepositoryTest, NextPluFilesPreviewAndValuation) {
  // One "data" value and the code it must give.
  struct Plu {
    QJsonValue data;
    const char* expected;
  };
  // A code given as a number becomes text without padding: 108 gives "108", not "0108". An object
  // without the field, or a list in its place, gives "0101".
  for (const Plu& c : {Plu{QJsonObject{{"nextPlu", "0107"}}, "0107"}, Plu{QJsonObject{{"nextPlu", 108}}, "108"},
                       Plu{QJsonObject{}, "0101"}, Plu{QJsonArray{}, "0101"}}) {
    env.backend.onJson("GET", "/api/v1/products/next-plu", 200, QJsonObject{{"data", c.data}});
    EXPECT_EQ(awaitTask(repo().getNextPluCode()), c.expected);
  }
  env.backend.onJson("GET", "/api/v1/products/next-plu", 500, QJsonObject{{"message", "down"}});
  // A failed request throws and does not fall back to "0101", so the caller cannot take an outage
  // for an empty catalogue.
  EXPECT_THROW(awaitTask(repo().getNextPluCode()), ApiException);

  // The length is given because the text holds a zero byte, where a plain C string would end. The
  // 14 counts the thirteen bytes written here and the literal's closing zero.
  const std::string sheet("PK\x03\x04 binary\x00\xff", 14);
  for (const char* path : {"/api/v1/products/export", "/api/v1/products/export-scale-plu"}) {
    env.backend.on("GET", path, [sheet](const RecordedRequest&) {
      ScriptedResponse r;
      r.body = sheet;
      r.contentType = "application/octet-stream";
      return r;
    });
  }
  // The two dates differ in kind on purpose, one in UTC and one in local time. Midnight UTC goes
  // out as 05:30, so the shop's clock runs five and a half hours ahead, while the local value
  // keeps its 23:59:59. The null stockStatus must leave no key.
  ProductExportFilters filters{.category = QStringLiteral("c1"),
                               .createdFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
                               .createdTo = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59), Qt::LocalTime),
                               .isActive = false,
                               .lowStock = true,
                               .search = QStringLiteral("tea"),
                               .stockStatus = QString(),
                               .trackingMethod = QStringLiteral("QUANTITY"),
                               .type = QStringLiteral("product")};
  // Compares the whole byte array, so a body cut at the zero byte or converted as text would fail.
  EXPECT_EQ(awaitTask(repo().exportProductsToExcel(filters)), QByteArray(sheet.data(), int(sheet.size())));
  const RecordedRequest exported = env.backend.requestsTo("GET", "/api/v1/products/export").at(0);
  // The order is the repository's own, not that of the fields above: "format" is put first and
  // "type" goes before "category".
  EXPECT_EQ(queryKeys(exported), QStringList({"format", "type", "category", "isActive", "lowStock", "search",
                                              "trackingMethod", "createdFrom", "createdTo"}));
  EXPECT_EQ(exported.param("format"), "xlsx");
  // False is a real filter value here and is sent, unlike an unset one.
  EXPECT_EQ(exported.param("isActive"), "false");
  // The shop's wall clock, no zone: a UTC instant is shifted to it, a local-kind
  // value already holds its fields.
  EXPECT_EQ(exported.param("createdFrom"), "2024-01-01T05:30:00.000");
  EXPECT_EQ(exported.param("createdTo"), "2024-01-31T23:59:59.000");
  // The same 14 bytes come through the second export, whose format is chosen by the caller.
  EXPECT_EQ(awaitTask(repo().downloadScalePluExport(QStringLiteral("csv"))).size(), 14);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products/export-scale-plu").at(0).query, "format=csv");

  env.backend.onJson("GET", "/api/v1/products/scale-plu/preview", 200,
                     QJsonObject{{"data", QJsonObject{{"items", QJsonArray{1}}, {"count", 1}}}});
  EXPECT_EQ(awaitTask(repo().getScalePluPreview()).value("count"), 1);
  env.backend.onJson("GET", "/api/v1/products/analytics/valuation", 200,
                     QJsonObject{{"data", QJsonObject{{"totalCostValue", 99.5}, {"totalProductsCount", 25}}}});
  const StockValuationModel valuation = awaitTask(repo().getStockValuationAnalytics());
  EXPECT_EQ(valuation.totalCostValue, 99.5);
  EXPECT_EQ(valuation.totalProductsCount, 25);
}

TEST_F(ProductRepositoryTest, CreateSendsItsBodyAndWritesTheReplyThrough) {
  // The reply carries a barcode that the draft lacks. Finding it in the store later proves that
  // the reply was stored, not the draft.
  env.backend.on("POST", "/api/v1/products", [](const RecordedRequest&) {
    QJsonObject created = product(QStringLiteral("new1"), QStringLiteral("Tea"));
    created.insert("barcode", "4790001");
    return ScriptedResponse::data(created);
  });
  ProductModel draft;
  draft.name = QStringLiteral("Tea");
  // A null unit is to leave its key out of the body, which is checked below.
  draft.measurementUnit = QString();
  draft.recipeIngredients = {RecipeIngredient{.ingredientId = QStringLiteral("i1"), .quantity = 2}};
  const ProductModel created = awaitTask(repo().createProduct(draft));
  EXPECT_EQ(created.id, "new1");

  const QJsonObject body = env.backend.requestsTo("POST", "/api/v1/products").at(0).json().toObject();
  // The draft sets little more than a name, yet the defaults are sent as well. The full list in
  // its order catches a key that is added, lost or moved.
  EXPECT_EQ(products_test::bodyKeys(env.backend.requestsTo("POST", "/api/v1/products").at(0)),
            QStringList({"name",
                         "description",
                         "price",
                         "type",
                         "sku",
                         "isActive",
                         "isWeighted",
                         "trackingMethod",
                         "hasServiceCharge",
                         "serviceChargePercentage",
                         "warrantyDuration",
                         "discount",
                         "discountType",
                         "cashDiscount",
                         "cashDiscountType",
                         "cardDiscount",
                         "cardDiscountType",
                         "ingredientUnit",
                         "expiryTracked",
                         "recipeIngredients",
                         "preparationTimeMinutes",
                         "kitchenCategory",
                         "modifierGroupIds"}));
  // Unset optional fields are left out altogether, not sent as null or as an empty text.
  EXPECT_FALSE(body.contains("reorderPoint"));
  EXPECT_FALSE(body.contains("barcode"));
  EXPECT_FALSE(body.contains("category"));
  EXPECT_FALSE(body.contains("pluCode"));
  EXPECT_FALSE(body.contains("measurementUnit"));
  // Fields the product model can hold but a create request must not carry, such as the id and the
  // stock figures.
  for (const char* never : {"_id", "stockLevel", "averageCost", "warrantyDurationMonths", "createdAt", "batches"}) {
    EXPECT_FALSE(body.contains(never)) << never;
  }
  // Qt reports a missing key as undefined, for which isNull is false. So this check also proves
  // that the key is there with an explicit null.
  EXPECT_TRUE(body.value("ingredientUnit").isNull());
  EXPECT_EQ(body.value("recipeIngredients").toArray().size(), 1);

  // The reply's item is cached under its id, and the local path answers from it.
  ASSERT_TRUE(env.products().containsKey("new1"));
  // Reads the record straight from the store, without the repository, so a wrong lookup cannot
  // hide a wrong write.
  EXPECT_EQ(PosProduct::fromJson(env.products().get("new1")->toObject()).barcode, "4790001");
  env.backend.clearRequests();
  // The new barcode is found at once, with no reload of the catalogue between the write and the
  // search.
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(1, QStringLiteral("4790001")))), QList<QString>({"new1"}));
  EXPECT_TRUE(productRequests().empty());
}

TEST_F(ProductRepositoryTest, UpdateAndDeleteKeepTheStoreInStep) {
  env.cache(
      {cached(QStringLiteral("p1"), QStringLiteral("Old")), cached(QStringLiteral("p2"), QStringLiteral("Other"))});
  env.backend.on("PUT", "/api/v1/products/:id", [](const RecordedRequest& r) {
    // The price of 250 is not among the changes sent, so it can reach the result and the store
    // only through the reply.
    QJsonObject updated = product(QString::fromStdString(r.pathParams.at("id")), QStringLiteral("New"));
    updated.insert("price", 250);
    return ScriptedResponse::data(updated);
  });
  // The ordered object keeps its keys as they were inserted, which lets the body be compared as
  // exact text below.
  OrderedJson changes = OrderedJson::object();
  changes.insert(QStringLiteral("name"), QStringLiteral("New"));
  changes.insert(QStringLiteral("isActive"), true);
  EXPECT_EQ(awaitTask(repo().updateProduct(QStringLiteral("p1"), changes)).price, 250);
  const RecordedRequest put = env.backend.requestsTo("PUT", "/api/v1/products/p1").at(0);
  // Only the two changed fields go out; the rest of the stored product is not sent along.
  EXPECT_EQ(put.body, R"({"name":"New","isActive":true})");
  EXPECT_EQ(PosProduct::fromJson(env.products().get("p1")->toObject()).sellingPrice, 250);

  // A refused delete leaves the store alone; a confirmed one removes the entry.
  env.backend.onJson("DELETE", "/api/v1/products/:id", 404, QJsonObject{{"message", "Not found"}});
  // The back end must confirm before the entry goes. Removing it first would lose a product that
  // still exists on the server.
  EXPECT_THROW(awaitTask(repo().deleteProduct(QStringLiteral("p2"))), ApiException);
  EXPECT_TRUE(env.products().containsKey("p2"));
  env.backend.onJson("DELETE", "/api/v1/products/:id", 200, QJsonObject{{"success", true}});
  awaitTask(repo().deleteProduct(QStringLiteral("p2")));
  EXPECT_FALSE(env.products().containsKey("p2"));
}

// Once the back end has made a change, a failed write to the store must not be reported as a
// failed change. A caller told of a failure might try again and create the product twice.
TEST_F(ProductRepositoryTest, AChangeTheServerMadeIsDoneEvenWhenTheStoreCannotBeWritten) {
  env.cache({cached(QStringLiteral("p1"), QStringLiteral("Old"))});
  env.backend.on("POST", "/api/v1/products", [](const RecordedRequest&) {
    return ScriptedResponse::data(product(QStringLiteral("new1"), QStringLiteral("Tea")));
  });
  env.backend.on("PUT", "/api/v1/products/:id", [](const RecordedRequest&) {
    return ScriptedResponse::data(product(QStringLiteral("p1"), QStringLiteral("New")));
  });
  env.backend.onJson("DELETE", "/api/v1/products/:id", 200, QJsonObject{{"success", true}});
  // Comes after the store is filled, because filling it needs working writes.
  env.breakProductWrites();

  ProductModel draft;
  draft.name = QStringLiteral("Tea");
  // The server's product is returned although it could not be stored.
  EXPECT_EQ(awaitTask(repo().createProduct(draft)).id, "new1");
  EXPECT_EQ(awaitTask(repo().updateProduct(QStringLiteral("p1"), OrderedJson::object())).name, "New");
  EXPECT_NO_THROW(awaitTask(repo().deleteProduct(QStringLiteral("p1"))));
  // Exactly one request each: a store failure must not make the repository send the change again.
  EXPECT_EQ(env.backend.count("POST", "/api/v1/products"), 1);
  EXPECT_EQ(env.backend.count("DELETE", "/api/v1/products/p1"), 1);
  // Memory follows the file: nothing was written.
  EXPECT_FALSE(env.products().containsKey("new1"));
}

TEST_F(ProductRepositoryTest, LocalPathMatchesScaleCodesExactlyAndPutsExactHitsFirst) {
  // The whole scale code stands in this name, so the product matches by text alone and must rank
  // behind the hits by PLU.
  PosProduct byName = cached(QStringLiteral("a1"), QStringLiteral("Item 210101005007 pack"));
  // "0101" and "101" have the same value and both match, while "10101" only contains those digits.
  // The last two items set a barcode against a name that starts with the same letters.
  env.cache({cached(QStringLiteral("a0"), QStringLiteral("Rice"), QStringLiteral("0101")), byName,
             cached(QStringLiteral("b1"), QStringLiteral("Dhal"), QStringLiteral("101")),
             cached(QStringLiteral("c1"), QStringLiteral("Sugar"), QStringLiteral("10101")),
             cached(QStringLiteral("d1"), QStringLiteral("Tea"), QString(), QStringLiteral("ABC")),
             cached(QStringLiteral("e1"), QStringLiteral("abc biscuits"))});
  env.backend.onJson("GET", "/api/v1/products", 200, QJsonObject{{"data", QJsonArray{}}});

  // Prefix 21, PLU group 0101, weight 00500, check digit 7: the PLUs of value
  // 101, not 10101; the exact hits ahead of the product whose name holds the code.
  ProductPaginationResult page =
      awaitTask(repo().getProductsPaginated({.limit = 10, .search = QStringLiteral("210101005007")}));
  // Both PLU hits come first, then the name match.
  EXPECT_EQ(idsOf(page.items), QList<QString>({"a0", "b1", "a1"}));
  // With a limit of 1 the ranking decides alone, and the name match cannot push out an exact hit.
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(1, QStringLiteral("210101005007")))), QList<QString>({"a0"}));
  // Ten digits starting with 2 are no scale code: only the name still holds them.
  EXPECT_EQ(idsOf(awaitTask(repo().getProductsPaginated({.search = QStringLiteral("2101010050")})).items),
            QList<QString>({"a1"}));

  // Blanks and case do not matter; the barcode hit comes before the name match.
  EXPECT_EQ(idsOf(awaitTask(repo().getProductsPaginated({.search = QStringLiteral("  ABC  ")})).items),
            QList<QString>({"d1", "e1"}));
  // The search is lower case and the stored barcode upper case; with a limit of 1 the barcode hit
  // is the one that stays.
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(1, QStringLiteral("abc")))), QList<QString>({"d1"}));
  // Every code had a local hit: the back end was never asked.
  EXPECT_TRUE(productRequests().empty());

  // The index follows the collection's changes.
  PosProduct moved = cached(QStringLiteral("c1"), QStringLiteral("Sugar"), QStringLiteral("0101"));
  // Moves c1 from PLU 10101 to 0101 by writing to the collection directly, not through the
  // repository. The index must drop the old key as well as add the new one.
  awaitTask(env.products().put(QStringLiteral("c1"), moved.toJson().toQJson()));
  awaitTask(env.products().remove(QStringLiteral("a0")));
  // The limit of 5 leaves room for every match: a0 is gone, c1 has joined b1, and the name match
  // is still last.
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(5, QStringLiteral("210101005007")))),
            QList<QString>({"b1", "c1", "a1"}));
}

TEST_F(ProductRepositoryTest, LocalFiltersAndPaging) {
  QList<PosProduct> items;
  // Ids run from k00 to k44. The padding to two digits makes their text order the same as their
  // number order, which the paging check relies on.
  for (int i = 0; i < 45; ++i) {
    PosProduct p = cached(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Soap %1").arg(i));
    items.append(p);
  }
  // Has no stock but is not tracked either, so it must appear in neither the low nor the
  // out-of-stock list.
  PosProduct untracked = cached(QStringLiteral("z1"), QStringLiteral("Service"));
  untracked.trackingMethod = QStringLiteral("NONE");
  untracked.currentStock = 0;
  untracked.productType = QStringLiteral("service");
  // At zero stock this counts both as out of stock and as low, even with nothing to compare the
  // stock with.
  PosProduct empty = cached(QStringLiteral("z2"), QStringLiteral("Empty"));
  empty.currentStock = 0;  // no reorder point
  // A stock of 3 is under the reorder point of 5, so it is low but not out. The card discount
  // alone must be enough for the discount filter.
  PosProduct low = cached(QStringLiteral("z3"), QStringLiteral("Low"));
  low.currentStock = 3;
  low.reorderPoint = 5;
  low.cardDiscount = 2;
  low.isWeighted = true;
  // Its name holds "soap" too, so it tests that inactive products stay out unless they are asked
  // for.
  PosProduct inactive = cached(QStringLiteral("z4"), QStringLiteral("Old soap"));
  inactive.isActive = false;
  items << untracked << empty << low << inactive;
  env.cache(items);

  // With 20 a page, pages 1 and 2 take k00 to k39 and page 3 the last five, k40 to k44. The 45
  // matches make three pages, and the inactive soap is not counted.
  ProductPaginationResult page = awaitTask(repo().getProductsPaginated({.page = 3, .search = QStringLiteral("soap")}));
  EXPECT_EQ(page.items.size(), 5);
  EXPECT_EQ(page.items.first().id, "k40");
  EXPECT_EQ(page.totalCount, 45);
  EXPECT_EQ(page.currentPage, 3);
  EXPECT_EQ(page.pageCount, 3);
  // A page past the end is empty but keeps the true counts, and the query does not move it back to
  // the last page.
  page = awaitTask(repo().getProductsPaginated({.page = 4, .search = QStringLiteral("soap")}));
  EXPECT_TRUE(page.items.isEmpty());
  EXPECT_EQ(page.totalCount, 45);
  EXPECT_EQ(page.pageCount, 3);

  // A local query and the ids it must give, in order.
  struct Case {
    ProductPageQuery query;
    QList<QString> ids;
  };
  // The type is matched without regard to case but as one whole text: "SERVICE" finds the service,
  // while "product,service" finds nothing.
  const Case cases[] = {
      {{.stockStatus = QStringLiteral("low_stock")}, {"z2", "z3"}},
      {{.stockStatus = QStringLiteral("out_of_stock")}, {"z2"}},
      {{.type = QStringLiteral("SERVICE")}, {"z1"}},
      {{.type = QStringLiteral("product,service")}, {}},
      {{.isWeighted = true}, {"z3"}},
      {{.hasDiscount = true}, {"z3"}},
      {{.search = QStringLiteral("soap"), .isActive = QStringLiteral("false")}, {"z4"}},
  };
  auto checker = std::make_shared<testenv::ScriptedChecker>();
  // The network service is one shared instance, so replacing its checker affects every user of it
  // in this process.
  NetworkService::instance().initialize(scaffoldMessengerKey, checker);
  checker->report(false);  // offline: a local miss stays a miss
  // These run offline because one case finds nothing, and an online miss would turn to the back
  // end.
  for (const Case& c : cases) EXPECT_EQ(idsOf(awaitTask(repo().getProductsPaginated(c.query)).items), c.ids);
  // The 45 active soaps and the inactive one give 46.
  EXPECT_EQ(
      awaitTask(repo().getProductsPaginated({.search = QStringLiteral("soap"), .isActive = QStringLiteral("all")}))
          .totalCount,
      46);
  const ProductPaginationResult none = awaitTask(repo().getProductsPaginated({.search = QStringLiteral("nothing")}));
  // No match still counts as one page, so the page count does not fall to zero.
  EXPECT_EQ(none.totalCount, 0);
  EXPECT_EQ(none.pageCount, 1);
  EXPECT_TRUE(productRequests().empty());
  // Goes back online, since the shared service outlives this test and the lookups of other tests
  // depend on its state.
  checker->report(true);
}

TEST_F(ProductRepositoryTest, ACodeLookupAnswersTheProductAsStored) {
  // Every field a listed product carries, texts beyond ASCII among them.
  PosProduct full = cached(QStringLiteral("full"), QStringLiteral("Ceylon Tea"), QString(), QStringLiteral("111"));
  // The characters beyond ASCII include a zero-width joiner, which would be lost if the text were
  // trimmed or converted on its way.
  full.description = QStringLiteral("Fine leaf tea, Nuwara Eliya \u0DC1\u0DCA\u200D\u0DBB\u0DD3");
  // A fraction, so that a stored value cut to a whole number would show.
  full.reorderPoint = 7.5;
  full.sku = QStringLiteral("Tea-400G");
  full.pluCode = QStringLiteral("0042");
  full.isWeighted = true;
  full.categoryId = QStringLiteral("c1");
  full.categoryName = QStringLiteral("Beverages");
  full.costPrice = 80.25;
  // The plain, cash and card discounts get three different values, so a mix-up between them cannot
  // pass unseen.
  full.discount = 4;
  full.discountType = QStringLiteral("percentage");
  full.cashDiscount = 6;
  full.cardDiscount = 2;
  full.cardDiscountType = QStringLiteral("percentage");
  full.measurementUnit = QStringLiteral("kg");
  full.warrantyDurationMonths = 6;
  full.warrantyDuration = QStringLiteral("6 months");
  full.hasServiceCharge = true;
  full.serviceChargePercentage = 10;
  full.expiryTracked = true;
  // No description, no reorder point: they stay empty, not another product's.
  PosProduct bare = cached(QStringLiteral("bare"), QStringLiteral("Salt"), QString(), QStringLiteral("222"));
  // Kitchen and recipe fields, which the code index does not keep.
  PosProduct kitchen = cached(QStringLiteral("kitchen"), QStringLiteral("Kottu"), QString(), QStringLiteral("333"));
  kitchen.kitchenCategory = QStringLiteral("Hot line");
  kitchen.preparationTimeMinutes = 12;
  kitchen.modifierGroupIds = {QStringLiteral("m1")};
  // Quantities and units are nested inside the recipe, so the comparison below also covers the
  // inner objects.
  kitchen.recipeIngredients = {QJsonObject{{"ingredientId", "flour"}, {"quantity", 0.2}, {"unit", "kg"}}};
  kitchen.ingredientUnit = QJsonObject{{"purchaseUnit", "kg"}, {"storageUnit", "g"}, {"conversionFactor", 1000}};
  // Sold at two prices: read whole by every path.
  PosProduct twoPrices = cached(QStringLiteral("two"), QStringLiteral("Rice"), QString(), QStringLiteral("444"));
  twoPrices.description = QStringLiteral("Two batches");
  // The two batches have the same stock but different prices, 100 and 120; only the price tells
  // the sale options apart.
  for (const auto& [id, price] : {std::pair{"b1", 100.0}, std::pair{"b2", 120.0}}) {
    twoPrices.batches.append(ProductBatchModel::fromStored(
        QJsonObject{{"_id", id}, {"batchNumber", id}, {"stockLevel", 3}, {"sellingPrice", price}}));
  }
  env.cache({full, bare, kitchen, twoPrices});

  // The key is the product expected and the code is what is typed. The product "full" is looked up
  // twice, by barcode and by SKU; the SKU is typed in lower case with blanks around it.
  for (const auto& [key, code] : {std::pair{"full", "111"}, std::pair{"full", " tea-400g "}, std::pair{"bare", "222"},
                                  std::pair{"kitchen", "333"}, std::pair{"two", "444"}}) {
    // The expected product is made from the raw stored record by the plain conversion. Any field
    // that the code lookup loses or fills wrongly then shows as a difference.
    const ProductModel stored =
        ProductModel::fromPosProduct(PosProduct::fromJson(env.products().get(QLatin1String(key))->toObject()));
    const QList<ProductModel> found = awaitTask(repo().getProducts(1, QLatin1String(code)));
    // Stops the test if nothing was found, because first() must not be called on an empty list.
    ASSERT_EQ(idsOf(found), QList<QString>({QLatin1String(key)})) << code;
    // Compares the whole product as JSON, so no field has to be named here.
    EXPECT_EQ(found.first().toJson().toQJson(), stored.toJson().toQJson()) << code;
  }
  EXPECT_TRUE(productRequests().empty());

  // A changed record answers changed.
  full.description = QStringLiteral("Repacked");
  // Clears a value that was 7.5 before; a lookup that kept the old entry would still answer with
  // it.
  full.reorderPoint.reset();
  // Writes the changed product under the same id, so the lookup by "111" must follow the new
  // record.
  env.cache({full});
  const ProductModel changed = awaitTask(repo().getProducts(1, QStringLiteral("111"))).first();
  EXPECT_EQ(changed.description, "Repacked");
  // An absent reorder point reads as 0 in the model.
  EXPECT_EQ(changed.reorderPoint, 0.0);
}

TEST_F(ProductRepositoryTest, WhichPathAnswers) {
  // The back end gives the same product whatever is searched, so the id "srv1" in a result marks
  // an answer from the server and "p1" one from the store.
  env.backend.onJson("GET", "/api/v1/products", 200,
                     QJsonObject{{"data", QJsonArray{product(QStringLiteral("srv1"))}}});
  // An empty store: the back end answers.
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(1, QStringLiteral("4790001")))), QList<QString>({"srv1"}));
  EXPECT_EQ(env.backend.count("GET", "/api/v1/products"), 1);

  env.cache({cached(QStringLiteral("p1"), QStringLiteral("Tea"), QString(), QStringLiteral("4790001"))});
  // Forgets the request made with the empty store, so the counts from here on belong to the filled
  // one.
  env.backend.clearRequests();
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(1, QStringLiteral("4790001")))), QList<QString>({"p1"}));
  // A local hit is final: the back end is not asked even though it is online.
  EXPECT_TRUE(productRequests().empty());
  // A local miss while online asks the back end, which knows the product.
  EXPECT_EQ(idsOf(awaitTask(repo().getProducts(1, QStringLiteral("4790002")))), QList<QString>({"srv1"}));
  // The first request since the clearing carries the unknown code, which shows again that the
  // local hit sent nothing.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").at(0).param("search"), "4790002");
  // forceRemote always asks.
  (void)awaitTask(repo().getProducts(1, QStringLiteral("4790001"), QString(), true));
  // One request for the missing code and one for the forced call. The forced call searches a
  // barcode the store does hold, so only the flag can have sent it.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/products"), 2);
}

}  // namespace
