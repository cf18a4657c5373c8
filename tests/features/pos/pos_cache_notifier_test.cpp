/*
 * Warms up the point of sale's local store from a scripted back end and checks the stored boxes,
 * the reported states and the scanner's index. A CacheEnv joins back end, store and providers;
 * storeCatalogue plants an earlier catalogue with its meta, and awaitTask runs the warm-up to its
 * end. Whether a download took place is read from the request count, its course from the states a
 * subscription collects. Replies registered later replace those of the constructor, so a test must
 * set its own before it starts the warm-up. The last tests patch single products without any
 * download.
 */
#include "features/pos/presentation/providers/pos_cache_notifier.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/products/data/models/product_model.h"

#include "core/providers/plugin_registry_provider.h"
#include "core/storage/local_store.h"
#include "session/providers/active_branch_id.h"
#include "support/fake_plugins.h"
#include "support/reply_gate.h"
#include "support/task_result.h"
#include "support/test_auth.h"
#include "support/test_scope.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <mutex>

namespace {

using tasktest::awaitTask;

// Covers the half-open range from `from` to `from + count`: productPage(2000, 500) gives p2000 to
// p2499, and a count of 0 gives an empty page.
QJsonArray productPage(int from, int count) {
  QJsonArray list;
  for (int i = from; i < from + count; ++i) {
    list.append(QJsonObject{{"_id", QStringLiteral("p%1").arg(i)},
                            {"name", "Item"},
                            {"price", 100},
                            {"sku", QStringLiteral("SKU-%1").arg(i)}});
  }
  return list;
}

// A complete set of back end, store and providers for one run. The subscription is declared last
// and so is destroyed first, before the states its callback appends to and the container it
// listens on.
struct CacheEnv {
  TestBackend backend;
  std::shared_ptr<FakeNetworkStatus> network = std::make_shared<FakeNetworkStatus>();
  std::shared_ptr<PosHiveService> hive;
  std::unique_ptr<ProviderContainer> container;
  std::mutex mutex;
  std::vector<PosCacheState> states;
  Subscription watch;

  // `catalogue` products served in pages of 1000 (a download's size is beside
  // the point where only whether one happens is looked at).
  explicit CacheEnv(QString activeLocation = QStringLiteral("L1"), int catalogue = 2500) {
    // The test back end knows its address at run time, so it is set before any provider is read.
    ApiConfig::setBaseUrl(backend.baseUrl());
    auto storage = testscope::secureStore(QStringLiteral("cache-secure"));
    hive = testscope::posStore(QStringLiteral("cache-pos"));
    auto plugins = std::make_shared<PluginRegistry>();
    // The same object stays reachable as the member `network`, so a test can change the connection
    // after the container is built.
    plugins->add(NetworkStatusApi::kRegistrarName, network);
    UserModel user;
    user.id = QStringLiteral("u1");
    user.role = QStringLiteral("business_owner");
    user.branchId = QStringLiteral("B1");
    // Differs from the branch id B1 in case alone; the two must not be mixed up when reading the
    // expectations.
    user.businessId = QStringLiteral("b1");
    const AuthState auth{.user = user, .status = AuthStatus::authenticated};
    // An empty string stands for an active branch that is not known: the source then answers with
    // no value instead of an empty id.
    auto active = std::make_shared<ActiveLocationIdSource>(
        [activeLocation] { return activeLocation.isEmpty() ? std::nullopt : std::optional<QString>(activeLocation); });
    container = std::make_unique<ProviderContainer>(std::vector<Override>{
        secureStorageProvider.overrideWithValue(storage), posHiveProvider.overrideWithValue(hive),
        pluginRegistryProvider.overrideWithValue(plugins), activeBranchIdProvider.overrideWithValue(active),
        authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<TestAuth>(ref, auth); })});
    // Each notification appends the state current at that moment, so the list holds the progress
    // in order. The callback captures this, which ties it to the environment's address.
    watch = container->listen(posCacheNotifierProvider, [this] { states.push_back(cache().state()); });
    serve(catalogue);
  }

  PosCacheNotifier& cache() { return container->read(posCacheNotifierProvider); }

  // A catalogue of `total` products in pages of 1000, with the other answers.
  void serve(int total, bool withTotal = true) {
    backend.onJson("GET", "/api/v1/categories", 200,
                   QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "c1"}, {"name", "Tea"}, {"code", "TEA"}}}}});
    // k1 has a blank name and a phone with spaces around it, k2 has neither name nor phone: the
    // inputs for the fallback names checked below.
    backend.onJson(
        "GET", "/api/v1/customers", 200,
        QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "k1"}, {"customerName", " "}, {"phone", " 0771 "}},
                                        QJsonObject{{"_id", "k2"}, {"customerName", ""}, {"phone", ""}}}}});
    backend.on("GET", "/api/v1/products", [total, withTotal](const RecordedRequest& r) {
      const int page = r.param("page").toInt();
      // With 2500 products, page 3 starts at 2000 and holds min(1000, 500) = 500. A page past the
      // end, such as 4, would give a negative count, which the outer max turns into 0.
      const int from = (page - 1) * 1000;
      QJsonObject data{{
          "docs",
          productPage(from, std::max(0, std::min(1000, total - from))),
      }};
      if (withTotal) data.insert("total", total);
      // Rounds up: 2500 products give 3499 / 1000 = 3 pages, and 3 products give 1.
      data.insert("pages", (total + 999) / 1000);
      return ScriptedResponse::data(data);
    });
    backend.onJson("GET", "/api/v1/pos-sales", 200,
                   QJsonObject{{"data", QJsonArray{QJsonObject{{"_id", "s1"}, {"saleNumber", "POS-0042"}}}}});
    backend.onJson("GET", "/api/v1/business/:id", 200,
                   QJsonObject{{"data", QJsonObject{{"_id", "b1"}, {"pinnedPosProducts", QJsonArray{"p1", "p2"}}}}});
  }

  // Plants a catalogue under the keys old0, old1 and so on, none of which occur in the downloaded
  // ones, so the keys tell which catalogue is stored. With 0 products the meta stands alone.
  void storeCatalogue(const QJsonObject& meta, int products = 2) {
    hive->productsBox().putAllNow({});
    LocalStoreEntries entries;
    for (int i = 0; i < products; ++i)
      entries.emplace_back(QStringLiteral("old%1").arg(i), QJsonObject{{"name", "Old"}});
    if (!entries.empty()) hive->productsBox().putAllNow(entries);
    hive->syncMetaBox().putNow(QStringLiteral("products"), meta);
  }
  // Counts the category requests, because a download asks for the categories once, while the
  // number of product requests depends on the number of pages.
  int downloads() const { return backend.count("GET", "/api/v1/categories"); }
};

// Writes the wall time without a zone, to the millisecond.
QString localTime(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

// The meta of a complete catalogue synced the given number of seconds ago by the same user and
// active branch as in CacheEnv. An empty QString leaves the branch or the location blank.
QJsonObject meta(qint64 ageSeconds, QString branch = QStringLiteral("B1"), QString location = QStringLiteral("L1")) {
  return QJsonObject{
      {"entity", "products"}, {"lastSyncedAt", localTime(QDateTime::currentDateTime().addSecs(-ageSeconds))},
      {"recordCount", 2},     {"fullCatalogSynced", true},
      {"branchId", branch},   {"activeLocationId", location}};
}

TEST(PosCacheNotifierTest, OfflineKeepsTheStoreEvenWhenForced) {
  CacheEnv env;
  env.network->kinds = {ConnectionKind::None};
  // Forcing does not get past the missing connection: both runs end as a success at full progress,
  // and the back end sees no request at all.
  for (const bool force : {false, true}) {
    awaitTask(env.cache().warmCache(force));
    EXPECT_EQ(env.cache().state().message, "Offline Mode Active");
    EXPECT_TRUE(env.cache().state().isSuccess);
    EXPECT_EQ(env.cache().state().progress, 1);
  }
  EXPECT_TRUE(env.backend.requests().empty());
}

TEST(PosCacheNotifierTest, WhenTheStoredCatalogueIsKept) {
  // The active location comes last because it has a default, so rows that use L1 can leave it out.
  struct Case {
    const char* what;
    QJsonObject meta;
    int products;
    bool downloads;
    QString activeLocation = QStringLiteral("L1");
  };
  // Built on an age of 0, so the one field changed here is the sole reason for a download; the
  // same goes for the next two.
  QJsonObject noTime = meta(0);
  noTime.remove("lastSyncedAt");
  QJsonObject badTime = meta(0);
  badTime.insert("lastSyncedAt", "yesterday");
  QJsonObject incomplete = meta(0);
  incomplete.insert("fullCatalogSynced", false);
  // The limit lies at 24 hours: 86340 seconds are kept and 86400 are not, which leaves a minute
  // for the test's own running time. A blank stored branch is accepted, whereas a blank stored
  // location is not once the active branch is known.
  const Case cases[] = {
      {"23 h 59 min old", meta(23 * 3600 + 59 * 60), 2, false},
      {"24 h old", meta(24 * 3600), 2, true},
      {"stored without a branch", meta(60, QString()), 2, false},
      {"another user's branch", meta(60, QStringLiteral("B2")), 2, true},
      {"another active branch", meta(60, QStringLiteral("B1"), QStringLiteral("L2")), 2, true},
      // After an offline start the active branch is not known yet: no other branch.
      {"active branch unknown", meta(60), 2, false, QString()},
      {"active branch unknown, stale", meta(24 * 3600), 2, true, QString()},
      {"stored without a location, active branch known", meta(60, QStringLiteral("B1"), QString()), 2, true},
      {"no products", meta(60), 0, true},
      {"no time", noTime, 2, true},
      {"unreadable time", badTime, 2, true},
      {"incomplete", incomplete, 2, true},
  };
  for (const Case& c : cases) {
    // A new environment for each row starts the request count at zero, and three products suffice
    // where the decision alone is looked at.
    CacheEnv env(c.activeLocation, 3);
    env.storeCatalogue(c.meta, c.products);
    awaitTask(env.cache().warmCache());
    EXPECT_EQ(env.downloads(), c.downloads ? 1 : 0) << c.what;
    EXPECT_EQ(env.cache().state().message, c.downloads ? "Synchronization Complete" : "Loaded from Local DB") << c.what;
  }
}

TEST(PosCacheNotifierTest, AFullDownloadFillsTheStoreWithProgress) {
  CacheEnv env;
  awaitTask(env.cache().warmCache(true));
  const PosHiveService& hive = *env.hive;
  EXPECT_EQ(hive.productsBox().length(), 2500);
  // The server's _id becomes serverId and its code the icon name. The colour the reply lacks is
  // stored as null, and the sort order as 0.
  EXPECT_EQ(
      hive.categoriesBox().get("c1")->toObject(),
      (QJsonObject{
          {"serverId", "c1"}, {"name", "Tea"}, {"colorHex", QJsonValue()}, {"iconName", "TEA"}, {"sortOrder", 0}}));
  // The blank name gives way to the trimmed phone. With no phone either, a fixed text is stored as
  // the name and the phone becomes null rather than an empty string.
  EXPECT_EQ(hive.customersBox().get("k1")->toObject().value("name"), "0771");
  EXPECT_EQ(hive.customersBox().get("k2")->toObject().value("name"), "Unnamed Customer");
  EXPECT_TRUE(hive.customersBox().get("k2")->toObject().value("phone").isNull());
  const QJsonObject stored = hive.syncMetaBox().get("products")->toObject();
  // These are the meta fields beside the time that a later warm-up compares with the user and the
  // active branch.
  EXPECT_EQ(stored.value("recordCount"), 2500);
  EXPECT_EQ(stored.value("branchId"), "B1");
  EXPECT_EQ(stored.value("activeLocationId"), "L1");
  EXPECT_EQ(hive.pinnedIdsBox().get("pinnedIds")->toArray(), (QJsonArray{"p1", "p2"}));
  EXPECT_EQ(hive.syncMetaBox().get("last_pos_sale_number"), QJsonValue("POS-0042"));
  // The request keeps the user's branch.
  EXPECT_EQ(env.backend.requestsTo("GET", "/api/v1/products").front().param("locationId"), "B1");

  QStringList messages;
  for (const PosCacheState& s : env.states) messages << s.message;
  // Gives the progress of the first state with that message, or -1 if none had it, so a missing
  // message fails the comparison instead of reading outside the list.
  const auto at = [&](const QString& m) {
    const auto i = messages.indexOf(m);
    return i < 0 ? -1.0 : env.states[static_cast<std::size_t>(i)].progress;
  };
  // The pages share the stretch from 0.55 to 0.90 in proportion to what is loaded: 1000 of 2500 is
  // 0.4, which gives 0.69. Caching follows at 0.92, so the progress does not run backwards.
  EXPECT_DOUBLE_EQ(at("Loading products (1000 / 2500)..."), 0.55 + 0.35 * 0.4);
  EXPECT_DOUBLE_EQ(at("Caching 2500 products & recipes..."), 0.92);
  EXPECT_EQ(messages.first(), "Fetching categories...");
  EXPECT_EQ(messages.last(), "Synchronization Complete");
  EXPECT_FALSE(env.cache().state().error);

  // Without a total there is no fraction to work out, so the message names the loaded count alone
  // and the progress stands at 0.7.
  const PosCacheState withoutTotal = PosCacheNotifier::afterPage(PosCacheState{}, 1000, std::nullopt);
  EXPECT_EQ(withoutTotal.message, "Loading products (1000 items)...");
  EXPECT_EQ(withoutTotal.progress, 0.7);
}

// A page that fails midway (the server refuses it, or one of its products is
// no object) leaves the stored catalogue, its meta and the scanner's index as
// they were; the next run stores the new catalogue whole.
TEST(PosCacheNotifierTest, AFailedPageKeepsTheOldCatalogueAndItsMeta) {
  // The replies are lambdas without captures, which convert to the plain function pointers this
  // table holds.
  const struct {
    const char* what;
    ScriptedResponse (*page3)();
    const char* error;
  } cases[] = {
      {"refused", [] { return ScriptedResponse::message(500, QStringLiteral("Catalogue unavailable")); },
       "Catalogue unavailable"},
      {"malformed",
       [] {
         // 999 good products come before the bad entry, so a page that is fine up to its last
         // element must still be refused as a whole.
         QJsonArray docs = productPage(2000, 999);
         docs.append(QStringLiteral("not a product"));
         return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"total", 3500}, {"pages", 4}});
       },
       "Unexpected reply from the server: a product is not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CacheEnv env;
    // 30 hours is past the age limit, so the warm-up downloads without being forced.
    env.storeCatalogue(meta(30 * 3600));
    // Read before the download and kept as a reference, so the checks below show this same index
    // surviving the failure and then following the later success.
    const PosProductIndex& index = env.container->read(posProductIndexProvider);
    // Gives old0 a code to scan; as planted, the old products have just a name.
    env.hive->productsBox().putNow(QStringLiteral("old0"), QJsonObject{{"name", "Old"}, {"sku", "OLD-0"}});
    const QJsonObject oldMeta = env.hive->syncMetaBox().get("products")->toObject();
    // Takes the place of the product replies from serve. Two full pages, 2000 products, have been
    // answered before the third one fails.
    env.backend.on("GET", "/api/v1/products", [page3 = c.page3](const RecordedRequest& r) {
      const int page = r.param("page").toInt();
      if (page == 3) return page3();
      return ScriptedResponse::data(
          QJsonObject{{"docs", productPage((page - 1) * 1000, 1000)}, {"total", 3500}, {"pages", 4}});
    });
    awaitTask(env.cache().warmCache());
    EXPECT_EQ(env.cache().state().message, "Using Local Database");
    EXPECT_EQ(env.cache().state().error, c.error);
    // The run counts as a success although an error is set, because the old catalogue can still be
    // sold from.
    EXPECT_TRUE(env.cache().state().isSuccess);
    EXPECT_EQ(env.hive->productsBox().keys(), (QStringList{"old0", "old1"}));
    // The old time stays in the meta, so the catalogue still counts as stale at the next start and
    // is tried again.
    EXPECT_EQ(env.hive->syncMetaBox().get("products")->toObject(), oldMeta);
    EXPECT_TRUE(env.hive->categoriesBox().containsKey("c1"));  // refilled before the failure
    // Codes match whatever their case: old-0 finds OLD-0.
    EXPECT_EQ(index.exactMatches(QStringLiteral("old-0")), QStringList{"old0"});
    // SKU-1 was on the first page, which did arrive, yet nothing of a broken download may reach
    // the index.
    EXPECT_TRUE(index.exactMatches(QStringLiteral("SKU-1")).isEmpty());
    EXPECT_EQ(index.gridMatches(PosProductIndex::kAllCategories, QString()).size(), 2);

    // A later run that completes clears the error and stores the new catalogue.
    env.serve(1500);
    // The call to serve has replaced the failing reply, so this run gets both of its pages.
    awaitTask(env.cache().warmCache(true));
    EXPECT_FALSE(env.cache().state().error);
    EXPECT_EQ(env.hive->productsBox().length(), 1500);
    EXPECT_FALSE(env.hive->productsBox().containsKey("old0"));
    // The ids count from zero, so p1499 is the last of the 1500 products.
    EXPECT_EQ(index.exactMatches(QStringLiteral("sku-1499")), QStringList{"p1499"});
    EXPECT_TRUE(index.exactMatches(QStringLiteral("old-0")).isEmpty());
    EXPECT_EQ(index.gridMatches(PosProductIndex::kAllCategories, QString()).size(), 1500);
  }
}

// A product as the back end sends it, with codes, a category and a batch.
QJsonObject fullProduct(int i) {
  // All values follow from the number. For 4321 the id is w04321, the barcode 479 and ten digits,
  // 4790000004321, the PLU code 1000 + 4321 = 5321 and the price 150 + 21 = 171.
  return QJsonObject{
      {"_id", QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0'))},
      {"name", QStringLiteral("Ceylon Tea %1").arg(i)},
      {"price", 150 + i % 100},
      {"averageCost", 120.5},
      {"stockLevel", 250 - i % 40},
      {"barcode", QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'))},
      {"sku", QStringLiteral("TEA-%1").arg(i)},
      {"pluCode", QString::number(1000 + i)},
      {"category", QJsonObject{{"_id", QStringLiteral("cat%1").arg(i % 5)}, {"name", "Beverages"}}},
      {"batches", QJsonArray{QJsonObject{{"_id", QStringLiteral("b%1").arg(i)},
                                         {"batchNumber", "B-1"},
                                         {"sellingPrice", 150 + i % 100},
                                         {"stockLevel", 40}}}},
  };
}

// The longest wait between two turns of the window's event loop while it
// runs, read from a steady clock at each tick of a 1 ms timer.
class LoopGaps {
 public:
  // A blocked loop delays the next tick, and the time since the last one is then the gap. The
  // first gap runs from the construction, as the last tick starts at 0. A gap still open when the
  // result is read is not in it, so the loop must have turned once more before.
  LoopGaps() {
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      m_longest = std::max(m_longest, now - m_last);
      m_last = now;
    });
    m_clock.start();
    m_timer.start();
  }
  [[nodiscard]] double longestMs() const { return double(m_longest) / 1e6; }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_longest = 0;
};

// A warm-up of a few thousand products reads, converts and stores the pages
// and builds the scanner's index away from the window's thread, which only
// shows the progress; the index takes the new catalogue whole, whether it was
// made before the download or after it, and a write during the download (a
// sale's) goes through meanwhile.
TEST(PosCacheNotifierTest, AWarmUpLeavesTheWindowsThreadFree) {
  // Static, because the reply lambda below passes it to std::min by reference without capturing
  // it, which a plain local would not allow.
  static constexpr int kProducts = 6000;
  for (const bool indexFirst : {true, false}) {
    SCOPED_TRACE(indexFirst ? "index made before" : "index made after");
    CacheEnv env;
    env.storeCatalogue(meta(30 * 3600));
    // Reading the provider is what makes the index, here while the old catalogue is still stored;
    // the other round makes it after the download.
    if (indexFirst) (void)env.container->read(posProductIndexProvider);
    auto gate = ReplyGate::make();
    env.backend.on("GET", "/api/v1/products", [gate](const RecordedRequest& r) {
      const int page = r.param("page").toInt();
      QJsonArray docs;
      for (int i = (page - 1) * 1000; i < std::min(page * 1000, kProducts); ++i) docs.append(fullProduct(i));
      ScriptedResponse reply = ScriptedResponse::data(QJsonObject{{"docs", docs}, {"total", kProducts}, {"pages", 6}});
      // Holding one page in the middle stops the download at a known point, so the checks that
      // follow do not depend on timing.
      if (page == 4) reply.gate = gate;
      return reply;
    });

    // Started right before the warm-up, so the slow set-up of the environment is not measured.
    const LoopGaps gaps;
    // Not awaited yet: the task runs up to its first wait and goes on while qWaitFor turns the
    // event loop.
    QCoro::Task<> warmUp = env.cache().warmCache(true);
    // One held reply means that page 4 has been asked for and the download cannot finish before
    // the gate opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->held() == 1; }, 20000));
    // A sale's write while the download waits: it is not held behind it.
    awaitTask(env.hive->unSyncedInvoicesBox().put(QStringLiteral("sale1"), QJsonObject{{"total", 150}}));
    EXPECT_TRUE(env.cache().state().isWarming);
    // Pages have arrived by now, but the store still shows the old catalogue, as the new one is
    // put in place whole.
    EXPECT_EQ(env.hive->productsBox().keys(), (QStringList{"old0", "old1"}));
    // Has to come before the await, which would otherwise wait for a page that is never sent.
    gate->open();
    awaitTask(std::move(warmUp));
    // Generous for a loaded machine: converting the pages here took seconds.
    EXPECT_LT(gaps.longestMs(), 500.0);

    EXPECT_EQ(env.cache().state().message, "Synchronization Complete");
    const LocalCollection& products = env.hive->productsBox();
    EXPECT_EQ(products.length(), kProducts);
    EXPECT_FALSE(products.containsKey("old0"));
    EXPECT_TRUE(env.hive->unSyncedInvoicesBox().containsKey("sale1"));
    // The states are queued up by the subscription, so a message for every thousand products
    // proves that the progress was shown page by page.
    QStringList messages;
    for (const PosCacheState& st : env.states) messages << st.message;
    for (int loaded = 1000; loaded <= kProducts; loaded += 1000)
      EXPECT_TRUE(messages.contains(QStringLiteral("Loading products (%1 / %2)...").arg(loaded).arg(kProducts)));

    // Stored as the download's record reads it, and found by every code.
    const int i = 4321;
    const QString key = QStringLiteral("w04321");
    // The expected record is converted right here from the same JSON, so the stored one must match
    // what the ordinary conversion gives, field by field.
    QJsonObject expected =
        PosProduct::fromProductModel(ProductModel::fromJson(fullProduct(i))).toJson().toQJson().toObject();
    QJsonObject stored = products.get(key)->toObject();
    for (QJsonObject* o : {&expected, &stored}) {
      o->remove(QStringLiteral("cachedAt"));  // the times of reading
      o->remove(QStringLiteral("serverUpdatedAt"));
    }
    EXPECT_EQ(stored, expected);
    const PosProductIndex& index = env.container->read(posProductIndexProvider);
    // The index is asked by barcode, SKU in another case and PLU code in turn, and each has to
    // lead to the same key.
    EXPECT_EQ(index.exactMatches(QStringLiteral("4790000004321")), QStringList{key});
    EXPECT_EQ(index.exactMatches(QStringLiteral("tea-4321")), QStringList{key});
    EXPECT_EQ(index.pluMatches(QStringLiteral("5321")), QStringList{key});
    // The index also hands out the product for a sale, and its batches must have come along with
    // it.
    const std::optional<PosProduct> line = index.saleProduct(key);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->name, "Ceylon Tea 4321");
    EXPECT_EQ(line->sellingPrice, 150 + i % 100);
    ASSERT_EQ(line->batches.size(), 1);
    EXPECT_EQ(line->batches.front().stockLevel, 40);
    EXPECT_TRUE(index.exactMatches(QStringLiteral("old-0")).isEmpty());
    EXPECT_EQ(index.gridMatches(PosProductIndex::kAllCategories, QString()).size(), kProducts);

    // Later writes reach the index as before.
    awaitTask(env.hive->productsBox().put(key, QJsonObject{{"name", "Renamed"}, {"sku", "NEW-1"}}));
    // The put replaced the whole record, so the new code is found and the old SKU no longer leads
    // anywhere.
    EXPECT_EQ(index.exactMatches(QStringLiteral("new-1")), QStringList{key});
    EXPECT_TRUE(index.exactMatches(QStringLiteral("tea-4321")).isEmpty());
  }
}

// A stored catalogue that is kept is indexed on the store's worker before the
// sale screen asks; a write after that indexing (a sale's stock, an edit) is
// still in the index the screen gets.
TEST(PosCacheNotifierTest, AKeptCatalogueIsIndexedBeforeTheSaleScreenAsks) {
  for (const bool writtenBetween : {false, true}) {
    SCOPED_TRACE(writtenBetween ? "written between" : "as stored");
    CacheEnv env;
    // One minute old and of the same branch, so the catalogue is kept and the warm-up has nothing
    // to do but index it.
    env.storeCatalogue(meta(60));
    env.hive->productsBox().putNow(QStringLiteral("old0"), QJsonObject{{"name", "Old"}, {"sku", "OLD-0"}});
    awaitTask(env.cache().warmCache());
    EXPECT_EQ(env.cache().state().message, "Loaded from Local DB");
    EXPECT_EQ(env.downloads(), 0);
    if (writtenBetween) {
      awaitTask(env.hive->productsBox().put(QStringLiteral("old1"), QJsonObject{{"name", "Edited"}, {"sku", "NEW-1"}}));
    }
    // The first time this test asks for the index. It must contain the edit made after the
    // warm-up, not just what was indexed then.
    const PosProductIndex& index = env.container->read(posProductIndexProvider);
    EXPECT_EQ(index.exactMatches(QStringLiteral("old-0")), QStringList{"old0"});
    EXPECT_EQ(index.exactMatches(QStringLiteral("new-1")).size(), writtenBetween ? 1 : 0);
    // Two in both rounds, because the write edits old1 and adds no product.
    EXPECT_EQ(index.gridMatches(PosProductIndex::kAllCategories, QString()).size(), 2);
  }
}

// Each refill (categories, customers, products) is one transaction: a write
// the disk refuses halfway leaves that collection as it was.
TEST(PosCacheNotifierTest, ARefillTheDiskRefusesKeepsTheOldContent) {
  // The refused keys are chosen so that rows before them may already be written: k2 follows k1,
  // and p7 follows seven other products. Without one transaction for the refill, these would
  // remain.
  const struct {
    const char* table;
    const char* refusedKey;
  } cases[] = {{"c_pos_categories", "c1"}, {"c_pos_customers", "k2"}, {"r_pos_products", "p7"}};
  for (const auto& c : cases) {
    CacheEnv env;
    env.storeCatalogue(meta(30 * 3600));
    // The old entries of both boxes show afterwards whether a refill was rolled back or had
    // cleared the box.
    env.hive->categoriesBox().putNow(QStringLiteral("oldCategory"), QJsonObject{{"name", "Old"}});
    env.hive->customersBox().putNow(QStringLiteral("oldCustomer"), QJsonObject{{"name", "Old"}});
    // A second connection to the store's own file. A trigger that is not temporary is part of the
    // file's schema, so it also binds the connection the store writes through.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(env.hive->store().filePath().toUtf8().constData(), &db), SQLITE_OK);
    // The products' new content is written beside the collection's table first.
    const QByteArray trigger = QStringLiteral(
                                   "CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
                                   "NULL) WITHOUT ROWID; CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.key = '%2' "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                   .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.refusedKey))
                                   .toUtf8();
    // RAISE(ABORT) undoes just the failing insert and leaves the transaction open with its earlier
    // rows. The old content therefore returns only if the store rolls the transaction back.
    ASSERT_EQ(sqlite3_exec(db, trigger.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << c.table;
    // Closed before the warm-up, so that this connection holds no lock when the store writes.
    sqlite3_close(db);
    awaitTask(env.cache().warmCache());
    EXPECT_EQ(env.cache().state().message, "Using Local Database") << c.table;
    ASSERT_TRUE(env.cache().state().error) << c.table;
    // The user sees this text, so it must not begin with the name of the exception's type.
    EXPECT_FALSE(env.cache().state().error->startsWith("LocalStoreException")) << c.table;
    const QString table = QString::fromLatin1(c.table);
    if (table == "c_pos_categories") {
      EXPECT_EQ(env.hive->categoriesBox().keys(), QStringList{"oldCategory"});
    } else if (table == "c_pos_customers") {
      EXPECT_EQ(env.hive->customersBox().keys(), QStringList{"oldCustomer"});
      // Categories come first, then customers, then products. A failure undoes its own collection,
      // and the ones finished before it keep their new content.
      EXPECT_TRUE(env.hive->categoriesBox().containsKey("c1"));  // refilled before
    } else {
      EXPECT_TRUE(env.hive->customersBox().containsKey("k1"));  // refilled before
    }
    EXPECT_EQ(env.hive->productsBox().keys(), (QStringList{"old0", "old1"})) << c.table;
    // The meta goes with the products: as these were kept, it must still describe the old two.
    EXPECT_EQ(env.hive->syncMetaBox().get("products")->toObject().value("recordCount"), 2) << c.table;
  }
}

TEST(PosCacheNotifierTest, PatchingOneProductsBatch) {
  CacheEnv env;
  // The product and its batch both cost 100, so the checks can tell which of the two prices a
  // patch has changed.
  const QJsonObject stored{
      {"serverId", "p1"},
      {"sellingPrice", 100},
      {"discount", 5},
      {"batches", QJsonArray{QJsonObject{{"_id", "b1"},
                                         {"sellingPrice", 100},
                                         {"stockLevel", 7},
                                         {"sellingOptions", QJsonArray{QJsonObject{{"price", 100}}}}}}}};
  env.hive->productsBox().putNow("p1", stored);
  const QJsonArray newOptions{QJsonObject{{"price", 120}}, QJsonObject{{"price", 150}}};
  // The batch is named by id here and by _id in the store, and still they match. Price and options
  // are taken over, but the stock of 99 is not: the stored 7 stays.
  awaitTask(env.cache().updateSingleProductLocally(
      "p1", QJsonObject{{"id", "b1"}, {"sellingPrice", 120}, {"stockLevel", 99}, {"sellingOptions", newOptions}},
      false));
  QJsonObject batch = env.hive->productsBox().get("p1")->toObject().value("batches").toArray().at(0).toObject();
  EXPECT_EQ(batch.value("sellingPrice"), 120);
  EXPECT_EQ(batch.value("stockLevel"), 7);
  EXPECT_EQ(batch.value("sellingOptions").toArray(), newOptions);
  // No product prices were passed, so the product keeps its 100 while its batch goes to 120.
  EXPECT_EQ(env.hive->productsBox().get("p1")->toObject().value("sellingPrice"), 100);

  // Without a list the stored options stay; another batch is appended; prices of the product itself.
  awaitTask(env.cache().updateSingleProductLocally("p1", QJsonObject{{"_id", "b1"}, {"sellingPrice", 130}}, false));
  // Two fields are set. The others stay unset and must leave the stored values alone, which the
  // discount of 5 shows below.
  PosProductPrices prices;
  prices.sellingPrice = 95.0;
  prices.cardDiscount = 2.0;
  // No stored batch has the id b2, so it is appended behind b1 instead of replacing it.
  awaitTask(
      env.cache().updateSingleProductLocally("p1", QJsonObject{{"_id", "b2"}, {"sellingPrice", 90}}, true, prices));
  const QJsonObject product = env.hive->productsBox().get("p1")->toObject();
  const QJsonArray batches = product.value("batches").toArray();
  ASSERT_EQ(batches.size(), 2);
  EXPECT_EQ(batches.at(0).toObject().value("sellingOptions").toArray(), newOptions);
  EXPECT_EQ(batches.at(1).toObject().value("_id"), "b2");
  EXPECT_EQ(product.value("sellingPrice"), 95);
  EXPECT_EQ(product.value("cardDiscount"), 2);
  EXPECT_EQ(product.value("discount"), 5);

  // A patch for a product that is not stored is dropped and must not create a record holding
  // nothing but a batch.
  awaitTask(env.cache().updateSingleProductLocally("missing", QJsonObject{{"_id", "b1"}}, true));
  EXPECT_FALSE(env.hive->productsBox().containsKey("missing"));
}

// The patched product is stamped with the instant it was patched, whatever the
// device's time zone (a wall time without its zone reads back hours off).
TEST(PosCacheNotifierTest, APatchStampsTheInstantInAnyTimeZone) {
  // An unset variable reads as a null array, a set but empty one does not. The end of the test
  // uses this to put back exactly what was there.
  const QByteArray zone = qgetenv("TZ");
  // Colombo is five and a half hours ahead of UTC, so a stamp that lost its zone would be 19800
  // seconds off, far outside the 60 allowed below.
  qputenv("TZ", "Asia/Colombo");
  CacheEnv env;
  env.hive->productsBox().putNow("p1", QJsonObject{{"serverId", "p1"}});
  awaitTask(env.cache().updateSingleProductLocally("p1", QJsonObject{{"_id", "b1"}}, false));
  const QDateTime cached = PosProduct::fromJson(env.hive->productsBox().get("p1")->toObject()).cachedAt;
  // Both instants are compared in absolute terms; the minute leaves room for the time the test
  // itself takes.
  EXPECT_LT(std::abs(cached.secsTo(QDateTime::currentDateTimeUtc())), 60) << cached.toString(Qt::ISODate).toStdString();
  if (zone.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", zone);
  }
}

}  // namespace
