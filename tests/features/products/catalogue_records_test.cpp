/*
 * Feeds small JSON literals to the readers of products, batches, serials, categories and stock
 * reports, and checks the defaults, fallbacks and refusals they apply. The usual path is parse()
 * to a QJsonObject, then a model's fromJson(), and where writing matters toJson(), whose
 * OrderedJson is checked for key order directly and for values through qt(). A value of the wrong
 * kind is expected to throw JsonReadError in the strict readers, while a few fields and the branch
 * line accept it and fall back. The tests share no state, so they can run in any order.
 */
#include "features/pos/data/local/models/pos_product.h"
#include "features/products/data/models/category_model.h"
#include "features/products/data/models/inventory_ledger_model.h"
#include "features/products/data/models/product_batch_model.h"
#include "features/products/data/models/product_branch_distribution_model.h"
#include "features/products/data/models/product_model.h"
#include "features/products/data/models/product_serial_model.h"
#include "features/products/data/models/recipe_cost_model.h"
#include "features/products/data/models/stock_valuation_model.h"

#include "core/utils/json_reader.h"
#include "support/wire_status_check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Text that does not parse yields an empty object, which the readers accept as a record full of
// defaults. A mistyped literal therefore shows up as unexpected default values, not as a parse
// error.
QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

// An OrderedJson object read back as Qt's JSON.
QJsonObject qt(const OrderedJson& o) { return o.toQJson().toObject(); }

TEST(ProductModelTest, EmptyObjectGivesTheDefaults) {
  const ProductModel p = ProductModel::fromJson({});
  EXPECT_EQ(p.id, "");
  EXPECT_EQ(p.type, "product");
  EXPECT_EQ(p.trackingMethod, "NONE");
  EXPECT_TRUE(p.isActive);
  EXPECT_EQ(p.measurementUnit, "pcs");
  EXPECT_FALSE(p.category);
  EXPECT_FALSE(p.batches);  // none, not an empty list
  EXPECT_TRUE(p.recipeIngredients.isEmpty());
  EXPECT_EQ(p.cashDiscount, 0);
  for (const QString& type : {p.discountType, p.cashDiscountType, p.cardDiscountType}) EXPECT_EQ(type, "fixed");
}

TEST(ProductModelTest, DiscountRulesAndDerivedPrices) {
  struct Case {
    const char* json;
    double cashDiscount;
    const char* cashType;
    const char* cardType;
    double cashPrice;
    double cardPrice;
    bool both;
  };
  // The legacy type also serves a cash discount that has none of its own: 5 with "percentage"
  // takes 10 off 200. A discount of 0 loses its type and reads "fixed", as the card discount of 0
  // shows. The card side has no legacy fallback, so the first case still charges 200 by card.
  const Case cases[] = {
      // The legacy discount stands in for a missing cash discount.
      {R"({"price":200,"discount":10,"discountType":"percentage"})", 10, "percentage", "fixed", 180, 200, false},
      // A cash discount of 0 has type "fixed", yet the price still falls back to
      // the legacy 10 %, which also counts as a cash discount for "both".
      {R"({"price":200,"discount":10,"discountType":"percentage","cashDiscount":0,"cardDiscount":5})", 0, "fixed",
       "fixed", 180, 195, true},
      {R"({"price":200,"cashDiscount":5,"discountType":"percentage"})", 5, "percentage", "fixed", 190, 200, false},
      {R"({"price":200,"cardDiscount":0,"cardDiscountType":"percentage"})", 0, "fixed", "fixed", 200, 200, false},
      {R"({"price":200,"cardDiscount":10,"cardDiscountType":"percentage"})", 0, "fixed", "percentage", 200, 180, false},
      // A fixed discount above the price gives 0; a type other than "fixed"
      // (even "Fixed") is a percentage.
      {R"({"price":200,"cashDiscount":300,"cashDiscountType":"fixed"})", 300, "fixed", "fixed", 0, 200, false},
      {R"({"price":200,"cashDiscount":10,"cashDiscountType":"Fixed"})", 10, "Fixed", "fixed", 180, 200, false},
      // "discountType" is taken as the text of any value.
      {R"({"price":100,"discount":1,"discountType":7})", 1, "7", "fixed", 99, 100, false},
  };
  for (const Case& c : cases) {
    const ProductModel p = ProductModel::fromJson(parse(c.json));
    EXPECT_EQ(p.cashDiscount, c.cashDiscount) << c.json;
    EXPECT_EQ(p.cashDiscountType, c.cashType) << c.json;
    EXPECT_EQ(p.cardDiscountType, c.cardType) << c.json;
    EXPECT_DOUBLE_EQ(p.effectiveCashPrice(), c.cashPrice) << c.json;
    EXPECT_DOUBLE_EQ(p.effectiveCardPrice(), c.cardPrice) << c.json;
    // Savings follow the price actually charged: a fixed 300 off 200 saves 200, not 300.
    EXPECT_DOUBLE_EQ(p.cashSavings(), p.price - c.cashPrice) << c.json;
    EXPECT_EQ(p.hasBothDiscounts(), c.both) << c.json;
  }
}

TEST(ProductModelTest, WrongKindsFailTheWholeRead) {
  // One bad value anywhere, even inside a nested batch or a list, refuses the whole product, so no
  // half-read record comes back. Numbers given as text are not converted, and 2.5 is refused where
  // whole minutes are expected.
  for (const char* json :
       {R"({"price":"200"})", R"({"name":5})", R"({"preparationTimeMinutes":2.5})", R"({"ingredientUnit":"kg"})",
        R"({"recipeIngredients":["x"]})", R"({"modifierGroupIds":[1]})", R"({"batches":[{"costPrice":"1"}]})",
        R"({"isActive":"yes"})", R"({"cashDiscount":"5"})"}) {
    EXPECT_THROW(ProductModel::fromJson(parse(json)), JsonReadError) << json;
  }
  // Not errors: a bare category id, an unparsable date, a fractional warranty.
  const ProductModel p =
      ProductModel::fromJson(parse(R"({"category":"abc","createdAt":"yesterday","warrantyDurationMonths":-2.9})"));
  EXPECT_FALSE(p.category);
  EXPECT_FALSE(p.createdAt);
  // The fraction is cut toward zero, so -2.9 gives -2 and not -3. The preparation time above
  // refuses a fraction instead.
  EXPECT_EQ(p.warrantyDurationMonths, -2);
  // The bare id is not kept anywhere the writer can see, so writing this product back gives a null
  // category in place of "abc".
  EXPECT_TRUE(qt(p.toJson()).value("category").isNull());
}

TEST(ProductModelTest, ToJsonWritesThirtyFiveKeysInOrder) {
  ProductModel p = ProductModel::fromJson(parse(
      R"({"_id":"p1","category":{"_id":"c1","name":"Phones"},"discount":2,"cashDiscount":5,"cashDiscountType":"percentage",
          "batches":[],"updatedAt":"2024-03-01T10:00:00Z","ingredientUnit":{"purchaseUnit":"l"}})"));
  const OrderedJson json = p.toJson();
  const QStringList keys = json.keys();
  // The literal names only a few fields, yet the full set of keys is written. The count and order
  // are taken from the OrderedJson because qt() would sort the keys.
  ASSERT_EQ(keys.size(), 35);
  EXPECT_EQ(keys.first(), "_id");
  EXPECT_EQ(keys.last(), "updatedAt");
  EXPECT_EQ(keys.mid(20, 6), QStringList({"discount", "discountType", "cashDiscount", "cashDiscountType",
                                          "cardDiscount", "cardDiscountType"}));
  const QJsonObject o = qt(json);
  EXPECT_EQ(o.value("category"), "c1");
  EXPECT_EQ(o.value("discount"), 5);  // the cash discount wins over the legacy 2
  // The type goes with the amount: since the cash discount is written under the legacy key, its
  // type is written there too.
  EXPECT_EQ(o.value("discountType"), "percentage");
  EXPECT_EQ(o.value("batches"), QJsonArray());
  // Dates go out in UTC with milliseconds, even when they came in without them.
  EXPECT_EQ(o.value("updatedAt"), "2024-03-01T10:00:00.000Z");
  // The storage unit was not in the input, so this is the default filled in for a partly given
  // unit.
  EXPECT_EQ(o.value("ingredientUnit").toObject().value("storageUnit"), "g");
  // Read back, the dates survive; the category went out as its bare id.
  const ProductModel again = ProductModel::fromJson(o);
  EXPECT_FALSE(again.category);
  EXPECT_EQ(again.updatedAt, p.updatedAt);

  // An explicit 0.0 is a given value, not an absent one, so it replaces the 5. With no cash
  // discount left, the writer goes back to the legacy 2, which the model had kept all along.
  p = p.copyWith({.cashDiscount = 0.0});
  EXPECT_EQ(qt(p.toJson()).value("discount"), 2);
}

TEST(ProductModelTest, CopyWithKeepsEveryFieldNotGiven) {
  // The literal fills nested and optional fields on purpose: one left at its default would look
  // the same whether copyWith() carried it over or dropped it.
  const ProductModel p = ProductModel::fromJson(parse(
      R"({"_id":"r1","type":"recipe","recipeIngredients":[{"ingredientId":"i1","quantity":2}],
          "ingredientUnit":{"purchaseUnit":"l"},"kitchenCategory":"hot","createdAt":"2024-01-01T00:00:00Z",
          "batches":[{"_id":"b1"}]})"));
  const ProductModel off = p.copyWith({.isActive = false});
  EXPECT_FALSE(off.isActive);
  EXPECT_EQ(qt(off.toJson()).value("isActive"), false);
  // Comparing the complete output minus the one changed key covers each field that toJson()
  // writes, without naming them here.
  QJsonObject a = qt(p.toJson());
  QJsonObject b = qt(off.toJson());
  a.remove("isActive");
  b.remove("isActive");
  EXPECT_EQ(a, b);
  // A wrapped none removes a nullable field.
  EXPECT_FALSE(p.copyWith({.batches = std::optional<QList<ProductBatchModel>>()}).batches);
}

TEST(ProductModelTest, LowStockNeedsTrackingAndAThreshold) {
  struct Case {
    const char* tracking;
    double reorder;
    double stock;
    bool low;
  };
  // A threshold of 0 switches the warning off even at a stock of -3. Stock equal to the threshold
  // is already low, 5.5 against 5 is not, and without tracking the figures are ignored.
  for (const Case& c : {Case{"QUANTITY", 0, -3, false}, Case{"QUANTITY", 5, 5, true}, Case{"QUANTITY", 5, -1, true},
                        Case{"QUANTITY", 5, 5.5, false}, Case{"NONE", 5, 1, false}}) {
    ProductModel p;
    p = p.copyWith(
        {.trackingMethod = QString::fromLatin1(c.tracking), .stockLevel = c.stock, .reorderPoint = c.reorder});
    EXPECT_EQ(p.isLowStock(), c.low) << c.tracking << " " << c.reorder << " " << c.stock;
  }
}

TEST(ProductModelTest, FromCachedProduct) {
  PosProduct cached;
  cached.serverId = "p1";
  cached.sellingPrice = 50;
  cached.discount = 3;
  // Here 0 counts as no cash discount, so the model takes over the 3. fromJson() differs: it keeps
  // an explicit 0 and falls back only when the price is worked out.
  cached.cashDiscount = 0;
  EXPECT_FALSE(ProductModel::fromPosProduct(cached).category);
  cached.categoryId = "c1";
  const ProductModel p = ProductModel::fromPosProduct(cached);
  // The cache supplies just the category's id, so the model gets a category with an empty name
  // that is active by default. The check must stop the test, as the next lines dereference it.
  ASSERT_TRUE(p.category);
  EXPECT_EQ(p.category->id, "c1");
  EXPECT_EQ(p.category->name, "");
  EXPECT_TRUE(p.category->isActive);
  EXPECT_EQ(p.cashDiscount, 3);  // the legacy discount stands in
  EXPECT_EQ(p.price, 50);
  EXPECT_EQ(p.trackingMethod, "NONE");
  EXPECT_EQ(p.measurementUnit, "pcs");
  EXPECT_FALSE(p.batches);
}

TEST(ProductBatchModelTest, DiscountsHaveNoFallback) {
  struct Case {
    const char* json;
    double cash;
    const char* cashType;
  };
  // A type is kept only beside a discount other than 0. The legacy keys, which a product falls
  // back to, are ignored for a batch: a "discount" of 10 leaves the cash discount at 0.
  for (const Case& c : {Case{R"({"cashDiscount":5})", 5, "fixed"},
                        Case{R"({"cashDiscount":0,"cashDiscountType":"percentage"})", 0, "fixed"},
                        Case{R"({"cashDiscount":5,"cashDiscountType":"percentage"})", 5, "percentage"},
                        Case{R"({"discount":10,"discountType":"percentage"})", 0, "fixed"}}) {
    const ProductBatchModel b = ProductBatchModel::fromJson(parse(c.json));
    EXPECT_EQ(b.cashDiscount, c.cash) << c.json;
    EXPECT_EQ(b.cashDiscountType, c.cashType) << c.json;
  }
  EXPECT_THROW(ProductBatchModel::fromJson(parse(R"({"stockLevel":"4"})")), JsonReadError);
  EXPECT_THROW(ProductBatchModel::fromJson(parse(R"({"sellingOptions":{}})")), JsonReadError);
}

TEST(ProductBatchModelTest, NoteAsIdOrPopulatedAndRoundTrip) {
  // A populated note supplies its id, its number and, through the nested vendor, the company name.
  // The stray text among the options is skipped and the two objects keep their order, whereas an
  // object in place of the list throws, as the test above shows.
  const ProductBatchModel populated = ProductBatchModel::fromJson(parse(
      R"({"_id":"b1","grnId":{"_id":"g1","grnNumber":"GRN-9","vendorId":{"companyName":"ACME"}},
          "sellingOptions":[{"code":"STANDARD","price":100},"stray",{"code":"WARRANTY_365D","price":120}],
          "status":"ACTIVE","stockLevel":0})"));
  EXPECT_EQ(populated.grnId, "g1");
  EXPECT_EQ(populated.grnNumber, "GRN-9");
  EXPECT_EQ(populated.vendorName, "ACME");
  ASSERT_EQ(populated.sellingOptions.size(), 2);
  EXPECT_EQ(populated.sellingOptions[1].value("code"), "WARRANTY_365D");
  // Stock of 0 is enough to count as depleted although the status still says ACTIVE.
  EXPECT_TRUE(populated.isDepleted());

  const OrderedJson written = populated.toJson();
  EXPECT_EQ(written.keys().size(), 19);
  EXPECT_EQ(qt(written).value("grnNumber"), "GRN-9");
  // The note is written as a bare id with its number beside it, but the reader takes the number
  // and vendor only from a populated note. Both are therefore lost once a batch is written and
  // read again.
  const ProductBatchModel back = ProductBatchModel::fromJson(qt(written));
  EXPECT_EQ(back.grnId, "g1");
  EXPECT_FALSE(back.grnNumber);
  EXPECT_FALSE(back.vendorName);

  EXPECT_FALSE(ProductBatchModel::fromJson(parse(R"({"grnId":"g2"})")).grnNumber);
  EXPECT_EQ(ProductBatchModel::fromJson(parse(R"({"grnId":"g2"})")).grnId, "g2");
  // An empty id is read as no note at all, so callers need not test for empty text as well.
  EXPECT_FALSE(ProductBatchModel::fromJson(parse(R"({"grnId":""})")).grnId);
  // The status alone is also enough, even with 4 in stock. Either sign marks the batch as
  // depleted.
  EXPECT_TRUE(ProductBatchModel::fromJson(parse(R"({"status":"DEPLETED","stockLevel":4})")).isDepleted());
  EXPECT_FALSE(ProductBatchModel::fromJson(parse(R"({"status":"ACTIVE","stockLevel":4})")).isDepleted());
}

TEST(ProductSerialModelTest, IdOrRecordKeysAndTextOnlyKeys) {
  // The note and the location may be records or bare ids. The transfer comes as a bare id here,
  // which leaves its number unset, and the numeric invoice id and serials are turned into text.
  const ProductSerialModel s = ProductSerialModel::fromJson(parse(
      R"({"_id":"s1","productId":"p1","serials":[123,456],"grnId":{"_id":"g1","grnNumber":"GRN-9"},
          "locationId":{"_id":"L1","name":"Main"},"stockTransferId":"t1","invoiceId":77})"));
  EXPECT_EQ(s.serialNumbers, QStringList({"123", "456"}));
  EXPECT_EQ(s.grnId, "g1");
  ASSERT_TRUE(s.grn);
  EXPECT_EQ(s.locationId, "L1");
  EXPECT_EQ(s.locationName, "Main");
  EXPECT_EQ(s.stockTransferId, "t1");
  EXPECT_FALSE(s.transferNumber);
  EXPECT_EQ(s.invoiceId, "77");
  // The input has no status, so a serial is taken to be in stock.
  EXPECT_EQ(s.status.wire(), "IN_STOCK");
  const OrderedJson written = s.toJson();
  EXPECT_EQ(written.keys().size(), 10);
  // The populated note shrinks to its id when written, and the serials read under the short key go
  // out under "serialNumbers".
  EXPECT_EQ(qt(written).value("grnId"), "g1");
  EXPECT_EQ(qt(written).value("serialNumbers"), QJsonArray({"123", "456"}));

  EXPECT_FALSE(ProductSerialModel::fromJson(parse(R"({"locationId":"L2"})")).locationName);
  // When both spellings of the list are present, "serialNumbers" wins and the two are not merged.
  EXPECT_EQ(ProductSerialModel::fromJson(parse(R"({"serialNumbers":["a"],"serials":["b"]})")).serialNumbers,
            QStringList({"a"}));
  // The product id must be plain text: a record, accepted for the note and the location, is
  // refused here. A single text is not accepted as a list of one either.
  for (const char* json : {R"({"productId":{"_id":"p1"}})", R"({"serials":"a"})", R"({"status":1})"}) {
    EXPECT_THROW(ProductSerialModel::fromJson(parse(json)), JsonReadError) << json;
  }
}

TEST(CategoryModelTest, ValueEqualityHashAndKeys) {
  const CategoryModel a = CategoryModel::fromJson(parse(R"({"_id":"c1","name":"Phones"})"));
  const CategoryModel nullCode = CategoryModel::fromJson(parse(R"({"_id":"c1","name":"Phones","code":null})"));
  const CategoryModel described = CategoryModel::fromJson(parse(R"({"_id":"c1","name":"Phones","description":"x"})"));
  const CategoryModel emptyCode = CategoryModel::fromJson(parse(R"({"_id":"c1","name":"Phones","code":""})"));
  EXPECT_EQ(a, nullCode);
  // Equal categories must hash alike, or a QSet could hold both of them as separate entries.
  EXPECT_EQ(qHash(a), qHash(nullCode));
  EXPECT_NE(a, described);
  EXPECT_NE(a, emptyCode);  // a missing code equals only a missing code
  // The null code equals the missing one, so three insertions leave two entries.
  EXPECT_EQ(QSet<CategoryModel>({a, nullCode, described}).size(), 2);
  // Missing description and code are left out of the output, not written as null.
  EXPECT_EQ(a.toJson().keys(), QStringList({"_id", "name", "isActive"}));
  EXPECT_EQ(described.toJson().keys(), QStringList({"_id", "name", "description", "isActive"}));
  EXPECT_THROW(CategoryModel::fromJson(parse(R"({"name":1})")), JsonReadError);
  EXPECT_THROW(CategoryModel::fromJson(parse(R"({"isActive":"true"})")), JsonReadError);
}

TEST(StockRecordsTest, DistributionTotals) {
  struct Case {
    const char* json;
    double total;
  };
  // The first source present wins: the available total, then the location total, then the sum of
  // the branches, here 4 + 6 = 10. A total of 0 counts as present, so it is not replaced by the 9.
  for (const Case& c : {Case{R"({"branches":[{"stock":4},{"stockLevel":6}]})", 10},
                        Case{R"({"totalLocationStock":3,"branches":[{"stock":4}]})", 3},
                        Case{R"({"totalAvailableStock":0,"totalLocationStock":9})", 0}, Case{R"({})", 0}}) {
    const ProductBranchDistributionModel d = ProductBranchDistributionModel::fromJson(parse(c.json));
    EXPECT_EQ(d.totalAvailableStock, c.total) << c.json;
    EXPECT_EQ(d.inTransitStock, 0) << c.json;
  }
  EXPECT_THROW(ProductBranchDistributionModel::fromJson(parse(R"({"branches":[1]})")), JsonReadError);
  EXPECT_THROW(ProductBranchDistributionModel::fromJson(parse(R"({"inTransitStock":"2"})")), JsonReadError);
}

TEST(StockRecordsTest, BranchLineIsLenient) {
  const auto line = [](const char* json) { return BranchStockModel::fromJson(parse(json)); };
  // Empty text counts as missing, so the name moves on to "locationName", and in the next check an
  // empty type becomes the default.
  EXPECT_EQ(line(R"({"name":"","locationName":"Depot"})").name, "Depot");
  EXPECT_EQ(line(R"({"type":""})").type, "RETAIL_BRANCH");
  EXPECT_EQ(line(R"({"locationType":"WAREHOUSE"})").type, "WAREHOUSE");
  // A text under "stock" is 0, and "stockLevel" is not consulted.
  EXPECT_EQ(line(R"({"stock":"7","stockLevel":6})").stock, 0);
  // Without a flag the line compares stock with the reorder point, and equal, 2 against 2, is low.
  // With no reorder point it is not low, and a true flag holds without one.
  EXPECT_TRUE(line(R"({"stock":2,"reorderPoint":2})").isLowStock);
  EXPECT_FALSE(line(R"({"stock":2})").isLowStock);
  EXPECT_TRUE(line(R"({"stock":2,"isLowStock":true})").isLowStock);
  // Only a JSON true counts, so the text "true" reads as false. ProductModel throws for text in
  // its own yes-or-no field.
  EXPECT_FALSE(line(R"({"isDefault":"true","locationId":5})").isDefault);
  EXPECT_EQ(line(R"({"locationId":5})").locationId, "5");
}

TEST(StockRecordsTest, LedgerAndRecipeCost) {
  // Taken before the read, because a ledger line without a date gets the current time. The check
  // allows equality since both moments may fall in the same millisecond.
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const InventoryLedgerModel l = InventoryLedgerModel::fromJson(parse(R"({"_id":"l1","quantityChange":-2})"));
  EXPECT_EQ(l.quantityChange, -2);
  EXPECT_GE(l.createdAt, before);
  // A date that is present but unreadable throws here, while ProductModel reads it as no date.
  // Only a missing one is filled with the current time.
  EXPECT_THROW(InventoryLedgerModel::fromJson(parse(R"({"createdAt":"soon"})")), JsonReadError);
  EXPECT_THROW(InventoryLedgerModel::fromJson(parse(R"({"balanceAfter":"3"})")), JsonReadError);

  const RecipeCostModel empty = RecipeCostModel::fromJson({});
  EXPECT_TRUE(empty.items.isEmpty());
  EXPECT_EQ(empty.totalCost, 0);
  const RecipeCostModel cost = RecipeCostModel::fromJson(
      parse(R"({"totalCost":12.5,"items":[{"ingredientId":"i1","itemCost":99}],"grossMarginPercent":40})"));
  EXPECT_EQ(cost.totalCost, 12.5);  // the back end's figure, not the sum of the items
  EXPECT_EQ(cost.items[0].itemCost, 99);
  EXPECT_THROW(RecipeCostModel::fromJson(parse(R"({"items":{}})")), JsonReadError);
}

TEST(StockRecordsTest, ValuationCounts) {
  // Fractional counts are cut toward zero, so 25.9 gives 25 and -2.7 gives -2, while money values
  // keep their fraction.
  const StockValuationModel v = StockValuationModel::fromJson(parse(
      R"({"totalCostValue":10.5,"totalProductsCount":25.9,"categoryBreakdown":[{"categoryName":null,"productCount":-2.7},)"
      R"({"categoryId":42,"categoryName":7}]})"));
  EXPECT_EQ(v.totalCostValue, 10.5);
  EXPECT_EQ(v.totalProductsCount, 25);
  EXPECT_EQ(v.inStockProductsCount, 0);
  ASSERT_EQ(v.categoryBreakdown.size(), 2);
  // A category without a name is "Uncategorized"; ids and names take any value's text.
  EXPECT_EQ(v.categoryBreakdown[0].categoryName, "Uncategorized");
  EXPECT_EQ(v.categoryBreakdown[0].categoryId, "");
  EXPECT_EQ(v.categoryBreakdown[0].productCount, -2);
  EXPECT_EQ(v.categoryBreakdown[1].categoryId, "42");
  EXPECT_EQ(v.categoryBreakdown[1].categoryName, "7");
  // Written back as read, and read again the same.
  EXPECT_EQ(StockValuationModel::fromJson(v.toJson().toQJson().toObject()), v);
  // Amounts are strict at the top level and inside a category, and a breakdown entry must be an
  // object. That is the opposite of ids and names, which accept a number.
  for (const char* wrong : {R"({"profitWithDiscount":"1"})", R"({"totalCostValue":"100"})",
                            R"({"categoryBreakdown":[{"costValue":"3"}]})", R"({"categoryBreakdown":["Tea"]})"}) {
    EXPECT_THROW(StockValuationModel::fromJson(parse(wrong)), JsonReadError) << wrong;
  }
}

}  // namespace

// This test stands outside the unnamed namespace but can still use parse() and qt(), which stay
// visible to the end of the file. The second list in each call holds spellings that differ from
// the table, in some cases only by letter case.
TEST(CatalogueStatusTest, BatchAndSerialSpellingsRoundTripAndAreWrittenBackAsTheyCame) {
  expectWireSpellings<BatchStatus>({{BatchStatus::active, "ACTIVE"}, {BatchStatus::depleted, "DEPLETED"}},
                                   {"depleted", "EXPIRED"});
  expectWireSpellings<SerialStatus>({{SerialStatus::inStock, "IN_STOCK"},
                                     {SerialStatus::inTransit, "IN_TRANSIT"},
                                     {SerialStatus::sold, "SOLD"},
                                     {SerialStatus::usedInRepair, "USED_IN_REPAIR"},
                                     {SerialStatus::scrapped, "SCRAPPED"}},
                                    {"in_stock", "RETURNED"});
  // A status outside the table survives the record's own round trip.
  const ProductBatchModel batch = ProductBatchModel::fromJson(parse(R"({"status":"ON_HOLD","stockLevel":3})"));
  // The value is reduced to "other", but the original text is kept beside it, so saving the batch
  // does not overwrite a status this program does not know.
  EXPECT_EQ(batch.status.value(), BatchStatus::other);
  // An unknown status is not read as depleted; with 3 in stock the batch stays usable.
  EXPECT_FALSE(batch.isDepleted());
  EXPECT_EQ(qt(batch.toJson()).value("status"), "ON_HOLD");
  const ProductSerialModel serial = ProductSerialModel::fromJson(parse(R"({"status":"RETURNED"})"));
  EXPECT_EQ(qt(serial.toJson()).value("status"), "RETURNED");
  EXPECT_EQ(ProductSerialModel::fromJson(parse(R"({"status":"SOLD"})")).status, SerialStatus::sold);
  // With no status in the input the batch is written as ACTIVE, so the default becomes explicit on
  // the first write.
  EXPECT_EQ(qt(ProductBatchModel::fromJson({}).toJson()).value("status"), "ACTIVE");
}
