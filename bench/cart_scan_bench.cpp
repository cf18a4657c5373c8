// The cart's scan resolution among 100 000 cached products: a barcode, a typed
// PLU, an SKU and a code that matches nothing, each answered through the code
// index (PosScanLookup) and by a walk that reads every record in key order and
// stops at the first match, in the same run. Both must give the same product.
// Budget: under 1 ms a lookup through the index.
//
// Run from a release build: ./bench/cart_scan_bench

#include "features/pos/data/local/models/pos_product.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"
#include "features/pos/data/local/pos_scan_lookup.h"

#include "bench_size.h"
#include "core/storage/local_store.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

const int kProducts = benchSize(100000, 1000);
const int kIndexLookups = benchSize(2000, 50);
const int kWalks = benchSize(5, 1);

QString idOf(int i) { return QStringLiteral("65f0c0ffee%1").arg(i, 14, 10, QLatin1Char('0')); }
QString barcodeOf(int i) { return QStringLiteral("479%1").arg(i, 10, 10, QLatin1Char('0')); }
QString skuOf(int i) { return QStringLiteral("SKU-%1").arg(i); }
// Weighed products (every tenth) carry a PLU of up to five digits.
QString pluOf(int i) { return QString::number(i / 10 + 1); }

PosProduct productAt(int i) {
  PosProduct p;
  p.serverId = idOf(i);
  p.name = QStringLiteral("Product %1 Ceylon Tea Premium 400g").arg(i);
  p.categoryId = QStringLiteral("cat%1").arg(i % 50);
  p.barcode = barcodeOf(i);
  p.sku = skuOf(i);
  p.sellingPrice = 150.0 + i % 100;
  p.currentStock = 250.0 - i % 40;
  p.trackingMethod = QStringLiteral("QUANTITY");
  p.isWeighted = i % 10 == 0;
  if (p.isWeighted) p.pluCode = pluOf(i);
  p.batches = {ProductBatchModel::fromStored(QJsonObject{{"_id", idOf(i) + "b1"},
                                                         {"stockLevel", 25.0 + i % 40},
                                                         {"sellingPrice", p.sellingPrice},
                                                         {"sellingOptions", QJsonArray{}}})};
  return p;
}

using Rule = bool (*)(const PosProduct&, const QString&);

// Every record read as the cart reads it, in key order, until the rule accepts one.
std::optional<PosProduct> walk(const LocalCollection& products, const QString& code, Rule rule) {
  std::optional<PosProduct> found;
  products.forEach([&](const QString&, const QJsonValue& value) {
    PosProduct p = PosProduct::fromJson(value.toObject());
    if (rule(p, code)) found = std::move(p);
    return !found;
  });
  return found;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Kind {
  const char* name;
  std::function<QString(int)> code;  // for the n-th lookup
  Rule rule;
  std::optional<PosProduct> (PosScanLookup::*indexed)(const QString&) const;
  bool found = true;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  LocalStoreEntries entries;
  entries.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) entries.emplace_back(idOf(i), productAt(i).toJson().toQJson());
  hive->productsBox().putAllNow(entries);
  const PosProductIndex index(hive->productsBox());
  const PosScanLookup lookup(index, hive->productsBox());

  // Codes spread over the catalogue; the walks take the last ones, their worst case.
  const Kind kinds[] = {
      {"barcode", [](int n) { return barcodeOf(kProducts - 1 - n % 97); }, PosScanLookup::barcodeMatches,
       &PosScanLookup::byBarcode},
      {"PLU", [](int n) { return pluOf(kProducts - 10 - 10 * (n % 97)); }, PosScanLookup::pluMatches,
       &PosScanLookup::byPlu},
      {"SKU", [](int n) { return skuOf(kProducts - 1 - n % 97); }, PosScanLookup::skuMatches, &PosScanLookup::bySku},
      {"miss", [](int n) { return QStringLiteral("NOPE-%1").arg(n); }, PosScanLookup::barcodeMatches,
       &PosScanLookup::byBarcode, false},
  };
  std::printf("scan resolution among %d cached products (index: median of %d; walk: median of %d)\n", kProducts,
              kIndexLookups, kWalks);
  bool within = true;
  for (const Kind& kind : kinds) {
    std::vector<double> indexUs;
    for (int n = 0; n < kIndexLookups; ++n) {
      const QString code = kind.code(n);
      QElapsedTimer clock;
      clock.start();
      const std::optional<PosProduct> found = (lookup.*kind.indexed)(code);
      indexUs.push_back(double(clock.nsecsElapsed()) / 1e3);
      if (found.has_value() != kind.found) {
        std::fprintf(stderr, "%s %s: wrong answer\n", kind.name, qPrintable(code));
        return 1;
      }
    }
    std::vector<double> walkUs;
    for (int n = 0; n < kWalks; ++n) {
      const QString code = kind.code(n);
      QElapsedTimer clock;
      clock.start();
      const std::optional<PosProduct> walked = walk(hive->productsBox(), code, kind.rule);
      walkUs.push_back(double(clock.nsecsElapsed()) / 1e3);
      const std::optional<PosProduct> indexed = (lookup.*kind.indexed)(code);
      if (walked.has_value() != indexed.has_value() || (walked && walked->serverId != indexed->serverId)) {
        std::fprintf(stderr, "%s %s: index and walk disagree\n", kind.name, qPrintable(code));
        return 1;
      }
    }
    const double i = median(indexUs);
    const double w = median(walkUs);
    within = within && i < 1000.0;
    std::printf("  %-8s index %8.2f us   walk %10.1f us   walk/index %8.0fx\n", kind.name, i, w, w / i);
  }
  std::printf("  budget under 1 ms a lookup: %s\n", within ? "met" : "MISSED");
  return within ? 0 : 1;
}
