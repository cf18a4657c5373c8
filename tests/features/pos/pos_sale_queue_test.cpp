/*
 * Checks that recording an offline sale picks its number, queues its entry and applies the
 * caller's own writes in a single commit, and that a failed commit leaves none of them behind. The
 * fixture shares one store between the queue and the test, which lets a test seed, read and
 * disturb the boxes between recordings. The last test needs no store: it walks the table of status
 * changes a queued entry may go through.
 */
#include "features/pos/data/local/pos_sale_queue.h"

#include "features/pos/data/local/models/pos_queue_entry.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"
#include "features/pos/pos_test_support.h"

#include "core/storage/local_store.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using pos_test::awaitTask;

class PosSaleQueueTest : public ::testing::Test {
 protected:
  std::shared_ptr<PosHiveService> hive =
      QCoro::waitFor(PosHiveService::init(testenv::makeDir(QStringLiteral("queue"))));
  // Must stay below hive, because members are initialised in the order they are declared. The
  // callback supplies the business id found later in each entry.
  PosSaleQueue queue{hive, [] { return std::optional<QString>(QStringLiteral("b1")); }};

  // An empty id leaves the key out of the payload, which makes the queue create one. The padded
  // prefix has to be trimmed before use.
  static OfflineSale newSale(const QString& localId) {
    OfflineSale sale;
    sale.payload = OrderedJson::object();
    if (!localId.isEmpty()) sale.payload.insert(QStringLiteral("localId"), localId);
    sale.payload.insert(QStringLiteral("locationId"), QStringLiteral("B7"));
    sale.payload.insert(QStringLiteral("grandTotal"), 100);
    sale.prefix = QStringLiteral(" POS ");
    return sale;
  }

  QJsonObject entry(const QString& key) {
    return hive->unSyncedInvoicesBox().get(key).value_or(QJsonValue()).toObject();
  }
  // Gives JSON null when no number is stored, which the failure test relies on.
  QJsonValue lastNumber() {
    return hive->syncMetaBox().get(QString::fromLatin1(PosSaleNumberHelper::kLastSaleNumberKey)).value_or(QJsonValue());
  }
};

TEST_F(PosSaleQueueTest, RecordsTheNumberTheEntryAndTheCallersWritesInOneCommit) {
  hive->syncMetaBox().putNow(QStringLiteral("last_pos_sale_number"), QStringLiteral("POS-0041"));
  // Read after the seeding above, so that the seed's own commit is not counted.
  const qint64 commits = hive->store().commitCount();
  const RecordedOfflineSale first =
      awaitTask(queue.recordOfflineSale(newSale(QStringLiteral("L1")), [this](LocalStore::Transaction& t) {
        // Writing through the transaction ties the stock change to the sale; a direct putNow would
        // commit by itself.
        t.put(hive->productsBox(), QStringLiteral("p1"), QJsonObject{{"currentStock", 4}});
      }));
  EXPECT_EQ(hive->store().commitCount(), commits + 1);
  EXPECT_EQ(first.localId, "L1");
  EXPECT_EQ(first.saleNumber, "POS-0042");
  EXPECT_EQ(lastNumber(), "POS-0042");
  EXPECT_EQ(hive->productsBox().get(QStringLiteral("p1"))->toObject().value("currentStock"), 4);

  const QJsonObject e = entry(QStringLiteral("L1"));
  // The exact count catches a key that is added or dropped even if no check here names it.
  EXPECT_EQ(e.keys().size(), 11);
  EXPECT_EQ(e.value("status"), "pending");
  EXPECT_EQ(e.value("retryCount"), 0);
  // A missing key would read as undefined, not null, so this also proves the key is there.
  EXPECT_TRUE(e.value("lastError").isNull());
  EXPECT_EQ(e.value("isEdit"), false);
  EXPECT_TRUE(e.value("saleId").isNull());
  EXPECT_EQ(e.value("businessId"), "b1");
  EXPECT_EQ(e.value("locationId"), "B7");
  EXPECT_FALSE(e.value("createdAt").toString().endsWith('Z'));  // device local time
  EXPECT_TRUE(QDateTime::fromString(e.value("createdAt").toString(), Qt::ISODateWithMs).isValid());
  // The payload keeps its key order and carries the number at the end.
  EXPECT_EQ(e.value("invoiceJson").toString(),
            R"({"localId":"L1","locationId":"B7","grandTotal":100,"saleNumber":"POS-0042"})");
  // Kept beside the payload as well, since the search for the highest number reads this field of
  // queued entries.
  EXPECT_EQ(e.value("saleNumber"), "POS-0042");

  // Two sales started back to back get consecutive numbers; one without a
  // local id gets a new one.
  auto a = queue.recordOfflineSale(newSale(QStringLiteral("L2")));
  // Started before the first is awaited. If both read the last number before either stored its
  // own, both would get POS-0043.
  auto b = queue.recordOfflineSale(newSale(QString()));
  const RecordedOfflineSale second = awaitTask(std::move(a));
  const RecordedOfflineSale third = awaitTask(std::move(b));
  EXPECT_EQ(second.saleNumber, "POS-0043");
  EXPECT_EQ(third.saleNumber, "POS-0044");
  // Text that is not a well-formed UUID parses to the null one.
  EXPECT_FALSE(QUuid::fromString(third.localId).isNull());
  EXPECT_EQ(lastNumber(), "POS-0044");

  // A sale another writer queued meanwhile counts (its number is higher), and a
  // removed one no longer does once the stored number is lower again.
  hive->unSyncedInvoicesBox().putNow(QStringLiteral("X"), QJsonObject{{"localId", "X"}, {"saleNumber", "KT-0100"}});
  EXPECT_EQ(awaitTask(queue.recordOfflineSale(newSale(QStringLiteral("L4")))).saleNumber, "KT-0101");
  hive->syncMetaBox().putNow(QStringLiteral("last_pos_sale_number"), QStringLiteral("POS-0044"));
  // The stored number and both entries have to go, because the highest of them counts. What
  // remains queued ends at 44, hence POS-0045.
  for (const char* key : {"X", "L4"}) hive->unSyncedInvoicesBox().removeNow(QString::fromLatin1(key));
  EXPECT_EQ(awaitTask(queue.recordOfflineSale(newSale(QStringLiteral("L5")))).saleNumber, "POS-0045");

  // A change of a saved sale keeps its number and leaves the series alone.
  OfflineSale change = newSale(QStringLiteral("L9"));
  change.isEdit = true;
  change.saleId = QStringLiteral("S1");
  change.savedSaleNumber = QStringLiteral("POS-0007");
  EXPECT_EQ(awaitTask(queue.recordOfflineSale(std::move(change))).saleNumber, "POS-0007");
  EXPECT_EQ(entry(QStringLiteral("L9")).value("saleId"), "S1");
  EXPECT_EQ(entry(QStringLiteral("L9")).value("isEdit"), true);
  EXPECT_EQ(lastNumber(), "POS-0045");
}

TEST_F(PosSaleQueueTest, AFailedCommitLeavesNothingOfTheSale) {
  // Has to come before the trigger, which would refuse this insert too.
  hive->productsBox().putNow(QStringLiteral("p1"), QJsonObject{{"currentStock", 5}});
  sqlite3* db = nullptr;
  // A second connection to the same file. The trigger becomes part of the database itself, so it
  // also stops the store's own connection and outlasts the close below.
  ASSERT_EQ(sqlite3_open(hive->store().filePath().toUtf8().constData(), &db), SQLITE_OK);
  // The file refuses the stock write (as a full disk would); what it holds stays readable.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON c_pos_products "
                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  const auto result =
      tasktest::run(queue.recordOfflineSale(newSale(QStringLiteral("L1")), [this](LocalStore::Transaction& t) {
        t.put(hive->productsBox(), QStringLiteral("p1"), QJsonObject{{"currentStock", 4}});
      }));
  // The caller's write is what fails, yet the number and the queue entry must vanish with it.
  EXPECT_TRUE(tasktest::errorAs<LocalStoreException>(result.error).has_value());
  EXPECT_TRUE(hive->unSyncedInvoicesBox().isEmpty());
  EXPECT_TRUE(lastNumber().isNull());
  EXPECT_EQ(hive->productsBox().get(QStringLiteral("p1"))->toObject().value("currentStock"), 5);

  // The number is not used up: the next sale gets it.
  const RecordedOfflineSale again = awaitTask(queue.recordOfflineSale(newSale(QStringLiteral("L1"))));
  EXPECT_EQ(again.saleNumber, "POS-1");
}

TEST(PosQueueEntry, StatusesMoveOnlyAlongTheTable) {
  using S = PosQueueStatus;
  using E = PosQueueEvent;
  // An empty target has two meanings: the change is refused, or the entry leaves the queue, as
  // after delivery. The two flags tell them apart.
  struct Case {
    S from;
    E event;
    std::optional<S> to;
    bool removed;
    bool allowed;
  };
  // A failed entry may be uploaded again directly, while a rejected one moves on only through a
  // user retry. The startup reset leaves both as they are.
  for (const Case& c :
       {Case{S::pending, E::uploadStarted, S::syncing, false, true},
        Case{S::failed, E::uploadStarted, S::syncing, false, true},
        Case{S::rejected, E::uploadStarted, {}, false, false}, Case{S::rejected, E::userRetry, S::syncing, false, true},
        Case{S::synced, E::uploadStarted, {}, false, false}, Case{S::syncing, E::delivered, {}, true, true},
        Case{S::syncing, E::refused, S::rejected, false, true},
        Case{S::syncing, E::failedForGood, S::failed, false, true},
        Case{S::syncing, E::offline, S::pending, false, true},
        Case{S::deadLetter, E::startupReset, S::pending, false, true},
        Case{S::failed, E::startupReset, {}, false, false}, Case{S::rejected, E::startupReset, {}, false, false}}) {
    const auto change = PosQueueEntry::next(c.from, c.event);
    ASSERT_EQ(change.has_value(), c.allowed) << pos_queue::statusName(c.from).toStdString();
    if (!change) continue;
    EXPECT_EQ(change->to, c.to);
    EXPECT_EQ(change->removed, c.removed);
  }
  // Each status must survive being written as text and read back, since entries are stored as
  // JSON.
  for (S s : {S::pending, S::syncing, S::failed, S::rejected, S::synced, S::deadLetter}) {
    EXPECT_EQ(pos_queue::statusOf(QJsonObject{{"status", pos_queue::statusName(s)}}), s);
  }
  EXPECT_EQ(pos_queue::statusName(S::deadLetter), "dead_letter");
  // An entry without a status counts as pending, but an unknown text gives no status instead of a
  // guess.
  EXPECT_EQ(pos_queue::statusOf(QJsonObject{}), S::pending);
  EXPECT_FALSE(pos_queue::statusOf(QJsonObject{{"status", "lost"}}).has_value());
}

}  // namespace
