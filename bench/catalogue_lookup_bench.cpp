// The point of sale's scanned-code lookup over a large cached catalogue, and the
// cost of keeping the code index while the catalogue is loaded.
//
// 1. getProducts(1, code) among 100 000 cached products, by barcode, SKU, PLU
//    and scale code: the median of 2 000 lookups each, beside the physical
//    floor (a std::unordered_map of the same codes to the same product models
//    held in memory, the pair alternating lookup by lookup). Target: 10 us a
//    lookup (13 to 16 us in the round before the catalogue left memory).
// 2. Loading the 100 000 PosProduct::toJson maps into "pos_products" with the
//    index beside it (one putAll, the index following the change signal), against
//    a raw SQLite insert of the same bytes in one transaction with the same
//    schema and pragmas, in the same run. Budget: within 2x.
//
// Run from a release build: ./bench/catalogue_lookup_bench

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/products/data/repositories/product_repository_impl.h"

#include "bench_size.h"
#include "core/storage/local_store.h"
#include "raw_sqlite.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

const int kProducts = benchSize(100000, 1000);
const int kLookups = benchSize(2000, 50);
const int kLoadRuns = benchSize(5, 1);

QString idOf(int i) { return QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0')); }
QString barcodeOf(int i) { return QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0')); }
QString skuOf(int i) { return QStringLiteral("SKU-%1").arg(i); }
QString pluOf(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

PosProduct productAt(int i) {
  PosProduct p;
  p.serverId = idOf(i);
  p.name = QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i);
  p.categoryId = QStringLiteral("cat%1").arg(i % 50);
  p.categoryName = QStringLiteral("Beverages %1").arg(i % 50);
  p.barcode = barcodeOf(i);
  p.sellingPrice = 150.0 + i % 100;
  p.costPrice = 120.5;
  p.currentStock = 250.0 - i % 40;
  p.discount = 5;
  p.cashDiscount = 5;
  p.description = QStringLiteral("Fine leaf tea from the hill country, packed fresh, item %1").arg(i);
  p.sku = skuOf(i);
  p.trackingMethod = QStringLiteral("QUANTITY");
  p.measurementUnit = QStringLiteral("pcs");
  p.reorderPoint = 20;
  p.pluCode = pluOf(i);
  p.isWeighted = i % 10 == 0;
  p.batches = {ProductBatchModel::fromStored(QJsonObject{{"_id", idOf(i) + "b1"},
                                                         {"batchNumber", QStringLiteral("B-%1").arg(i)},
                                                         {"stockLevel", 25.0 + i % 40},
                                                         {"costPrice", 120.5},
                                                         {"sellingPrice", 150.0 + i % 100},
                                                         {"sellingOptions", QJsonArray{}}})};
  return p;
}

// The physical floor: each code (trimmed, lower case; a PLU by its whole value)
// to the product model's place in memory.
struct Floor {
  std::vector<ProductModel> models;
  std::unordered_map<QString, std::size_t> codes;
  std::unordered_map<qint64, std::size_t> pluValues;
  [[nodiscard]] QList<ProductModel> find(const QString& code) const {
    const QString c = code.trimmed().toLower();
    if (const auto it = codes.find(c); it != codes.end()) return {models[it->second]};
    if (const std::optional<QString> group = PosProductIndex::scalePluGroup(c)) {
      if (const auto it = pluValues.find(group->toLongLong()); it != pluValues.end()) return {models[it->second]};
    }
    return {};
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds of one load of every map into a fresh store, with its index or
// without one.
double load(const LocalStoreEntries& entries, bool withIndex) {
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  std::optional<PosProductIndex> index;
  if (withIndex) index.emplace(hive->productsBox());
  LocalStoreEntries copy = entries;
  QElapsedTimer clock;
  clock.start();
  QCoro::waitFor(hive->productsBox().putAll(std::move(copy)));
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  if (index && index->exactMatches(barcodeOf(kProducts - 1)).size() != 1) {
    std::fprintf(stderr, "index out of step\n");
    std::exit(1);
  }
  return ms;
}

// Milliseconds of a raw insert of the same bytes in one transaction.
double rawInsert(const rawsqlite::Rows& rows) {
  QTemporaryDir dir;
  sqlite3* db = rawsqlite::openProductsTable(dir.filePath(QStringLiteral("raw.sqlite")));
  QElapsedTimer clock;
  clock.start();
  rawsqlite::insertAll(db, rows);
  const double ms = double(clock.nsecsElapsed()) / 1e6;
  sqlite3_close(db);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);

  LocalStoreEntries entries;
  std::vector<std::pair<QByteArray, QByteArray>> rows;
  entries.reserve(kProducts);
  rows.reserve(kProducts);
  Floor floor;
  floor.models.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    const PosProduct p = productAt(i);
    const QJsonValue map = p.toJson().toQJson();
    rows.emplace_back(idOf(i).toUtf8(), LocalStore::encode(map));
    entries.emplace_back(idOf(i), map);
    const std::size_t at = floor.models.size();
    floor.codes.emplace(p.barcode->toLower(), at);
    floor.codes.emplace(p.sku->toLower(), at);
    floor.codes.emplace(*p.pluCode, at);
    floor.pluValues.emplace(p.pluCode->toLongLong(), at);
    floor.models.push_back(ProductModel::fromPosProduct(p));
  }

  // 1. Lookups.
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  hive->productsBox().putAllNow(entries);
  QElapsedTimer indexClock;
  indexClock.start();
  auto index = std::make_shared<PosProductIndex>(hive->productsBox());
  const double indexMs = double(indexClock.nsecsElapsed()) / 1e6;
  ProductRepositoryImpl repository(nullptr, hive, index);
  struct Kind {
    const char* name;
    QString (*code)(int);
  };
  const Kind kinds[] = {
      {"barcode", barcodeOf},
      {"SKU", skuOf},
      {"PLU", pluOf},
      // "2", a digit, the four-digit PLU group, five weight digits, a check digit.
      {"scale code",
       [](int i) {
         return QStringLiteral("21") + QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')) +
                QStringLiteral("005007");
       }},
  };
  std::printf("getProducts(1, code) among %d cached products, %d lookups each:\n", kProducts, kLookups);
  bool within = true;
  for (const Kind& kind : kinds) {
    std::vector<double> us;
    std::vector<double> floorUs;
    us.reserve(kLookups);
    floorUs.reserve(kLookups);
    for (int n = 0; n < kLookups; ++n) {
      const QString code = kind.code((n * 7919) % kProducts);
      QElapsedTimer clock;
      clock.start();
      const QList<ProductModel> found = QCoro::waitFor(repository.getProducts(1, code));
      us.push_back(double(clock.nsecsElapsed()) / 1e3);
      clock.start();
      const QList<ProductModel> floored = floor.find(code);
      floorUs.push_back(double(clock.nsecsElapsed()) / 1e3);
      if (found.size() != 1 || floored.size() != 1 || found.first().toJson() != floored.first().toJson()) {
        std::fprintf(stderr, "%s %s: %lld products, not the floor's\n", kind.name, qPrintable(code),
                     qsizetype(found.size()));
        return 1;
      }
    }
    const double m = median(us);
    const double f = median(floorUs);
    within = within && m <= 10.0;
    std::printf(
        "  by %-10s median %7.2f us, p90 %7.2f us   unordered_map floor %6.2f us (ratio %5.2fx)\n", kind.name, m,
        [&] {
          std::sort(us.begin(), us.end());
          return us[us.size() * 9 / 10];
        }(),
        f, m / f);
  }
  std::printf("  target 10 us a lookup: %s\n", within ? "met" : "MISSED");

  // 2. Loading with the index against raw SQLite.
  std::vector<double> store;
  std::vector<double> bare;
  std::vector<double> raw;
  for (int run = 0; run < kLoadRuns; ++run) {
    store.push_back(load(entries, true));
    bare.push_back(load(entries, false));
    raw.push_back(rawInsert(rows));
  }
  const double s = median(store);
  const double b = median(bare);
  const double r = median(raw);
  std::printf(
      "\nloading %d PosProduct maps (median of %d): store with index %.1f ms, raw SQLite %.1f ms, ratio %.2fx "
      "(budget 2x)\n",
      kProducts, kLoadRuns, s, r, s / r);
  std::printf(
      "  store without index %.1f ms (ratio %.2fx); building the index over the loaded catalogue alone: %.1f ms\n", b,
      b / r, indexMs);
  return 0;
}
