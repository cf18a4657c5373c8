// Recording offline sales: PosSaleQueue::recordOfflineSale (the next number, the
// queue entry and the last number in one durable transaction) for 1,000 sales,
// beside 1,000 raw SQLite transactions that write the very same two rows (the
// entry's bytes and the number) into the same schema with the same pragmas,
// one transaction each, in the same run. Prints the median per sale of both and
// the ratio; the queue should stay within 2x of raw. Beside them, the local
// store's own part: the same two rows in one transaction, and the entry alone.
//
// Usage: offline_sale_bench [sales]

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_sale_queue.h"

#include "bench_size.h"
#include "core/storage/local_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
}

// A sale payload of checkout size: two lines.
OrderedJson payload(const QString& localId) {
  OrderedJson p = OrderedJson::object();
  p.insert(QStringLiteral("localId"), localId);
  p.insert(QStringLiteral("locationId"), QStringLiteral("64c000000000000000000001"));
  p.insert(QStringLiteral("customerId"), OrderedJson());
  p.insert(QStringLiteral("customerName"), QStringLiteral("Walk-in Customer"));
  OrderedJson items = OrderedJson::array();
  for (int i = 0; i < 2; ++i) {
    OrderedJson line = OrderedJson::object();
    line.insert(QStringLiteral("productId"), QStringLiteral("65f0c0ffee0000000000000%1").arg(i));
    line.insert(QStringLiteral("title"), QStringLiteral("Ceylon Tea Premium 400g"));
    line.insert(QStringLiteral("quantity"), 2);
    line.insert(QStringLiteral("unitPrice"), 450.0);
    line.insert(QStringLiteral("lineDiscount"), 0);
    line.insert(QStringLiteral("isWeighted"), false);
    line.insert(QStringLiteral("serialNumbers"), OrderedJson::array());
    line.insert(QStringLiteral("trackingMethod"), QStringLiteral("QUANTITY"));
    line.insert(QStringLiteral("total"), 900.0);
    items.append(std::move(line));
  }
  p.insert(QStringLiteral("items"), std::move(items));
  for (const char* key :
       {"subtotal", "discountAmount", "taxRate", "grandTotal", "serviceCharge", "amountTendered", "change"}) {
    p.insert(QString::fromLatin1(key), 1800.0);
  }
  p.insert(QStringLiteral("paymentMethod"), QStringLiteral("cash"));
  p.insert(QStringLiteral("cashSource"), QStringLiteral("TILL"));
  p.insert(QStringLiteral("paymentStatus"), QStringLiteral("paid"));
  p.insert(QStringLiteral("issueDate"), QStringLiteral("2026-12-15T10:00:00.000Z"));
  return p;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int sales = argc > 1 ? std::max(1, std::atoi(argv[1])) : benchSize(1000, 20);
  QTemporaryDir dir;

  // The queue.
  std::shared_ptr<PosHiveService> hive = QCoro::waitFor(PosHiveService::init(dir.filePath(QStringLiteral("store"))));
  PosSaleQueue queue(hive, [] { return std::optional<QString>(QStringLiteral("b1")); });
  std::vector<double> queued;
  QElapsedTimer clock;
  for (int i = 0; i < sales; ++i) {
    OfflineSale sale;
    sale.payload = payload(QUuid::createUuid().toString(QUuid::WithoutBraces));
    sale.prefix = QStringLiteral("POS");
    clock.start();
    (void)QCoro::waitFor(queue.recordOfflineSale(std::move(sale)));
    queued.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  // The store's own part: the same entry put alone, awaited, one write each.
  std::vector<double> storeOnly;
  {
    std::shared_ptr<PosHiveService> plain = QCoro::waitFor(PosHiveService::init(dir.filePath(QStringLiteral("plain"))));
    for (const auto& [key, value] : hive->unSyncedInvoicesBox().entries()) {
      clock.start();
      QCoro::waitFor(plain->unSyncedInvoicesBox().put(key, value));
      storeOnly.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
  }

  // The store's part: the same two rows in one transaction.
  std::vector<double> txOnly;
  {
    std::shared_ptr<PosHiveService> plain =
        QCoro::waitFor(PosHiveService::init(dir.filePath(QStringLiteral("plain2"))));
    for (const auto& [key, value] : hive->unSyncedInvoicesBox().entries()) {
      clock.start();
      LocalStore::Transaction t = plain->transaction();
      t.put(plain->syncMetaBox(), QStringLiteral("last_pos_sale_number"), QStringLiteral("POS-1"));
      t.put(plain->unSyncedInvoicesBox(), key, value);
      QCoro::waitFor(t.commit());
      txOnly.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
  }

  // Raw SQLite: the same rows, one transaction per sale.
  std::vector<std::pair<QByteArray, QByteArray>> rows;
  for (const auto& [key, value] : hive->unSyncedInvoicesBox().entries()) {
    rows.emplace_back(key.toUtf8(), LocalStore::encode(value));
  }
  sqlite3* db = nullptr;
  check(sqlite3_open(dir.filePath(QStringLiteral("raw.sqlite")).toUtf8().constData(), &db), db);
  check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
  check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db);
  for (const char* table : {"c_pos_un_synced_invoices", "c_pos_sync_meta"}) {
    const QByteArray sql =
        QByteArray("CREATE TABLE ") + table + " (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
    check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db);
  }
  sqlite3_stmt* entry = nullptr;
  sqlite3_stmt* number = nullptr;
  check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO c_pos_un_synced_invoices (key, value) VALUES (?, ?)", -1, &entry,
                           nullptr),
        db);
  check(
      sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO c_pos_sync_meta (key, value) VALUES (?, ?)", -1, &number, nullptr),
      db);
  std::vector<double> raw;
  int n = 0;
  for (const auto& [key, value] : rows) {
    const QByteArray saleNumber = QByteArray("\"POS-") + QByteArray::number(++n) + "\"";
    clock.start();
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_bind_text(number, 1, "last_pos_sale_number", -1, SQLITE_STATIC);
    sqlite3_bind_text(number, 2, saleNumber.constData(), static_cast<int>(saleNumber.size()), SQLITE_STATIC);
    check(sqlite3_step(number), db);
    sqlite3_reset(number);
    sqlite3_bind_text(entry, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(entry, 2, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
    check(sqlite3_step(entry), db);
    sqlite3_reset(entry);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    raw.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  sqlite3_finalize(entry);
  sqlite3_finalize(number);
  sqlite3_close(db);

  const double q = median(queued);
  const double r = median(raw);
  std::printf("%d offline sales, median per sale: queue %.3f ms, raw SQLite %.3f ms, ratio %.2fx (budget 2x)\n", sales,
              q, r, r > 0 ? q / r : 0.0);
  std::printf("  the store alone: the same two rows in one transaction %.3f ms, the entry put alone %.3f ms\n",
              median(txOnly), median(storeOnly));
  return 0;
}
