// The point of sale's catalogue warm-up against its floor.
//
// 1. PosCacheNotifier::warmCache(forceRefresh: true) of 100 000 products in pages
//    of 1000 from the test back end on 127.0.0.1 (HTTP, each page read,
//    converted and written by the store's worker as it arrives, the code index
//    built beside it, the new catalogue put in place in one commit).
// 2. The floor, in the same run: the same page bodies parsed with
//    QJsonDocument::fromJson and their products inserted as they came (each
//    one's compact JSON under its id) into a raw SQLite file with the store's
//    schema and pragmas, in one transaction.
// Prints both times and their ratio (target: at most 1.5), the window thread's
// longest gap during the warm-up (a 1 ms timer read against a steady clock;
// target: at most 8 ms, none over 16 ms) and each phase's peak resident memory
// (VmHWM, reset through /proc/self/clear_refs before each phase; target for the
// warm-up: at most 400 MB).
//
// Run from a release build: ./bench/catalogue_warm_up_bench

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/presentation/providers/pos_cache_notifier.h"

#include "bench_size.h"
#include "core/config/api_config.h"
#include "core/providers/active_location_id.h"
#include "core/storage/local_store.h"
#include "core/storage/secure_storage_service.h"
#include "raw_sqlite.h"
#include "served_as_is.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kProducts = benchSize(100000, 2000);
constexpr int kPage = 1000;

class BenchAuth : public AuthNotifier {
 public:
  BenchAuth(Ref ref, AuthState state) : AuthNotifier(nullptr, ref) { setState(std::move(state)); }
};

QJsonObject productAt(int i) {
  return QJsonObject{
      {"_id", QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0'))},
      {"name", QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i)},
      {"type", "product"},
      {"price", 150 + i % 100},
      {"averageCost", 120.5},
      {"stockLevel", 250 - i % 40},
      {"barcode", QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0'))},
      {"sku", QStringLiteral("SKU-%1").arg(i)},
      {"trackingMethod", "QUANTITY"},
      {"discount", 5},
      {"category", QJsonObject{{"_id", QStringLiteral("cat%1").arg(i % 50)}, {"name", "Beverages"}}},
      {"batches", QJsonArray{QJsonObject{{"_id", QStringLiteral("b%1").arg(i)},
                                         {"batchNumber", "B-1"},
                                         {"sellingPrice", 150 + i % 100},
                                         {"stockLevel", 40}}}},
  };
}

std::vector<std::string> pageBodies() {
  std::vector<std::string> pages;
  for (int from = 0; from < kProducts; from += kPage) {
    QJsonArray docs;
    for (int i = from; i < from + kPage; ++i) docs.append(productAt(i));
    const QJsonObject body{{"data", QJsonObject{{"docs", docs}, {"total", kProducts}, {"pages", kProducts / kPage}}}};
    pages.push_back(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString());
  }
  return pages;
}

void resetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

long peakKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}

// The floor: the same bodies parsed, their products inserted as they came.
double floorMs(const std::vector<std::string>& pages, const QString& folder) {
  sqlite3* db = rawsqlite::openProductsTable(folder + QStringLiteral("/raw.sqlite"));
  QElapsedTimer clock;
  clock.start();
  rawsqlite::Rows rows;
  rows.reserve(kProducts);
  for (const std::string& page : pages) {
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(page)).object();
    for (const QJsonValue& doc : body.value("data").toObject().value("docs").toArray()) {
      const QJsonObject product = doc.toObject();
      rows.emplace_back(product.value("_id").toString().toUtf8(),
                        QJsonDocument(product).toJson(QJsonDocument::Compact));
    }
  }
  rawsqlite::insertAll(db, rows);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  sqlite3_close(db);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<std::string> pages = pageBodies();

  TestBackend backend;
  ApiConfig::setBaseUrl(backend.baseUrl());
  // Each page is sent as it was encoded here, with its length: the test
  // server spends nothing per request, so the figure is the client's.
  std::vector<std::shared_ptr<const std::string>> served;
  for (const std::string& page : pages) served.push_back(std::make_shared<const std::string>(page));
  const auto beyond = std::make_shared<const std::string>(R"({"data":{"docs":[]}})");
  backend.on("GET", "/api/v1/products", [&served, beyond](const RecordedRequest& r) {
    const int page = r.param("page").toInt();
    return bench::servedAsIs(
        page >= 1 && page <= static_cast<int>(served.size()) ? served[static_cast<std::size_t>(page - 1)] : beyond);
  });
  backend.onJson("GET", "/api/v1/categories", 200, QJsonObject{{"data", QJsonArray{}}});
  backend.onJson("GET", "/api/v1/customers", 200, QJsonObject{{"data", QJsonArray{}}});
  backend.onJson("GET", "/api/v1/pos-sales", 200, QJsonObject{{"data", QJsonArray{}}});

  QTemporaryDir dir;
  auto storage = std::make_shared<SecureStorageService>(SecureStorageService::withKey(QByteArray(32, 'k'), dir.path()));
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path() + QStringLiteral("/pos")));
  UserModel user;
  user.id = QStringLiteral("u1");
  user.role = QStringLiteral("business_owner");
  user.branchId = QStringLiteral("B1");
  const AuthState auth{.user = user, .status = AuthStatus::authenticated};
  ProviderContainer container(
      {secureStorageProvider.overrideWithValue(storage), posHiveProvider.overrideWithValue(hive),
       authProvider.overrideWith([auth](Ref& ref) { return std::make_shared<BenchAuth>(ref, auth); }),
       activeLocationIdProvider.overrideWithValue(
           std::make_shared<ActiveLocationIdSource>([] { return std::optional<QString>(QStringLiteral("B1")); }))});
  // The scanner's code index follows the refill, as on the sale screen.
  PosProductIndex& index = container.read(posProductIndexProvider);

  // The window's thread: the longest wait between two ticks of a 1 ms timer.
  QElapsedTimer steady;
  qint64 lastTick = 0;
  qint64 longestGap = 0;
  int gapsOver16 = 0;
  int ticks = 0;
  QTimer ticker;
  ticker.setInterval(1);
  // The thread's own CPU time in the longest gap: its work there, the rest
  // being the machine's other threads.
  qint64 lastCpu = 0;
  qint64 longestGapCpu = 0;
  const auto threadCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  };
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = steady.nsecsElapsed();
    const qint64 cpu = threadCpu();
    const qint64 gap = now - lastTick;
    if (gap > longestGap) {
      longestGap = gap;
      longestGapCpu = cpu - lastCpu;
    }
    if (gap > 16'000'000) ++gapsOver16;
    lastTick = now;
    lastCpu = cpu;
    ++ticks;
  });

  resetPeak();
  QElapsedTimer clock;
  clock.start();
  steady.start();
  lastCpu = threadCpu();
  ticker.start();
  QCoro::waitFor(container.read(posCacheNotifierProvider).warmCache(true));
  ticker.stop();
  const double warmMs = double(clock.nsecsElapsed()) / 1e6;
  const long warmPeak = peakKb();
  const PosCacheState& state = container.read(posCacheNotifierProvider).state();
  if (state.error || hive->productsBox().length() != kProducts ||
      index.exactMatches(QStringLiteral("SKU-%1").arg(kProducts - 1)).size() != 1) {
    std::fprintf(stderr, "warm-up did not fill the store: %s\n", state.message.toUtf8().constData());
    return 1;
  }

  resetPeak();
  const double rawMs = floorMs(pages, dir.path());
  const long rawPeak = peakKb();

  std::printf("warmCache(forceRefresh) of %d products in pages of %d: %.0f ms, peak RSS %ld kB (target <= 400 MB)\n",
              kProducts, kPage, warmMs, warmPeak);
  std::printf(
      "window thread during it: longest gap %.1f ms (target <= 8; %.1f ms of it the thread's own CPU), %d gaps over "
      "16 ms (target 0), %d ticks\n",
      double(longestGap) / 1e6, double(longestGapCpu) / 1e6, gapsOver16, ticks);
  std::printf(
      "parse the same pages (fromJson) + raw SQLite insert as they came, one transaction: %.0f ms, peak RSS "
      "%ld kB\n",
      rawMs, rawPeak);
  std::printf("ratio %.2fx (target <= 1.5)\n", warmMs / rawMs);
  return 0;
}
