/*
 * Exercises the till's local store on real files, together with the category model and the holder
 * of pinned products that build on it. Several tests write in an inner scope, let the service go
 * and open the same folder again, so they check what reached the disk and not what was still in
 * memory. The provider tests hand an opened service to a container, because the store's provider
 * has no default of its own.
 */
#include "features/pos/data/local/pos_hive_service.h"

#include "features/pos/data/local/models/pos_category.h"
#include "features/pos/data/local/pos_pin_notifier.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/local_store.h"
#include "support/task_result.h"
#include "support/test_env.h"

#include <QCoroTask>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// The names are spelled out because stored data is found by them: a renamed collection would open
// empty on a device already in use. They are compared with collectionNames() as well, since the
// wipe test below loops over that list and would miss a collection absent from it.
TEST(PosHiveService, OpensEightEmptyCollectionsOnAFreshDevice) {
  auto service = QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("fresh"))));
  const QList<LocalCollection*> boxes{&service->productsBox(),         &service->categoriesBox(),
                                      &service->customersBox(),        &service->heldCartsBox(),
                                      &service->unSyncedInvoicesBox(), &service->syncMetaBox(),
                                      &service->modifierGroupsBox(),   &service->pinnedIdsBox()};
  QStringList names;
  for (LocalCollection* box : boxes) {
    names << box->name();
    EXPECT_TRUE(box->isEmpty());
  }
  EXPECT_EQ(names, (QStringList{"pos_products", "pos_categories", "pos_customers", "pos_held_carts",
                                "pos_un_synced_invoices", "pos_sync_meta", "pos_modifier_groups", "pos_pinned_ids"}));
  EXPECT_EQ(names, PosHiveService::collectionNames());
}

TEST(PosHiveService, KeepsRecordsAcrossRunsAndClearAllDataEmptiesEveryCollection) {
  const QString folder = testenv::makeDir(QStringLiteral("runs"));
  {
    // The scope ends the first run, so the service opened after it has to read everything from the
    // file.
    auto service = QCoro::waitFor(PosHiveService::init(folder));
    // Written as p2, p1 and read back as p1, p2: keys() gives key order, not the order of writing.
    QCoro::waitFor(service->productsBox().putAll(
        {{QStringLiteral("p2"), QJsonObject{{"name", "Milk"}}}, {QStringLiteral("p1"), QJsonObject{{"name", "Tea"}}}}));
    QCoro::waitFor(service->unSyncedInvoicesBox().put(QStringLiteral("local-1"), QJsonObject{{"total", 120.5}}));
    QCoro::waitFor(service->syncMetaBox().put(QStringLiteral("last_pos_sale_number"), QStringLiteral("POS-00007")));
    QCoro::waitFor(service->pinnedIdsBox().put(QStringLiteral("pinnedIds"), QJsonArray{"p1"}));
    // A bare number is stored here, next to the objects, text and array above: a value need not be
    // an object.
    QCoro::waitFor(service->modifierGroupsBox().put(QStringLiteral("g"), 1));
  }
  auto service = QCoro::waitFor(PosHiveService::init(folder));
  EXPECT_EQ(service->productsBox().keys(), (QStringList{"p1", "p2"}));
  EXPECT_EQ(service->syncMetaBox().get(QStringLiteral("last_pos_sale_number")),
            QJsonValue(QStringLiteral("POS-00007")));
  EXPECT_EQ(service->unSyncedInvoicesBox().length(), 1);

  // Counts change signals over the wipe. Each collection sends exactly one, so the two products
  // count once and the three collections that were never filled still report, which gives 8.
  int events = 0;
  for (const QString& name : PosHiveService::collectionNames()) {
    QObject::connect(&service->store().collection(name), &LocalCollection::changed, [&events] { ++events; });
  }
  QCoro::waitFor(service->clearAllData());
  EXPECT_EQ(events, 8);
  for (const QString& name : PosHiveService::collectionNames()) {
    EXPECT_TRUE(service->store().collection(name).isEmpty()) << name.toStdString();
  }
  // Closes the store before the folder is opened again, so the checks that follow see the wipe on
  // disk.
  service.reset();
  auto reopened = QCoro::waitFor(PosHiveService::init(folder));
  EXPECT_TRUE(reopened->unSyncedInvoicesBox().isEmpty());
  // The last sale number goes too. The result is an absent value, not an empty text.
  EXPECT_FALSE(reopened->syncMetaBox().get(QStringLiteral("last_pos_sale_number")).has_value());
  EXPECT_TRUE(reopened->pinnedIdsBox().isEmpty());
}

// A new sale and the stock it takes, 10 down to 9, are saved together or not at all. With two
// commits, a stop between them could leave a sale whose stock was never taken.
TEST(PosHiveService, WritesASaleAndItsStockChangeInOneTransaction) {
  const QString folder = testenv::makeDir(QStringLiteral("sale"));
  {
    auto service = QCoro::waitFor(PosHiveService::init(folder));
    QCoro::waitFor(service->productsBox().put(QStringLiteral("p1"), QJsonObject{{"currentStock", 10}}));
    // Taken after the product was stored, so the difference below counts the transaction alone.
    const qint64 commits = service->store().commitCount();
    LocalStore::Transaction tx = service->transaction();
    tx.put(service->unSyncedInvoicesBox(), QStringLiteral("local-1"), QJsonObject{{"total", 450.0}})
        .put(service->productsBox(), QStringLiteral("p1"), QJsonObject{{"currentStock", 9}});
    QCoro::waitFor(tx.commit());
    EXPECT_EQ(service->store().commitCount() - commits, 1);
  }
  auto service = QCoro::waitFor(PosHiveService::init(folder));
  EXPECT_EQ(service->unSyncedInvoicesBox().keys(), QStringList{QStringLiteral("local-1")});
  EXPECT_EQ(service->productsBox().get(QStringLiteral("p1"))->toObject().value("currentStock"), QJsonValue(9));
}

// A file that cannot be read must make opening fail and must stay as it is, byte for byte.
// Replacing it with an empty store would destroy any sales not yet uploaded. The message names the
// folder, so the file can be found.
TEST(PosHiveService, ADamagedStoreFailsInitAndIsLeftInPlace) {
  const QString folder = testenv::makeDir(QStringLiteral("damaged"));
  const QString file = folder + QLatin1Char('/') + QString::fromLatin1(PosHiveService::kFileName);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, '\x01'));
  }
  // Catches what the task throws and hands it back as a value, so its type and text can be
  // checked.
  const auto result = tasktest::run(PosHiveService::init(folder));
  const auto error = tasktest::errorAs<LocalStoreException>(result.error);
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->message().contains(folder)) << error->message().toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray(4096, '\x01'));
}

// Reading the provider without an override throws a logic_error instead of opening a store
// somewhere by default, and the exact text is checked.
TEST(PosHiveService, ProviderMustBeOverriddenAtStartUp) {
  {
    ProviderContainer container;
    try {
      container.read(posHiveProvider);
      ADD_FAILURE() << "read without an override";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "posHiveProvider must be overridden in main");
    }
  }
  auto service = QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("override"))));
  // The second override derives the store that sign-out clears from the first one. Comparing
  // addresses below shows that both are one object, so a wipe reaches the data the till is using.
  ProviderContainer container({posHiveProvider.overrideWithValue(service), clearableStoreFromPosHive()});
  EXPECT_EQ(&container.read(posHiveProvider), service.get());
  // The sign-out wipe's store is the same service.
  EXPECT_EQ(&container.read(clearableStoreProvider), static_cast<ClearableStore*>(service.get()));
}

// A fractional sort order is cut, so 2.9 reads as 2. An unset colour is written as null and not
// left out, and because the text is compared whole, the order of the keys is fixed as well.
TEST(PosCategory, ReadsWithDefaultsAndWritesAllFiveKeys) {
  EXPECT_EQ(PosCategory::fromJson({}).sortOrder, 0);
  EXPECT_EQ(PosCategory::fromJson(QJsonObject{{"sortOrder", 2.9}}).sortOrder, 2);
  const PosCategory c{.serverId = "c1", .name = "Drinks", .iconName = "DRK"};
  EXPECT_EQ(c.toJson().toJson(), R"({"serverId":"c1","name":"Drinks","colorHex":null,"iconName":"DRK","sortOrder":0})");
  EXPECT_EQ(PosCategory::fromJson(c.toJson().toQJson().toObject()), c);
}

TEST(PosPinNotifier, ReadsThePinnedIdsOnceAndForgetsThemAtSignOut) {
  auto service = QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("pins"))));
  {
    ProviderContainer container({posHiveProvider.overrideWithValue(service)});
    EXPECT_TRUE(container.read(posPinnedProvider).state().isEmpty());
  }
  // The number becomes the text "7" and the repeated p1 merges, so three entries give a set of
  // two. A new container is needed, because a holder reads the box only once.
  service->pinnedIdsBox().putNow(QStringLiteral("pinnedIds"), QJsonArray{"p1", 7, "p1"});
  ProviderContainer container({posHiveProvider.overrideWithValue(service)});
  EXPECT_EQ(container.read(posPinnedProvider).state(), (QSet<QString>{"p1", "7"}));
  // A later download does not change the holder of this run.
  service->pinnedIdsBox().putNow(QStringLiteral("pinnedIds"), QJsonArray{"p2"});
  EXPECT_EQ(container.read(posPinnedProvider).state(), (QSet<QString>{"p1", "7"}));
  // The set is empty although p2 was the last thing put in the box: at sign-out the holder forgets
  // its ids and does not read them again.
  container.read(signOutNoticeProvider).signedOut();
  EXPECT_TRUE(container.read(posPinnedProvider).state().isEmpty());
}

}  // namespace
