/*
 * Runs the product list notifier and the lookup providers against a scripted back end and checks
 * both the resulting state and the requests sent. A test scripts a reply for a route, drives one
 * call to its end with awaitTask, then reads the state; scripting the same route again replaces
 * the reply, which is how one notifier is led through success, failure and recovery. Where timing
 * matters, a gate holds a reply back until the test opens it. The lookup tests work on the
 * container itself, since they are about how long a value is kept and what makes it load again.
 */
#include "features/products/presentation/providers/product_lookup_providers.h"
#include "features/products/presentation/providers/product_provider.h"
#include "features/products/products_test_support.h"

#include "core/providers/sign_out_notice.h"
#include "session/providers/active_branch_id.h"
#include "support/reply_gate.h"
#include "support/widget_fixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Sets the search alone, so the other filters keep their defaults and a test can see what those
// defaults send.
ProductFilters searchFor(QString text) {
  ProductFilters filters;
  filters.search = std::move(text);
  return filters;
}

using products_test::awaitTask;
using products_test::bodyKeys;
using products_test::CatalogueEnv;
using products_test::product;
using products_test::products;

// Builds an object reply whose counts stand beside "docs". Without counts the reply names no total
// and no page number.
QJsonObject page(int items, QJsonObject counts = {}) {
  counts.insert("docs", products(items));
  return QJsonObject{{"data", counts}};
}

// GoogleTest builds a new fixture for each test, so no state, script or recorded request carries
// over.
class ProductNotifierTest : public ::testing::Test {
 protected:
  CatalogueEnv env;
  ProductNotifier& notifier() { return env.container->read(productProvider); }
  const ProductState& state() { return notifier().state(); }
};

// The cases fit one rule: more may come only after a full page of 20, and then if either count
// says so. Pages 3 with total 20 is enough, and so is total 45 with pages 1. In the last case 19
// items end the list although the reply claims 9 pages and 200 products.
TEST_F(ProductNotifierTest, FirstPageDecidesWhetherMoreMayCome) {
  struct Case {
    QJsonObject reply;
    bool hasMore;
  };
  const Case cases[] = {
      {page(20, {{"page", 1}, {"pages", 1}, {"total", 20}}), false},
      {page(20, {{"page", 1}, {"pages", 3}, {"total", 20}}), true},
      {page(20, {{"page", 1}, {"pages", 1}, {"total", 45}}), true},
      {QJsonObject{{"data", products(20)}}, false},  // a bare list: page 1 of 1, total 20
      {page(19, {{"page", 1}, {"pages", 9}, {"total", 200}}), false},
  };
  // One notifier runs through all the cases, so each fetch must overwrite the hasMore left by the
  // one before.
  for (const Case& c : cases) {
    env.backend.onJson("GET", "/api/v1/products", 200, c.reply);
    awaitTask(notifier().fetchProducts());
    EXPECT_EQ(state().status, ProductStatus::loaded);
    EXPECT_EQ(state().hasMore, c.hasMore) << QJsonDocument(c.reply).toJson().constData();
  }
  // Always 20 a page, always from the server, even with a filled store.
  env.cache({products_test::cached(QStringLiteral("local"), QStringLiteral("Cached"))});
  // Drops the requests of the loop, so that at(0) below is the fetch made with a filled store.
  env.backend.clearRequests();
  awaitTask(notifier().fetchProducts(searchFor(QStringLiteral("x"))));
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").at(0).param("limit"), "20");
}

TEST_F(ProductNotifierTest, FurtherPages) {
  // The total of 0 counts as unknown here: pages 3 alone makes hasMore true.
  env.backend.onJson("GET", "/api/v1/products", 200, page(20, {{"total", 0}, {"pages", 3}}));
  awaitTask(notifier().fetchProducts());
  ASSERT_TRUE(state().hasMore);

  // No total anywhere: more may come. Fewer than 20: no more.
  awaitTask(notifier().fetchNextProducts());
  // The script sends the same twenty items twice, so 40 shows that a page is appended without
  // dropping repeats.
  EXPECT_EQ(state().products.size(), 40);
  // The reply names no page, so the 2 follows from the page asked for.
  EXPECT_EQ(state().page, 2);
  EXPECT_TRUE(state().hasMore);
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").back().param("page"), "2");

  // A failed page keeps `page`, and the next call asks for the same page again.
  env.backend.onJson("GET", "/api/v1/products", 500, QJsonObject{{"message", "Server busy"}});
  awaitTask(notifier().fetchNextProducts());
  EXPECT_EQ(state().page, 2);
  // Unlike a refused toggle, a failed further page leaves the status at loaded; only errorMessage
  // tells of it.
  EXPECT_EQ(state().status, ProductStatus::loaded);
  EXPECT_EQ(state().errorMessage, " Server busy");  // "ApiException:" removed, nothing trimmed
  EXPECT_FALSE(state().isLoadingMore);
  env.backend.onJson("GET", "/api/v1/products", 200, page(20, {{"total", 60}}));
  awaitTask(notifier().fetchNextProducts());
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").back().param("page"), "3");
  // The 40 products held through the failure plus the 20 of the repeated page.
  EXPECT_EQ(state().products.size(), 60);
  EXPECT_FALSE(state().hasMore);  // the list reached the total
  EXPECT_FALSE(state().errorMessage);

  env.backend.clearRequests();
  awaitTask(notifier().fetchNextProducts());  // no more: nothing is asked
  EXPECT_EQ(env.backend.count("GET", "/api/v1/products"), 0);

  // A new first page starts the list over and, with pages 5, makes hasMore true again, which the
  // next call needs in order to ask at all.
  env.backend.onJson("GET", "/api/v1/products", 200, page(20, {{"pages", 5}}));
  awaitTask(notifier().fetchProducts());
  // Only 27 of 100 products are held after this page, yet its 7 items are fewer than 20, and that
  // ends the list.
  env.backend.onJson("GET", "/api/v1/products", 200, page(7, {{"total", 100}}));
  awaitTask(notifier().fetchNextProducts());
  EXPECT_FALSE(state().hasMore);
}

TEST_F(ProductNotifierTest, FetchTakesOnlyTheFiltersItIsGivenAndALaterFetchWins) {
  auto slowAnswer = ReplyGate::make();
  // The search text comes back as the product id, so the list itself shows which request filled
  // it. Only the search "slow" waits at the gate.
  env.backend.on("GET", "/api/v1/products", [slowAnswer](const RecordedRequest& r) {
    ScriptedResponse reply = ScriptedResponse::data(QJsonArray{product(r.param("search"))});
    if (r.param("search") == "slow") reply.gate = slowAnswer;
    return reply;
  });
  // Sets six filters away from their defaults, so that any one left over in the next fetch would
  // show.
  ProductFilters all;
  all.categoryId = QStringLiteral("c1");
  all.stockStatus = QStringLiteral("low_stock");
  all.isWeighted = true;
  all.hasDiscount = true;
  all.locationId = QStringLiteral("L1");
  all.activeStatus = QStringLiteral("all");
  awaitTask(notifier().fetchProducts(all));
  awaitTask(notifier().fetchProducts(searchFor(QStringLiteral("tea"))));
  EXPECT_EQ(state().search, "tea");
  EXPECT_EQ(state().categoryId, "");
  EXPECT_EQ(state().stockStatus, "");
  EXPECT_FALSE(state().isWeighted);
  EXPECT_FALSE(state().hasDiscount);
  EXPECT_FALSE(state().locationId);
  // The default is the text "true", not an empty value, which is why "isActive" is still sent when
  // no filter is set.
  EXPECT_EQ(state().activeStatus, "true");
  EXPECT_EQ(products_test::queryKeys(env.backend.requestsTo("GET", "/api/v1/products").back()),
            QStringList({"page", "limit", "search", "isActive"}));

  // A slow earlier fetch is overtaken by a later one: its reply is dropped.
  auto slow = notifier().fetchProducts(searchFor(QStringLiteral("slow")));
  // The order matters: "slow" is already started but held at the gate, and "fast" finishes before
  // the gate opens.
  awaitTask(notifier().fetchProducts(searchFor(QStringLiteral("fast"))));
  slowAnswer->open();
  // The overtaken task must end before the checks; otherwise its late reply could still be on its
  // way and the test would prove nothing.
  awaitTask(std::move(slow));
  ASSERT_EQ(state().products.size(), 1);
  EXPECT_EQ(state().products[0].id, "fast");
  EXPECT_EQ(state().search, "fast");
}

TEST_F(ProductNotifierTest, WritesAndTheirBodies) {
  // Sends the request body back with an id added, so the created product shows what the notifier
  // sent.
  env.backend.on("POST", "/api/v1/products", [](const RecordedRequest& r) {
    QJsonObject created = r.json().toObject();
    created.insert("_id", "new1");
    return ScriptedResponse::data(created);
  });
  env.backend.on("PUT", "/api/v1/products/:id", [](const RecordedRequest& r) {
    return ScriptedResponse::data(product(QString::fromStdString(r.pathParams.at("id")), QStringLiteral("Server")));
  });
  const auto created = awaitTask(notifier().addProduct({.name = QStringLiteral("Tea"),
                                                        .discount = 2,
                                                        .cashDiscount = 5,
                                                        .cashDiscountType = QStringLiteral("percentage")}));
  ASSERT_TRUE(created);
  // The cash discount of 5 takes the place of the plain discount of 2, and its type goes along
  // with it.
  EXPECT_EQ(created->discount, 5);
  EXPECT_EQ(created->discountType, "percentage");
  EXPECT_EQ(state().status, ProductStatus::success);
  // Nothing was fetched before, so the new product alone raises the total from 0 to 1.
  EXPECT_EQ(state().total, 1);
  EXPECT_EQ(state().products.back().id, "new1");

  ProductEdit edit;
  edit.name = QStringLiteral("Tea 2");
  edit.type = QStringLiteral("product");
  edit.sku = QStringLiteral("T2");
  edit.discount = 1;
  edit.cashDiscount = 7;
  EXPECT_TRUE(awaitTask(notifier().editProduct(QStringLiteral("new1"), false, edit)));
  const RecordedRequest put = env.backend.requestsTo("PUT", "/api/v1/products/new1").at(0);
  // Fields left unset in the edit leave no key in the body, so the server is not told to change
  // them.
  EXPECT_EQ(bodyKeys(put), QStringList({"name", "type", "isActive", "sku", "discount", "cashDiscount"}));
  // As on creation, the cash discount wins: 7 is sent, not 1.
  EXPECT_EQ(put.json().toObject().value("discount"), 7);
  // The listed product is replaced by the server's reply; "Tea 2" was only what was asked for.
  EXPECT_EQ(state().products.back().name, "Server");

  // A refused toggle puts the list back and keeps the error.
  env.backend.onJson("PUT", "/api/v1/products/:id", 400, QJsonObject{{"message", "Locked"}});
  EXPECT_FALSE(awaitTask(notifier().toggleProductActive(QStringLiteral("new1"), true)));
  EXPECT_EQ(state().products.back().name, "Server");
  EXPECT_TRUE(state().products.back().isActive);  // the server's version, as before the toggle
  EXPECT_EQ(state().status, ProductStatus::error);
  EXPECT_EQ(state().errorMessage, " Locked");
  EXPECT_EQ(bodyKeys(env.backend.requestsTo("PUT", "/api/v1/products/new1").back()), QStringList({"isActive"}));

  notifier().resetStatus();
  EXPECT_EQ(state().status, ProductStatus::loaded);
  EXPECT_FALSE(state().errorMessage);

  env.backend.onJson("DELETE", "/api/v1/products/:id", 200, QJsonObject{{"success", true}});
  // The back end confirms the delete, so the total falls from 1 to 0 although no listed product
  // has this id. The second call shows that it stops at zero.
  awaitTask(notifier().removeProduct(QStringLiteral("absent")));
  EXPECT_EQ(state().total, 0);
  awaitTask(notifier().removeProduct(QStringLiteral("absent")));
  EXPECT_EQ(state().total, 0);
}

TEST_F(ProductNotifierTest, NextPluFailureGivesNoCode) {
  env.backend.onJson("GET", "/api/v1/products/next-plu", 200, QJsonObject{{"data", QJsonObject{}}});
  // A successful reply without a code gives the first code, "0101". A failure below gives none, so
  // the two can be told apart.
  EXPECT_EQ(awaitTask(notifier().getNextPluCode()).code, "0101");
  env.backend.onJson("GET", "/api/v1/products/next-plu", 500, QJsonObject{{"message", "Down"}});
  const NextPluCode failed = awaitTask(notifier().getNextPluCode());
  EXPECT_FALSE(failed.code);
  EXPECT_EQ(failed.errorMessage, " Down");
  // Asking for a code leaves the status of the list alone, even when it fails.
  EXPECT_EQ(state().status, ProductStatus::initial);
}

TEST_F(ProductNotifierTest, SignOutEmptiesTheListAndDropsWhatIsInFlight) {
  auto inFlight = ReplyGate::make();
  env.backend.on("GET", "/api/v1/products", [inFlight](const RecordedRequest&) {
    ScriptedResponse r = ScriptedResponse::data(products(3));
    r.gate = inFlight;
    return r;
  });
  auto running = notifier().fetchProducts();
  // Sign-out comes while the reply is still held, so the three products arrive for a session that
  // has ended.
  env.container->read(signOutNoticeProvider).signedOut();
  inFlight->open();
  // The task still runs to its end; only its result is discarded.
  awaitTask(std::move(running));
  EXPECT_TRUE(state().products.isEmpty());
  EXPECT_EQ(state().status, ProductStatus::initial);
}

TEST(ProductLookupsTest, BranchQueryKeptValuesAndTheDroppedValuation) {
  CatalogueEnv env({activeBranchIdProvider.overrideWith(
      [](Ref&) { return std::make_shared<ActiveLocationIdSource>([] { return std::optional<QString>("L7"); }); })});
  env.backend.onJson("GET", "/api/v1/products/p1/batches", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "b1"}}}}});
  env.backend.onJson("GET", "/api/v1/products/analytics/valuation", 200,
                     QJsonObject{{"data", QJsonObject{{"totalCostValue", 5}}}});
  ProviderContainer& c = *env.container;
  {
    // The subscription lasts until the end of this block, and the checks after it see the entry
    // unwatched.
    Subscription watching = c.listen(productBatchesProvider(QStringLiteral("p1")), [] {});
    ASSERT_TRUE(
        testui::waitUntil([&] { return c.read(productBatchesProvider(QStringLiteral("p1"))).state().hasValue(); }));
  }
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products/p1/batches").at(0).query, "locationId=L7");
  // Unwatched, the keyed entry keeps its value and asks nothing again.
  EXPECT_TRUE(c.read(productBatchesProvider(QStringLiteral("p1"))).state().hasValue());
  EXPECT_EQ(env.backend.count("GET", "/api/v1/products/p1/batches"), 1);

  for (int round = 1; round <= 2; ++round) {
    // Each round ends its own subscription, so the second round starts with no watcher left.
    Subscription watching = c.listen(stockValuationProvider, [] {});
    ASSERT_TRUE(testui::waitUntil([&] { return c.read(stockValuationProvider).state().hasValue(); }));
  }
  // Dropped when unwatched, so each new watcher asks afresh.
  EXPECT_EQ(env.backend.count("GET", "/api/v1/products/analytics/valuation"), 2);

  // Sign-out forgets the keyed values.
  c.read(signOutNoticeProvider).signedOut();
  // Asks exists and not read, because reading builds an entry that is not there.
  EXPECT_FALSE(c.exists(productBatchesProvider(QStringLiteral("p1"))));
}

TEST(ProductLookupsTest, BatchesFollowASwitchOfTheActiveBranch) {
  auto branch = std::make_shared<QString>(QStringLiteral("L1"));
  // Only looks at the source; the shared pointer handed to the container owns it. It is declared
  // before the environment because the override writes to it by reference.
  ActiveLocationIdSource* source = nullptr;
  CatalogueEnv env({activeBranchIdProvider.overrideWith([branch, &source](Ref&) {
    // The branch is looked up at each call, so the source sees a new value of the shared string.
    auto s = std::make_shared<ActiveLocationIdSource>([branch] { return std::optional<QString>(*branch); });
    source = s.get();
    return s;
  })});
  env.backend.onJson("GET", "/api/v1/products/p1/batches", 200,
                     QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "b1"}}}}});
  ProviderContainer& c = *env.container;
  Subscription watching = c.listen(productBatchesProvider(QStringLiteral("p1")), [] {});
  ASSERT_TRUE(
      testui::waitUntil([&] { return c.read(productBatchesProvider(QStringLiteral("p1"))).state().hasValue(); }));
  ASSERT_NE(source, nullptr);

  *branch = QStringLiteral("L2");
  // Changing the string tells nobody. This call is what makes the watched batches load again.
  source->activeLocationChanged();
  ASSERT_TRUE(testui::waitUntil([&] { return env.backend.count("GET", "/api/v1/products/p1/batches") == 2; }));
  const auto requests = env.backend.requestsTo("GET", "/api/v1/products/p1/batches");
  EXPECT_EQ(requests.at(0).query, "locationId=L1");
  EXPECT_EQ(requests.at(1).query, "locationId=L2");
  EXPECT_TRUE(
      testui::waitUntil([&] { return c.read(productBatchesProvider(QStringLiteral("p1"))).state().hasValue(); }));
}

}  // namespace
