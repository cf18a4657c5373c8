// The local store against raw SQLite, on the point of sale's largest write: the
// whole catalogue (100 000 product records of catalogue size) in one putAll, then
// every record read back. The raw side inserts the very same bytes into the same
// schema with the same pragmas in one transaction and selects them back; a second
// raw run encodes the records inside its timer, as the store does, and a third
// also decodes what it reads back, as the store's entries() does. The store is
// read back twice: decoded (entries()) and as its stored text (forEachEncoded(),
// what the point of sale's index reads). Prints the ratios: within 2x of the
// pre-encoded raw side, 1.2x of the raw side doing the same work.
//
// Beside it, the longest stall of the event loop while the awaited putAll of the
// catalogue, its clear and the opening of a store that holds it run: a timer
// ticks every millisecond on the main thread, and the largest gap between two
// ticks (from the call to its end) is the stall. Target: none over 50 ms. With
// each stall, the main thread's own CPU time in that gap, and the most CPU time
// it spent in any one gap: a long gap with little CPU is the thread waiting for
// a core (a loaded machine), not work done on it. The thread's CPU clock is the
// kernel's: on a virtual machine it also runs while the host holds the
// processor, so a sampling profile tells that apart from work.
//
// Arguments: Google Benchmark's, e.g. --benchmark_filter=Stall to run the stalls only.

#include "bench_size.h"
#include "core/storage/local_store.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <sqlite3.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

const int kRecords = benchSize(100000, 1000);

// A record shaped like a cached catalogue item (about 40 fields, one batch).
QJsonObject productRecord(int i) {
  const QString id = QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'));
  QJsonObject batch{{"batchId", id + QStringLiteral("b1")},
                    {"batchNumber", QStringLiteral("B-%1").arg(i)},
                    {"quantity", 25.0 + i % 40},
                    {"costPrice", 120.5},
                    {"sellingPrice", 150.0 + i % 100},
                    {"expiryDate", "2026-12-31"},
                    {"isActive", true},
                    {"sellingOptions", QJsonArray{}}};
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

// A new store in a folder of its own, with the product collection open.
struct EmptyStore {
  QTemporaryDir dir;
  std::unique_ptr<LocalStore> store = LocalStore::open(dir.filePath(QStringLiteral("store.sqlite")));
  LocalCollection& box = store->collection(QStringLiteral("pos_products"));
};

// A closed store file in `dir` that holds the whole catalogue; its path.
QString writeCatalogue(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("store.sqlite"));
  LocalStore::open(path)->collection(QStringLiteral("pos_products")).putAllNow(dataset().entries);
  return path;
}

// putAll of the catalogue into an empty store, then `readBack` over it (what it
// returns is kept from the optimiser).
template <class ReadBack>
void putAllAndReadBack(benchmark::State& state, ReadBack readBack) {
  const Dataset& data = dataset();
  for (auto _ : state) {
    state.PauseTiming();
    auto empty = std::make_unique<EmptyStore>();
    LocalCollection& box = empty->box;
    state.ResumeTiming();

    box.putAllNow(data.entries);
    benchmark::DoNotOptimize(readBack(box));
    if (box.length() != kRecords) state.SkipWithError("records missing");
    // Closing the store and deleting its files are not part of the work (nor
    // of the raw side's).
    state.PauseTiming();
    empty.reset();
    state.ResumeTiming();
  }
}

void BM_LocalStorePutAllAndReadBack(benchmark::State& state) {
  putAllAndReadBack(state, [](LocalCollection& box) {
    qint64 seen = 0;
    for (const auto& [key, value] : box.entries()) seen += value.toObject().size();
    return seen;
  });
  state.counters["MB"] = static_cast<double>(dataset().bytes) / 1e6;
}

// The same with the records read back as their stored text, undecoded.
void BM_LocalStorePutAllAndReadBackText(benchmark::State& state) {
  putAllAndReadBack(state, [](LocalCollection& box) {
    qint64 seen = 0;
    box.forEachEncoded([&seen](const QString&, const QByteArray& text) {
      seen += text.size();
      return true;
    });
    return seen;
  });
}

void BM_LocalStoreReopenAndLoad(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = writeCatalogue(dir);
  for (auto _ : state) {
    auto store = LocalStore::open(path);
    benchmark::DoNotOptimize(store->collection(QStringLiteral("pos_products")).length());
  }
}

// Raw SQLite's insert and read-back of the catalogue. With `encodeInside`, the
// records are encoded inside the timed part, as a program that keeps JSON in
// SQLite itself would have to; without, the bytes are encoded beforehand. With
// `decodeInside`, each record read back is decoded as well.
void rawInsertAndReadBack(benchmark::State& state, bool encodeInside, bool decodeInside = false) {
  const Dataset& data = dataset();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<QTemporaryDir>();
    sqlite3* db = nullptr;
    check(sqlite3_open(dir->filePath(QStringLiteral("raw.sqlite")).toUtf8().constData(), &db), db);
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
    for (std::size_t i = 0; i < data.raw.size(); ++i) {
      const QByteArray& key = data.raw[i].first;
      const QByteArray value = encodeInside ? LocalStore::encode(data.entries[i].second) : data.raw[i].second;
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
    std::vector<std::pair<QString, QJsonValue>> decoded;
    if (decodeInside) decoded.reserve(data.raw.size());
    while (sqlite3_step(select) == SQLITE_ROW) {
      seen += sqlite3_column_bytes(select, 1);
      if (!decodeInside) continue;
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      const QByteArray text(static_cast<const char*>(sqlite3_column_blob(select, 1)), sqlite3_column_bytes(select, 1));
      decoded.emplace_back(QString::fromUtf8(key, sqlite3_column_bytes(select, 0)), LocalStore::decode(text));
      seen += decoded.back().second.toObject().size();
    }
    sqlite3_finalize(select);
    benchmark::DoNotOptimize(seen);

    state.PauseTiming();
    sqlite3_close(db);
    dir.reset();
    state.ResumeTiming();
  }
}

void BM_RawSqliteInsertAndReadBack(benchmark::State& state) { rawInsertAndReadBack(state, false); }
void BM_RawSqliteEncodeInsertAndReadBack(benchmark::State& state) { rawInsertAndReadBack(state, true); }
void BM_RawSqliteEncodeInsertReadBackAndDecode(benchmark::State& state) { rawInsertAndReadBack(state, true, true); }

// The calling thread's CPU time, in nanoseconds.
qint64 threadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Gaps between ticks of the event loop, in milliseconds.
struct Stall {
  double wallMs = 0;     // the longest gap
  double cpuMs = 0;      // the main thread's CPU time in that gap
  double mostCpuMs = 0;  // the most CPU time of the main thread in any one gap
  void add(const Stall& other) {
    if (other.wallMs > wallMs) {
      wallMs = other.wallMs;
      cpuMs = other.cpuMs;
    }
    mostCpuMs = std::max(mostCpuMs, other.mostCpuMs);
  }
};

// The longest gap between two ticks of a 1 ms timer on the event loop while the
// task that `start` begins runs to its end.
template <class Start>
Stall longestStall(Start start) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 lastCpu = 0;
  Stall worst;
  const auto gap = [&] {
    const qint64 now = clock.nsecsElapsed();
    const qint64 cpu = threadCpuNs();
    const double wallMs = static_cast<double>(now - last) / 1e6;
    const double cpuMs = static_cast<double>(cpu - lastCpu) / 1e6;
    worst.add(Stall{wallMs, cpuMs, cpuMs});
    last = now;
    lastCpu = cpu;
  };
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, gap);
  ticker.start();
  last = clock.nsecsElapsed();
  lastCpu = threadCpuNs();
  auto task = start();  // the call itself counts
  QCoro::waitFor(std::move(task));
  gap();
  return worst;
}

void reportStall(benchmark::State& state, const Stall& worst) {
  state.counters["stall_ms"] = worst.wallMs;
  state.counters["stall_cpu_ms"] = worst.cpuMs;
  state.counters["most_cpu_ms"] = worst.mostCpuMs;
}

void BM_StallDuringPutAll(benchmark::State& state) {
  const Dataset& data = dataset();
  Stall worst;
  for (auto _ : state) {
    state.PauseTiming();
    auto empty = std::make_unique<EmptyStore>();
    LocalStoreEntries entries = data.entries;  // the caller's own records, handed over
    state.ResumeTiming();

    worst.add(longestStall([&] { return empty->box.putAll(std::move(entries)); }));
    if (empty->box.length() != kRecords) state.SkipWithError("records missing");
    state.PauseTiming();
    empty.reset();
    state.ResumeTiming();
  }
  reportStall(state, worst);
}

void BM_StallDuringClear(benchmark::State& state) {
  const Dataset& data = dataset();
  Stall worst;
  for (auto _ : state) {
    state.PauseTiming();
    auto full = std::make_unique<EmptyStore>();
    full->box.putAllNow(data.entries);
    state.ResumeTiming();

    worst.add(longestStall([&] { return full->box.clear(); }));
    if (!full->box.isEmpty()) state.SkipWithError("records left");
    state.PauseTiming();
    full.reset();
    state.ResumeTiming();
  }
  reportStall(state, worst);
}

QCoro::Task<> openAndCount(QString path, int* count) {
  const QStringList names{QStringLiteral("pos_products")};
  std::unique_ptr<LocalStore> store = co_await LocalStore::openAsync(path, names);
  *count = store->collection(QStringLiteral("pos_products")).length();
  // Freeing a loaded catalogue is not part of opening it.
  QTimer::singleShot(0, [held = std::shared_ptr<LocalStore>(std::move(store))] {});
}

void BM_StallDuringOpen(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = writeCatalogue(dir);
  Stall worst;
  for (auto _ : state) {
    int count = 0;
    worst.add(longestStall([&] { return openAndCount(path, &count); }));
    if (count != kRecords) state.SkipWithError("records missing");
    state.PauseTiming();
    QCoreApplication::processEvents();  // frees the store
    state.ResumeTiming();
  }
  reportStall(state, worst);
}

BENCHMARK(BM_LocalStorePutAllAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawSqliteInsertAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawSqliteEncodeInsertAndReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawSqliteEncodeInsertReadBackAndDecode)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LocalStorePutAllAndReadBackText)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_LocalStoreReopenAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StallDuringPutAll)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StallDuringClear)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_StallDuringOpen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Prints the usual table and, at the end, the store against raw SQLite.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      const auto stall = run.counters.find("stall_ms");
      if (stall != run.counters.end()) {
        stalls[run.benchmark_name()] =
            Stall{stall->second.value, run.counters.at("stall_cpu_ms").value, run.counters.at("most_cpu_ms").value};
      }
      if (run.error_occurred) failed = true;
    }
  }
  bool failed = false;
  std::map<std::string, double> times;
  std::map<std::string, Stall> stalls;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);  // the event loop whose stalls are measured
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto time = [&](const char* name) {
    const auto it = reporter.times.find(std::string(name) + "/iterations:3/real_time");
    return it == reporter.times.end() ? -1.0 : it->second;
  };
  const double store = time("BM_LocalStorePutAllAndReadBack");
  const double storeText = time("BM_LocalStorePutAllAndReadBackText");
  const double raw = time("BM_RawSqliteInsertAndReadBack");
  const double rawEncoding = time("BM_RawSqliteEncodeInsertAndReadBack");
  const double rawDecoding = time("BM_RawSqliteEncodeInsertReadBackAndDecode");
  if (store > 0 && raw > 0) {
    std::printf("\nputAll + read back of %d records: store %.1f ms, raw SQLite %.1f ms, ratio %.2fx (budget 2x)\n",
                kRecords, store, raw, store / raw);
  }
  if (store > 0 && rawEncoding > 0) {
    std::printf("  raw SQLite encoding the same records in its timer: %.1f ms, ratio %.2fx\n", rawEncoding,
                store / rawEncoding);
  }
  if (store > 0 && rawDecoding > 0) {
    std::printf("  raw SQLite encoding them and decoding what it reads back: %.1f ms, ratio %.2fx (target 1.2x)\n",
                rawDecoding, store / rawDecoding);
  }
  if (storeText > 0 && rawEncoding > 0) {
    std::printf(
        "  store read back as text %.1f ms against raw SQLite encoding in its timer, ratio %.2fx (target 1.2x)\n",
        storeText, storeText / rawEncoding);
  }
  const auto stall = [&](const char* name) {
    const auto it = reporter.stalls.find(std::string(name) + "/iterations:3/real_time");
    return it == reporter.stalls.end() ? Stall{-1, -1, -1} : it->second;
  };
  if (!reporter.stalls.empty()) {
    std::printf(
        "longest event-loop stall with %d records (target 50 ms), with the main thread's CPU time in it and the "
        "most CPU time in one gap:\n",
        kRecords);
    for (const char* name : {"BM_StallDuringPutAll", "BM_StallDuringClear", "BM_StallDuringOpen"}) {
      const Stall s = stall(name);
      std::printf("  %s: %.1f ms (CPU %.1f ms), most CPU in one gap %.1f ms\n", name + 14, s.wallMs, s.cpuMs,
                  s.mostCpuMs);
    }
  }
  benchmark::Shutdown();
  return reporter.failed ? 1 : 0;
}
