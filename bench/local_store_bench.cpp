// The local store against raw SQLite, on the point of sale's largest write: the
// whole catalogue (100 000 product records of catalogue size) in one putAll, then
// every record read back. The raw side inserts the very same bytes into the same
// schema with the same pragmas in one transaction and selects them back. Prints
// both and the ratio; the store should stay within 2x of raw.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "core/storage/local_store.h"

namespace {

constexpr int kRecords = 100000;

// A record shaped like a cached catalogue item (about 40 fields, one batch).
QJsonObject productRecord(int i) {
  const QString id = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
  QJsonObject batch{{"batchId", id + QStringLiteral("b1")}, {"batchNumber", QStringLiteral("B-%1").arg(i)},
                    {"quantity", 25.0 + i % 40},             {"costPrice", 120.5},
                    {"sellingPrice", 150.0 + i % 100},       {"expiryDate", "2026-12-31"},
                    {"isActive", true},                      {"sellingOptions", QJsonArray{}}};
  return QJsonObject{
      {"serverId", id},
      {"name", QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i)},
      {"categoryId", QStringLiteral("cat%1").arg(i % 50)},
      {"categoryName", QStringLiteral("Beverages %1").arg(i % 50)},
      {"imageUrl", QJsonValue()},
      {"barcode", QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'))},
      {"sellingPrice", 150.0 + i % 100},
      {"costPrice", 120.5},
      {"productType", "product"},
      {"hasVariants", false},
      {"currentStock", 250.0 - i % 40},
      {"allowNegativeStock", true},
      {"kitchenCategory", QJsonValue()},
      {"preparationTimeMinutes", QJsonValue()},
      {"modifierGroupIds", QJsonArray{}},
      {"recipeIngredients", QJsonArray{}},
      {"hasServiceCharge", false},
      {"serviceChargePercentage", 0.0},
      {"discount", 5.0},
      {"discountType", "fixed"},
      {"cashDiscount", 5.0},
      {"cashDiscountType", "fixed"},
      {"cardDiscount", 0.0},
      {"cardDiscountType", "fixed"},
      {"trackingMethod", "quantity"},
      {"unit", "pcs"},
      {"sku", QStringLiteral("SKU-%1").arg(i)},
      {"pluCode", QStringLiteral("%1").arg(i % 10000, 5, 10, QLatin1Char('0'))},
      {"isScaleItem", false},
      {"warrantyPeriod", 0},
      {"warrantyUnit", "months"},
      {"taxRate", 0.0},
      {"isActive", true},
      {"description", QStringLiteral("Fine leaf tea from the hill country, packed fresh, item %1").arg(i)},
      {"batches", QJsonArray{batch}},
      {"minStockLevel", 10},
      {"reorderLevel", 20},
      {"branchId", "branch-colombo-01"},
      {"updatedAt", "2025-03-05T08:30:00.000Z"},
      {"cachedAt", "2025-03-05T14:00:00"},
  };
}

struct Dataset {
  LocalStoreEntries entries;
  std::vector<std::pair<QByteArray, QByteArray>> raw;  // the same keys and bytes
  qint64 bytes = 0;
};

const Dataset& dataset() {
  static const Dataset data = [] {
    Dataset d;
    d.entries.reserve(kRecords);
    d.raw.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
      QJsonObject record = productRecord(i);
      const QString key = record.value(QStringLiteral("serverId")).toString();
      QByteArray encoded = LocalStore::encode(record);
      d.bytes += encoded.size();
      d.raw.emplace_back(key.toUtf8(), std::move(encoded));
      d.entries.emplace_back(key, std::move(record));
    }
    return d;
  }();
  return data;
}

void check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void BM_LocalStorePutAllAndReadBack(benchmark::State& state) {
  const Dataset& data = dataset();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    auto store = LocalStore::open(dir.filePath(QStringLiteral("store.sqlite")));
    LocalCollection& box = store->collection(QStringLiteral("pos_products"));
    state.ResumeTiming();

    box.putAllNow(data.entries);
    qint64 seen = 0;
    for (const auto& [key, value] : box.entries()) seen += value.toObject().size();
    benchmark::DoNotOptimize(seen);
    if (box.length() != kRecords) state.SkipWithError("records missing");
  }
  state.counters["MB"] = static_cast<double>(data.bytes) / 1e6;
}

void BM_LocalStoreReopenAndLoad(benchmark::State& state) {
  const Dataset& data = dataset();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("store.sqlite"));
  {
    auto store = LocalStore::open(path);
    store->collection(QStringLiteral("pos_products")).putAllNow(data.entries);
  }
  for (auto _ : state) {
    auto store = LocalStore::open(path);
    benchmark::DoNotOptimize(store->collection(QStringLiteral("pos_products")).length());
  }
}

void BM_RawSqliteInsertAndReadBack(benchmark::State& state) {
  const Dataset& data = dataset();
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    check(sqlite3_open(dir.filePath(QStringLiteral("raw.sqlite")).toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db,
                       "CREATE TABLE c_pos_products (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          db);
    state.ResumeTiming();

    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO c_pos_products (key, value) VALUES (?, ?)", -1, &insert,
                             nullptr),
          db);
    for (const auto& [key, value] : data.raw) {
      sqlite3_bind_text(insert, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_text(insert, 2, value.constData(), static_cast<int>(value.size()), SQLITE_STATIC);
      check(sqlite3_step(insert), db);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

    sqlite3_stmt* select = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT key, value FROM c_pos_products", -1, &select, nullptr), db);
    qint64 seen = 0;
    while (sqlite3_step(select) == SQLITE_ROW) {
      seen += sqlite3_column_bytes(select, 1);
    }
    sqlite3_finalize(select);
    benchmark::DoNotOptimize(seen);

    state.PauseTiming();
    sqlite3_close(db);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_LocalStorePutAllAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawSqliteInsertAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LocalStoreReopenAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Prints the usual table and, at the end, the store against raw SQLite.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto store = reporter.times.find("BM_LocalStorePutAllAndReadBack/iterations:3/real_time");
  const auto raw = reporter.times.find("BM_RawSqliteInsertAndReadBack/iterations:3/real_time");
  if (store != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
    std::printf("\nputAll + read back of %d records: store %.1f ms, raw SQLite %.1f ms, ratio %.2fx (budget 2x)\n",
                kRecords, store->second, raw->second, store->second / raw->second);
  }
  benchmark::Shutdown();
  return 0;
}
