// Scans answered from the code index's sale form of each product: what a sale
// line reads is the stored record's, through every kind of write and after the
// index is built again over the file; products sold at several prices or with
// selling options are read whole.

#include "features/pos/data/local/pos_scan_lookup.h"

#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/local/pos_product_index.h"

#include "core/storage/local_store.h"
#include "support/test_env.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

ProductBatchModel saleBatch(const QString& id, double price, double stock) {
  ProductBatchModel b;
  b.id = id;
  b.batchNumber = QStringLiteral("B-") + id;
  b.sellingPrice = price;
  b.costPrice = price * 0.7;
  b.stockLevel = stock;
  b.cashDiscount = 2;
  b.cashDiscountType = QStringLiteral("percentage");
  b.grnNumber = QStringLiteral("GRN-1");
  b.vendorName = QStringLiteral("Hill Traders");
  b.receivedDate = QDateTime::fromString(QStringLiteral("2026-03-01T08:00:00Z"), Qt::ISODate);
  b.expiryDate = QDateTime::fromString(QStringLiteral("2027-03-01T00:00:00Z"), Qt::ISODate);
  b.priceChangeHistory = {QJsonObject{{"price", price - 5}}};
  return b;
}

// The stored record as a sale line takes it: what the index does not keep (the
// batches' cost and legacy discount among it) at its defaults.
PosProduct asSold(PosProduct p) {
  const PosProduct defaults;
  p.imageUrl.reset();
  p.kitchenCategory.reset();
  p.preparationTimeMinutes.reset();
  p.modifierGroupIds.clear();
  p.recipeIngredients.clear();
  p.cachedAt = p.serverUpdatedAt = QDateTime();
  p.createdAt.reset();
  p.ingredientUnit.reset();
  for (ProductBatchModel& b : p.batches) {
    b.priceChangeHistory.clear();
    b.receivedDate.reset();
    b.expiryDate.reset();
    b.costPrice = 0;
    b.discount = 0;
    b.discountType = QStringLiteral("fixed");
    b.grnNumber.reset();
    b.grnId.reset();
    b.vendorName.reset();
  }
  return p;
}

// The record's map as text, times of reading left out: a difference shows.
std::string shown(std::optional<PosProduct> p) {
  if (!p) return "none";
  p->cachedAt = p->serverUpdatedAt = QDateTime();
  return QJsonDocument(p->toJson().toQJson().toObject()).toJson(QJsonDocument::Compact).toStdString();
}

struct ScanStore {
  std::shared_ptr<PosHiveService> hive = QCoro::waitFor(PosHiveService::init(testenv::makeDir("scan")));
  PosProductIndex index{hive->productsBox()};

  void put(const PosProduct& p) { hive->productsBox().putNow(p.serverId, p.toJson().toQJson()); }
  [[nodiscard]] PosProduct stored(const QString& key) const {
    return PosProduct::fromJson(hive->productsBox().get(key)->toObject());
  }
};

TEST(PosScanSaleForm, ALineReadsTheStoredRecordsSaleFieldsThroughWritesAndARebuild) {
  ScanStore s;
  PosProduct tea;
  tea.serverId = QStringLiteral("tea");
  tea.name = QStringLiteral("Ceylon Tea Ä 400g");
  tea.categoryId = QStringLiteral("Cat-1");
  tea.categoryName = QStringLiteral("Beverages");
  tea.barcode = QStringLiteral("4790001112223");
  tea.sku = QStringLiteral("Tea-400G");
  tea.sellingPrice = 950;
  tea.costPrice = 700.5;
  tea.currentStock = 12.5;
  tea.allowNegativeStock = false;
  tea.hasServiceCharge = true;
  tea.serviceChargePercentage = 10;
  tea.discount = 5;
  tea.discountType = QStringLiteral("percentage");
  tea.cardDiscount = 20;
  tea.trackingMethod = QStringLiteral("SERIALIZED");
  tea.measurementUnit = QStringLiteral("pcs");
  tea.warrantyDurationMonths = 6;
  tea.warrantyDuration = QStringLiteral("6 months");
  tea.expiryTracked = false;
  tea.description = QStringLiteral("Fine leaf tea");
  tea.reorderPoint = 4;
  tea.imageUrl = QStringLiteral("https://img.example/tea.png");
  tea.batches = {saleBatch("b1", 950, 0), saleBatch("b2", 950, 8)};
  tea.batches[0].status = BatchStatus::depleted;

  // A record the warm-up would not write: a number for a barcode, no cash
  // discount (the legacy one stands in), no cost price, an unknown batch status.
  const QJsonObject loose{
      {"name", "LOOSE Rice"},
      {"barcode", 4790002},
      {"isWeighted", true},
      {"pluCode", " 0042 "},
      {"sellingPrice", 180},
      {"discount", 3},
      {"productType", "product"},
      {"batches",
       QJsonArray{QJsonObject{{"_id", "r1"}, {"stockLevel", 30}, {"sellingPrice", 180}, {"status", "Held"}}}}};
  s.put(tea);
  s.hive->productsBox().putNow(QStringLiteral("loose"), loose);

  const PosScanLookup lookup(s.index, s.hive->productsBox());
  const auto sameSale = [&](const PosProductIndex& index, const QString& key) {
    const std::optional<PosProduct> kept = index.saleProduct(key);
    ASSERT_TRUE(kept) << key.toStdString();
    EXPECT_EQ(shown(kept), shown(asSold(s.stored(key)))) << key.toStdString();
  };
  sameSale(s.index, "tea");
  sameSale(s.index, "loose");
  EXPECT_EQ(lookup.bySku(QStringLiteral(" tea-400g "))->sku, "Tea-400G");  // as stored
  EXPECT_EQ(lookup.byBarcode(QStringLiteral("4790002"))->name, "LOOSE Rice");
  EXPECT_EQ(lookup.byPlu(QStringLiteral("42"))->pluCode, " 0042 ");
  EXPECT_EQ(s.index.saleProduct("loose")->batches[0].status.wire(), "Held");

  // A changed record is sold as changed; a removed one is gone.
  tea.sellingPrice = 990;
  tea.batches[1].stockLevel = 7;
  s.put(tea);
  EXPECT_EQ(lookup.byBarcode(QStringLiteral("4790001112223"))->sellingPrice, 990);
  sameSale(s.index, "tea");
  s.hive->productsBox().removeNow(QStringLiteral("loose"));
  EXPECT_FALSE(lookup.byBarcode(QStringLiteral("4790002")));
  EXPECT_FALSE(s.index.saleProduct("loose"));

  // Enough refills and removals to compact the shared texts: the survivors
  // still read right, and an index built over the file reads the same.
  for (int round = 0; round < 3; ++round) {
    LocalStoreEntries many;
    for (int i = 0; i < 400; ++i) {
      PosProduct p = tea;
      p.serverId = QStringLiteral("x%1").arg(i, 3, 10, QLatin1Char('0'));
      p.name = QStringLiteral("Item %1 Round %2").arg(i).arg(round);
      p.barcode = QStringLiteral("X%1").arg(i);
      many.emplace_back(p.serverId, p.toJson().toQJson());
    }
    s.hive->productsBox().putAllNow(many);
    LocalStore::Transaction removal = s.hive->transaction();
    for (const auto& [key, value] : many) removal.remove(s.hive->productsBox(), key);
    if (round < 2) removal.commitNow();
  }
  sameSale(s.index, "tea");
  sameSale(s.index, "x399");
  EXPECT_EQ(lookup.byBarcode(QStringLiteral("x17"))->name, "Item 17 Round 2");
  const PosProductIndex rebuilt(s.hive->productsBox());
  sameSale(rebuilt, "tea");
  sameSale(rebuilt, "x123");
}

TEST(PosScanSaleForm, ProductsWithSeveralPricesOrSellingOptionsAreReadWhole) {
  ScanStore s;
  PosProduct twoPrices;
  twoPrices.serverId = QStringLiteral("two");
  twoPrices.barcode = QStringLiteral("222");
  twoPrices.description = QStringLiteral("kept for the picker");
  twoPrices.batches = {saleBatch("a", 100, 3), saleBatch("b", 120, 3)};
  PosProduct options;
  options.serverId = QStringLiteral("opt");
  options.barcode = QStringLiteral("333");
  options.batches = {saleBatch("c", 100, 3)};
  options.batches[0].sellingOptions = {QJsonObject{{"code", "W1"}, {"price", 100}, {"warrantyDurationDays", 365}}};
  s.put(twoPrices);
  s.put(options);

  const PosScanLookup lookup(s.index, s.hive->productsBox());
  for (const QString& key : {QStringLiteral("two"), QStringLiteral("opt")}) {
    EXPECT_FALSE(s.index.saleProduct(key)) << key.toStdString();
  }
  EXPECT_EQ(shown(lookup.byBarcode(QStringLiteral("222"))), shown(s.stored("two")));
  EXPECT_EQ(shown(lookup.byBarcode(QStringLiteral("333"))), shown(s.stored("opt")));
}

}  // namespace
