/*
 * Converts a sellable item between its stored map, the catalogue's product model and the values a
 * sale needs. One field table drives fromJson() and toJson(), and saleFieldsFromJson() reuses its
 * rows for a narrower read with a reduced batch table. The order of the rows matters, because the
 * later discount rows fall back on members that earlier rows have set. The price queries at the
 * end look at in-stock batches and their active options to tell whether the seller has something
 * to choose between.
 */
#include "features/pos/data/local/models/pos_product.h"

#include "features/pos/data/local/models/pos_local_fields.h"
#include "features/products/data/models/product_fields.h"
#include "features/products/data/models/product_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <algorithm>

namespace {

using fieldkind::Number;
using fieldkind::Text;

// "discount"/"discountType" carry the cash discount when that is above 0.
std::optional<OrderedJson> writeDiscount(const PosProduct& p, unsigned) {
  // With discount 5 and cashDiscount 10 the stored "discount" is 10, so the record reads back with
  // discount 10; with cashDiscount 0 it stays 5.
  return p.cashDiscount > 0 ? p.cashDiscount : p.discount;
}
std::optional<OrderedJson> writeDiscountType(const PosProduct& p, unsigned) {
  // Tests the amount and not the kind, so that the kind written belongs to the amount
  // writeDiscount() chose.
  return p.cashDiscount > 0 ? p.cashDiscountType : p.discountType;
}

// A discount's own kind, else the legacy one.
template <QString PosProduct::*Kind>
void legacyKind(PosProduct& p, const FieldInput& in) {
  // Relies on p.discountType having been read already, so the rows that use this must stay after
  // the "discountType" row. With neither key stored the result is the member's default, "fixed".
  p.*Kind = Text::read(in).value_or(p.discountType);
}

}  // namespace

const RecordFields<PosProduct>& recordFields(const PosProduct*) {
  using fieldkind::AnyText;
  using fieldkind::InstantOrNow;
  using fieldkind::ObjectList;
  using fieldkind::Truncated;
  // The rows marked readAlways have a fallback that is worked out while reading: the cash
  // discount, both discount kinds and the two times. The card discount has none and simply stays
  // at 0 when it is missing.
  static const RecordFields<PosProduct> table{
      field<&PosProduct::serverId>("serverId"),
      field<&PosProduct::name>("name"),
      field<&PosProduct::categoryId>("categoryId"),
      field<&PosProduct::categoryName>("categoryName"),
      field<&PosProduct::imageUrl>("imageUrl"),
      field<&PosProduct::barcode, AnyText>("barcode"),
      field<&PosProduct::sellingPrice>("sellingPrice"),
      field<&PosProduct::costPrice>("costPrice"),
      field<&PosProduct::productType>("productType"),
      field<&PosProduct::hasVariants>("hasVariants"),
      field<&PosProduct::currentStock>("currentStock"),
      field<&PosProduct::allowNegativeStock>("allowNegativeStock"),
      field<&PosProduct::kitchenCategory>("kitchenCategory"),
      field<&PosProduct::preparationTimeMinutes, Truncated>("preparationTimeMinutes"),
      field<&PosProduct::modifierGroupIds>("modifierGroupIds"),
      field<&PosProduct::recipeIngredients, ObjectList>("recipeIngredients"),
      field<&PosProduct::hasServiceCharge>("hasServiceCharge"),
      field<&PosProduct::serviceChargePercentage>("serviceChargePercentage"),
      customField<PosProduct>(
          "discount",
          [](PosProduct& p, const FieldInput& in) {
            // When no number can be read the member keeps its default of 0, which the
            // "cashDiscount" row below may then take over.
            if (const auto v = Number::read(in)) p.discount = *v;
          },
          &writeDiscount),
      customField<PosProduct>(
          "discountType",
          [](PosProduct& p, const FieldInput& in) {
            if (const auto v = Text::read(in)) p.discountType = *v;
          },
          &writeDiscountType),
      // Without their own, the cash discount is the legacy one and both kinds
      // are the legacy kind (unlike the catalogue item's card kind).
      fieldReadBy<&PosProduct::cashDiscount>(
          "cashDiscount",
          [](PosProduct& p, const FieldInput& in) { p.cashDiscount = Number::read(in).value_or(p.discount); }, {},
          readAlways),
      fieldReadBy<&PosProduct::cashDiscountType>("cashDiscountType", &legacyKind<&PosProduct::cashDiscountType>, {},
                                                 readAlways),
      field<&PosProduct::cardDiscount>("cardDiscount"),
      fieldReadBy<&PosProduct::cardDiscountType>("cardDiscountType", &legacyKind<&PosProduct::cardDiscountType>, {},
                                                 readAlways),
      field<&PosProduct::cachedAt, InstantOrNow>("cachedAt", {}, readAlways),
      field<&PosProduct::serverUpdatedAt, InstantOrNow>("serverUpdatedAt", {}, readAlways),
      field<&PosProduct::createdAt>("createdAt"),
      field<&PosProduct::description>("description"),
      field<&PosProduct::sku>("sku"),
      field<&PosProduct::trackingMethod>("trackingMethod"),
      field<&PosProduct::measurementUnit>("measurementUnit"),
      field<&PosProduct::reorderPoint>("reorderPoint"),
      field<&PosProduct::warrantyDurationMonths, Truncated>("warrantyDurationMonths"),
      field<&PosProduct::warrantyDuration>("warrantyDuration"),
      field<&PosProduct::ingredientUnit>("ingredientUnit"),
      field<&PosProduct::expiryTracked>("expiryTracked"),
      field<&PosProduct::isWeighted>("isWeighted"),
      field<&PosProduct::pluCode>("pluCode"),
      field<&PosProduct::isActive>("isActive"),
      field<&PosProduct::batches, fieldkind::ListBy<ProductBatchModel, &storedBatchFields>>("batches"),
  };
  return table;
}

PosProduct PosProduct::fromJson(const QJsonObject& json) { return fieldsOf<PosProduct>().lenient(json); }

// The names must match the table's keys letter for letter, because saleFieldsFromJson() picks rows
// by comparing text. A misspelled or renamed key raises no error; its member just stays at the
// default.
const QList<QByteArray>& PosProduct::saleKeys() {
  static const QList<QByteArray> keys = [] {
    QList<QByteArray> names;
    for (const char* name : {"serverId",
                             "name",
                             "categoryId",
                             "categoryName",
                             "barcode",
                             "sellingPrice",
                             "costPrice",
                             "productType",
                             "hasVariants",
                             "currentStock",
                             "allowNegativeStock",
                             "hasServiceCharge",
                             "serviceChargePercentage",
                             "discount",
                             "discountType",
                             "cashDiscount",
                             "cashDiscountType",
                             "cardDiscount",
                             "cardDiscountType",
                             "sku",
                             "trackingMethod",
                             "measurementUnit",
                             "warrantyDurationMonths",
                             "warrantyDuration",
                             "expiryTracked",
                             "isWeighted",
                             "pluCode",
                             "isActive",
                             "description",
                             "reorderPoint",
                             "batches"}) {
      names.append(name);
    }
    return names;
  }();
  return keys;
}

namespace {

// The rows of a table whose keys are listed, in the table's order.
template <class R>
std::vector<Field<R>> posProductRowsOf(const RecordFields<R>& table, std::initializer_list<const char*> keys) {
  std::vector<Field<R>> rows;
  for (const Field<R>& row : table.rows()) {
    // A listed key that matches no row is passed over without an error, so a misspelling silently
    // leaves that field out.
    if (std::any_of(keys.begin(), keys.end(), [&row](const char* key) { return row.key == QLatin1String(key); }))
      rows.push_back(row);
  }
  return rows;
}

// A stored batch as a sale line reads it: its prices, discounts, stock, status
// and options (which make the product read whole).
const RecordFields<ProductBatchModel>& saleBatchFields() {
  // The rows are copies from the stored batch table, so a listed field is read here just as in a
  // full read. The other batch members are not filled, and writing such a product back to the
  // store would lose them.
  static const RecordFields<ProductBatchModel> table{posProductRowsOf(
      storedBatchFields(),
      {"_id", "batchNumber", "costPrice", "sellingPrice", "sellingOptions", "discount", "discountType", "cashDiscount",
       "cashDiscountType", "cardDiscount", "cardDiscountType", "stockLevel", "status"})};
  return table;
}

}  // namespace

PosProduct PosProduct::saleFieldsFromJson(const QJsonObject& json) {
  static const RecordFields<PosProduct> table = [] {
    std::vector<Field<PosProduct>> rows;
    for (const Field<PosProduct>& row : fieldsOf<PosProduct>().rows()) {
      // "batches" is among the sale keys but skipped here, since its own row would read every
      // batch field. The row added after the loop reads the same key through saleBatchFields().
      // The remaining rows keep the full table's order, which the discount fallbacks need.
      if (row.key != QLatin1String("batches") && saleKeys().contains(row.key.toLatin1())) rows.push_back(row);
    }
    rows.push_back(field<&PosProduct::batches, fieldkind::ListBy<ProductBatchModel, &saleBatchFields>>("batches"));
    return RecordFields<PosProduct>({rows});
  }();
  return table.lenient(json);
}

OrderedJson PosProduct::toJson() const { return fieldsOf<PosProduct>().write(*this); }

// Builds the record member by member from the catalogue's model. imageUrl, hasVariants and
// allowNegativeStock are not set from it, so they keep the struct's defaults: none, false and
// true.
PosProduct PosProduct::fromProductModel(const ProductModel& m) {
  // The clock is read once for both times, so an item without an update time gets a
  // serverUpdatedAt equal to its cachedAt.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  PosProduct p;
  p.serverId = m.id;
  p.name = m.name;
  p.categoryId = m.category ? m.category->id : QString();
  p.categoryName = m.category ? m.category->name : QStringLiteral("General");
  p.barcode = m.barcode;
  p.sellingPrice = m.price;
  p.costPrice = m.averageCost;
  p.productType = m.type;
  p.currentStock = m.stockLevel;
  p.kitchenCategory = m.kitchenCategory;
  p.preparationTimeMinutes = m.preparationTimeMinutes;
  p.modifierGroupIds = m.modifierGroupIds;
  for (const RecipeIngredient& line : m.recipeIngredients) {
    p.recipeIngredients.append(line.toJson().toQJson().toObject());
  }
  p.hasServiceCharge = m.hasServiceCharge;
  p.serviceChargePercentage = m.serviceChargePercentage;
  p.discount = m.discount;
  p.discountType = m.discountType;
  // A cash discount of 0 counts as not given here: cashDiscount 0 with discount 5 gives 5. Reading
  // a stored map differs, as there a stored 0 stays 0 and only a missing or unreadable value falls
  // back.
  p.cashDiscount = m.cashDiscount > 0 ? m.cashDiscount : m.discount;
  p.cashDiscountType = m.cashDiscountType;
  p.cardDiscount = m.cardDiscount;
  p.cardDiscountType = m.cardDiscountType;
  p.cachedAt = now;
  p.serverUpdatedAt = m.updatedAt.value_or(now);
  p.description = m.description;
  p.sku = m.sku;
  p.trackingMethod = m.trackingMethod;
  p.measurementUnit = m.measurementUnit;
  p.reorderPoint = m.reorderPoint;
  p.warrantyDurationMonths = m.warrantyDurationMonths;
  p.warrantyDuration = m.warrantyDuration;
  if (m.ingredientUnit) p.ingredientUnit = m.ingredientUnit->toJson().toQJson().toObject();
  p.expiryTracked = m.expiryTracked;
  p.isWeighted = m.isWeighted;
  p.pluCode = m.pluCode;
  p.isActive = m.isActive;
  // A model without a batch list and one with an empty list end up the same: no batches, so
  // activePrices() uses the product's own price.
  if (m.batches) p.batches = *m.batches;
  p.createdAt = m.createdAt;
  return p;
}

namespace {

// An option's number under the key, any JSON number, 0 otherwise.
double numberIn(const QJsonObject& o, const QString& key) {
  const QJsonValue v = o.value(key);
  // A price stored as text, such as "250", gives 0 because JSON strings are not numbers, and
  // activePrices() then drops it as not positive.
  return v.isDouble() ? v.toDouble() : 0.0;
}

// Only the stock level decides; the batch's status is not looked at. The three batch queries below
// share this test, so they agree on which batches count.
bool inStock(const ProductBatchModel& batch) { return batch.stockLevel > 0; }

// The batch's selling options that are not switched off.
QList<QJsonObject> activeOptions(const ProductBatchModel& batch) {
  QList<QJsonObject> out;
  for (const QJsonObject& option : batch.sellingOptions) {
    // Only a JSON false switches an option off. A missing key, null or the text "false" leaves it
    // active.
    if (option.value(QStringLiteral("isActive")) == QJsonValue(false)) continue;
    out.append(option);
  }
  return out;
}

}  // namespace

QList<ProductBatchModel> PosProduct::activeBatches() const {
  QList<ProductBatchModel> out;
  for (const ProductBatchModel& b : batches) {
    if (inStock(b)) out.append(b);
  }
  return out;
}

// For example, an in-stock batch at 120 with active options at 120 and 150, followed by one at
// 100, collects 120, 150, 100 and returns 100, 120, 150.
QList<double> PosProduct::activePrices() const {
  QList<double> prices;
  const auto add = [&prices](double price) {
    if (price > 0 && !prices.contains(price)) prices.append(price);
  };
  for (const ProductBatchModel& b : batches) {
    if (!inStock(b)) continue;
    add(b.sellingPrice);
    for (const QJsonObject& option : activeOptions(b)) add(numberIn(option, QStringLiteral("price")));
  }
  // This also covers an item whose batches are all out of stock. If its own price is 0 or less the
  // list stays empty, so callers cannot count on a first element.
  if (prices.isEmpty() && sellingPrice > 0) prices.append(sellingPrice);
  std::sort(prices.begin(), prices.end());
  return prices;
}

// Prices alone do not settle the answer, since options can differ and still cost the same: one
// in-stock batch at 100 with two active options at 100 has a single price but returns true.
bool PosProduct::hasMultiplePrices() const {
  if (activePrices().size() >= 2) return true;
  QStringList codes;
  for (const ProductBatchModel& b : batches) {
    if (!inStock(b)) continue;
    const QList<QJsonObject> options = activeOptions(b);
    if (options.size() >= 2) return true;
    // From here the batch has at most one active option, so codes are gathered across batches. Two
    // batches with code "A" count as one code and give false; "A" and "B" give true.
    for (const QJsonObject& option : options) {
      const QJsonValue code = option.value(QStringLiteral("code"));
      // A missing or null code becomes empty text and is not counted, so options without a code
      // never make a choice by themselves.
      const QString text = code.isNull() || code.isUndefined() ? QString() : JsonReader::textOf(code);
      if (!text.isEmpty() && !codes.contains(text)) codes.append(text);
    }
  }
  return codes.size() >= 2;
}
