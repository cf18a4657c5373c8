// The cart's scan resolution among 100 000 cached products: a barcode, a typed
// PLU, an SKU, a scale code and a code that matches nothing, each answered
// through the code index (PosScanLookup), against the physical floor (a
// std::unordered_map of the same codes to the products held in memory, the
// product copied out) and a walk that reads every record in key order and stops
// at the first match, in the same run. All must give the same product.
// Target: a median of at most 10 us a lookup through the index (the catalogue
// held in memory as decoded records answered in 4.9-5.7 us).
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
#include <unordered_map>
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

// "2", a digit, the four-digit PLU group, five weight digits (0.5 kg), a check
// digit; the PLU of the n-th product below the last ten has four digits at most.
QString scaleCodeOf(int i) {
  return QStringLiteral("21") + pluOf(i).rightJustified(4, QLatin1Char('0')) + QStringLiteral("00500") +
         QString::number(i % 10);
}
std::optional<QString> scalePlu(const QString& code) {
  const auto scale = PosScanLookup::parseScaleCode(code);
  return scale ? std::optional<QString>(scale->plu) : std::nullopt;
}
bool scaleMatches(const PosProduct& p, const QString& code) {
  const auto plu = scalePlu(code);
  return plu && PosScanLookup::pluMatches(p, *plu);
}

// The physical floor: each code to the product's place in memory.
struct Floor {
  std::vector<PosProduct> products;
  std::unordered_map<QString, std::size_t> barcodes;
  std::unordered_map<QString, std::size_t> skus;
  std::unordered_map<QString, std::size_t> plus;
  [[nodiscard]] std::optional<PosProduct> find(const std::unordered_map<QString, std::size_t>& codes,
                                               const QString& code) const {
    const auto it = codes.find(code.trimmed().toLower());
    return it == codes.end() ? std::nullopt : std::optional<PosProduct>(products[it->second]);
  }
};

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
  std::function<std::optional<PosProduct>(const PosScanLookup&, const QString&)> indexed;
  std::function<std::optional<PosProduct>(const Floor&, const QString&)> floor;
  bool found = true;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  auto hive = QCoro::waitFor(PosHiveService::init(dir.path()));
  LocalStoreEntries entries;
  entries.reserve(kProducts);
  Floor floor;
  floor.products.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) {
    PosProduct p = productAt(i);
    entries.emplace_back(idOf(i), p.toJson().toQJson());
    const std::size_t at = floor.products.size();
    floor.barcodes.emplace(p.barcode->toLower(), at);
    floor.skus.emplace(p.sku->toLower(), at);
    if (p.pluCode) floor.plus.emplace(*p.pluCode, at);
    floor.products.push_back(std::move(p));
  }
  hive->productsBox().putAllNow(entries);
  const PosProductIndex index(hive->productsBox());
  const PosScanLookup lookup(index, hive->productsBox());

  // Codes spread over the catalogue; the walks take the last ones, their worst case.
  using L = const PosScanLookup&;
  using F = const Floor&;
  using C = const QString&;
  const Kind kinds[] = {
      {"barcode", [](int n) { return barcodeOf(kProducts - 1 - n % 97); }, PosScanLookup::barcodeMatches,
       [](L l, C c) { return l.byBarcode(c); }, [](F f, C c) { return f.find(f.barcodes, c); }},
      {"PLU", [](int n) { return pluOf(kProducts - 10 - 10 * (n % 97)); }, PosScanLookup::pluMatches,
       [](L l, C c) { return l.byPlu(c); }, [](F f, C c) { return f.find(f.plus, c); }},
      {"SKU", [](int n) { return skuOf(kProducts - 1 - n % 97); }, PosScanLookup::skuMatches,
       [](L l, C c) { return l.bySku(c); }, [](F f, C c) { return f.find(f.skus, c); }},
      {"scale", [](int n) { return scaleCodeOf(kProducts - 20 - 10 * (n % 97)); }, scaleMatches,
       [](L l, C c) { return l.byPlu(*scalePlu(c)); },
       [](F f, C c) { return f.find(f.plus, QString::number(scalePlu(c)->toInt())); }},
      {"miss", [](int n) { return QStringLiteral("NOPE-%1").arg(n); }, PosScanLookup::barcodeMatches,
       [](L l, C c) { return l.byBarcode(c); }, [](F f, C c) { return f.find(f.barcodes, c); }, false},
  };
  std::printf("scan resolution among %d cached products (index: median of %d; walk: median of %d)\n", kProducts,
              kIndexLookups, kWalks);
  bool within = true;
  for (const Kind& kind : kinds) {
    std::vector<double> indexUs;
    std::vector<double> floorUs;
    // The pair alternates, lookup by lookup.
    for (int n = 0; n < kIndexLookups; ++n) {
      const QString code = kind.code(n);
      QElapsedTimer clock;
      clock.start();
      const std::optional<PosProduct> found = kind.indexed(lookup, code);
      indexUs.push_back(double(clock.nsecsElapsed()) / 1e3);
      clock.start();
      const std::optional<PosProduct> floored = kind.floor(floor, code);
      floorUs.push_back(double(clock.nsecsElapsed()) / 1e3);
      if (found.has_value() != kind.found || floored.has_value() != kind.found ||
          (found && found->serverId != floored->serverId)) {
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
      const std::optional<PosProduct> indexed = kind.indexed(lookup, code);
      if (walked.has_value() != indexed.has_value() || (walked && walked->serverId != indexed->serverId)) {
        std::fprintf(stderr, "%s %s: index and walk disagree\n", kind.name, qPrintable(code));
        return 1;
      }
    }
    const double i = median(indexUs);
    const double f = median(floorUs);
    const double w = median(walkUs);
    within = within && i <= 10.0;
    std::printf("  %-8s index %7.2f us   unordered_map floor %6.2f us (index/floor %5.2fx)   walk %10.1f us\n",
                kind.name, i, f, i / f, w);
  }
  std::printf("  target a median of at most 10 us a lookup (in-memory records last round: 4.9-5.7 us): %s\n",
              within ? "met" : "MISSED");
  // A missed target is reported, not failed: the smoke run checks no figure.
  return 0;
}
