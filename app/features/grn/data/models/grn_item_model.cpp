/*
 * Turns a received line and its selling options into JSON and back through tables of rows, and
 * works out the line's gross total and discount. Reading is strict apart from the product details
 * and a few rows that take any value's text. Row order matters in both directions: it is the order
 * of the written keys, and some readers look at what an earlier row stored, such as a discount
 * type at its amount.
 */
#include "features/grn/data/models/grn_item_model.h"

#include "features/grn/data/models/grn_fields.h"

#include <algorithm>

namespace {

using I = GrnItemModel;

// The product: a populated catalogue product gives the id, name, tracking
// method, unit, weighed flag and PLU; a plain id leaves them to the line's own
// keys; anything else leaves them all at their defaults.
void readGrnItemProduct(I& item, const FieldInput& in) {
  const QJsonValue v = in.value();
  // One routine fills the details from either source. The keys are the same in the catalogue
  // product and in the line, except that the name is "name" in the first and "productName" in the
  // second.
  const auto fill = [&item](const JsonReader& from, const QString& nameKey) {
    item.productName = from.optAnyText(nameKey).value_or(QString());
    item.trackingMethod = from.optAnyText(QStringLiteral("trackingMethod")).value_or(QStringLiteral("NONE"));
    item.measurementUnit = from.optAnyText(QStringLiteral("measurementUnit")).value_or(QString());
    // Only a JSON true sets the flag; the text "true" or the number 1 leaves it false.
    item.isWeighted = from.value(QStringLiteral("isWeighted")) == QJsonValue(true);
    item.pluCode = from.optAnyText(QStringLiteral("pluCode")).value_or(QString());
  };
  if (v.isObject()) {
    const JsonReader product(v.toObject(), JsonDialect::lenient);
    item.productId = product.optAnyText(QStringLiteral("_id")).value_or(QString());
    fill(product, QStringLiteral("name"));
  } else if (v.isString()) {
    item.productId = v.toString();
    // The line itself is read strictly, but these details go through a lenient view of it, as they
    // do for a populated product.
    fill(in.json.lenientView(), QStringLiteral("productName"));
  }
}

// A discount type counts only beside a discount above 0.
template <double I::*Amount, QString I::*Type>
void readGrnItemDiscountType(I& item, const FieldInput& in) {
  // The amount must already be in the item, so the type's row has to stay below the amount's row.
  // An amount of 50 without a type gives "fixed"; an amount of 0 beside "percentage" ignores that
  // text and keeps the default.
  if (item.*Amount > 0) item.*Type = in.json.optAnyText(in.key).value_or(QStringLiteral("fixed"));
}

template <double I::*Amount, QString I::*Type>
std::optional<OrderedJson> writeGrnItemDiscountType(const I& item, unsigned) {
  // Returning no value leaves the key out of the JSON. A type without a positive amount is
  // dropped, which matches the reader ignoring it.
  if (item.*Amount <= 0 || (item.*Type).isEmpty()) return std::nullopt;
  return OrderedJson(item.*Type);
}

// An amount written only when above 0.
template <double I::*Amount>
std::optional<OrderedJson> writeGrnItemPositive(const I& item, unsigned) {
  // Zero and negative amounts leave the key out, and the readers turn a missing key into 0, so an
  // unset amount survives a round trip.
  if (item.*Amount <= 0) return std::nullopt;
  return OrderedJson(item.*Amount);
}

}  // namespace

const RecordFields<GrnSellingOption>& recordFields(const GrnSellingOption*) {
  using O = GrnSellingOption;
  using fieldkind::AnyText;
  static const RecordFields<O> table{
      field<&O::code, AnyText>("code"),
      field<&O::label, AnyText>("label"),
      field<&O::price>("price"),
      field<&O::cashDiscount>("cashDiscount"),
      field<&O::cashDiscountType, AnyText>("cashDiscountType"),
      field<&O::cardDiscount>("cardDiscount"),
      field<&O::cardDiscountType, AnyText>("cardDiscountType"),
      // Only a JSON true includes the warranty.
      field<&O::isWarrantyIncluded>("isWarrantyIncluded", kAny),
      field<&O::warrantyDurationDays, fieldkind::Whole>("warrantyDurationDays"),
      field<&O::warrantyTerms, AnyText>("warrantyTerms"),
  };
  return table;
}

GrnSellingOption GrnSellingOption::fromJson(const QJsonObject& json) {
  return fieldsOf<GrnSellingOption>().strict(json);
}

OrderedJson GrnSellingOption::toJson() const { return fieldsOf<GrnSellingOption>().write(*this); }

const RecordFields<GrnItemModel>& recordFields(const GrnItemModel*) {
  // A row with a null reader is only written, and one without a writer is only read. This is how
  // the unit, weighed flag and PLU can be filled by the product row and still be sent under keys
  // of their own.
  static const RecordFields<I> table{
      customField<I>("productId", &readGrnItemProduct,
                     [](const I& item, unsigned) -> std::optional<OrderedJson> { return OrderedJson(item.productId); }),
      // Read only: the line's own name when the product gave none.
      customField<I>("productName",
                     [](I& item, const FieldInput& in) {
                       // For a plain product id the product row has already tried this same key.
                       // The fallback therefore matters for a populated product without a name, or
                       // for a product value that was neither object nor text.
                       if (item.productName.isEmpty()) item.productName = in.json.text(in.key);
                     }),
      field<&I::quantityReceived>("quantityReceived"),
      field<&I::costPrice>("costPrice"),
      // The cost before the discount is sent as the net cost when none was kept.
      customField<I>(
          "originalCostPrice",
          [](I& item, const FieldInput& in) { item.originalCostPrice = fieldkind::Number::read(in); },
          [](const I& item, unsigned) -> std::optional<OrderedJson> {
            // Only a missing original cost is replaced: a net cost of 90 with none kept sends 90
            // for both. An original cost of 0 that was kept is sent as 0, although grossTotal
            // passes over it.
            return OrderedJson(item.originalCostPrice.value_or(item.costPrice));
          }),
      field<&I::discount>("discount"),
      // An empty type is sent as "fixed".
      customField<I>(
          "discountType",
          [](I& item, const FieldInput& in) {
            item.discountType = fieldkind::Text::read(in).value_or(QStringLiteral("fixed"));
          },
          [](const I& item, unsigned) -> std::optional<OrderedJson> {
            // The reader fills in a missing type, but a line changed through copyWith can still
            // hold an empty one, so the writer checks again.
            return OrderedJson(item.discountType.isEmpty() ? QStringLiteral("fixed") : item.discountType);
          }),
      // Written only: the product row read them.
      customField<I>("measurementUnit", nullptr,
                     [](const I& item, unsigned) -> std::optional<OrderedJson> {
                       if (item.measurementUnit.isEmpty()) return std::nullopt;
                       return OrderedJson(item.measurementUnit);
                     }),
      customField<I>("isWeighted", nullptr,
                     [](const I& item, unsigned) -> std::optional<OrderedJson> {
                       // A false flag is left out and not sent as false.
                       if (!item.isWeighted) return std::nullopt;
                       return OrderedJson(true);
                     }),
      customField<I>("pluCode", nullptr,
                     [](const I& item, unsigned) -> std::optional<OrderedJson> {
                       if (item.pluCode.isEmpty()) return std::nullopt;
                       return OrderedJson(item.pluCode);
                     }),
      field<&I::serialNumbers>("serialNumbers", {}, omitEmpty),
      field<&I::batchNumber>("batchNumber", {}, omitEmpty),
      customField<I>(
          "sellingPrice",
          [](I& item, const FieldInput& in) { item.sellingPrice = fieldkind::Number::read(in).value_or(0); },
          &writeGrnItemPositive<&I::sellingPrice>),
      field<&I::sellingOptions, fieldkind::FilteredListOf<GrnSellingOption>>("sellingOptions", {}, omitEmpty),
      customField<I>(
          "cashDiscount",
          [](I& item, const FieldInput& in) { item.cashDiscount = fieldkind::Number::read(in).value_or(0); },
          &writeGrnItemPositive<&I::cashDiscount>),
      customField<I>("cashDiscountType", &readGrnItemDiscountType<&I::cashDiscount, &I::cashDiscountType>,
                     &writeGrnItemDiscountType<&I::cashDiscount, &I::cashDiscountType>),
      customField<I>(
          "cardDiscount",
          [](I& item, const FieldInput& in) { item.cardDiscount = fieldkind::Number::read(in).value_or(0); },
          &writeGrnItemPositive<&I::cardDiscount>),
      customField<I>("cardDiscountType", &readGrnItemDiscountType<&I::cardDiscount, &I::cardDiscountType>,
                     &writeGrnItemDiscountType<&I::cardDiscount, &I::cardDiscountType>),
      // Any value's text, read as an ISO 8601 time; none when it is not one.
      fieldReadBy<&I::expiryDate, fieldkind::Instant>(
          "expiryDate",
          [](I& item, const FieldInput& in) {
            const std::optional<QString> text = in.json.optAnyText(in.key);
            // Trimming lets a date with spaces around it still be read.
            if (text) item.expiryDate = JsonReader::parseInstant(text->trimmed());
          },
          {}, omitNone),
      customField<I>(
          "applyPriceToExistingBatches",
          [](I& item, const FieldInput& in) {
            // The flag may arrive under either of two keys, and one true is enough. The raw object
            // is compared, so a value of another kind counts as false and does not throw. The row
            // needs readAlways because the second key can be there without the first; writing uses
            // the first key only.
            const QJsonObject& line = in.json.object();
            item.applyPriceToExistingBatches =
                line.value(QStringLiteral("applyPriceToExistingBatches")) == QJsonValue(true) ||
                line.value(QStringLiteral("applyNewPriceToExistingBatches")) == QJsonValue(true);
          },
          [](const I& item, unsigned) -> std::optional<OrderedJson> {
            if (!item.applyPriceToExistingBatches) return std::nullopt;
            return OrderedJson(true);
          },
          {}, readAlways),
      field<&I::totalCost>("totalCost"),
  };
  return table;
}

GrnItemModel GrnItemModel::fromJson(const QJsonObject& json) { return fieldsOf<GrnItemModel>().strict(json); }

OrderedJson GrnItemModel::toJson() const { return fieldsOf<GrnItemModel>().write(*this); }

// Starts from a full copy, so whatever the changes leave unset stays as it was. Nothing is worked
// out again: a new quantity or cost keeps the old totalCost unless the caller passes a new one
// too.
GrnItemModel GrnItemModel::copyWith(const Changes& c) const {
  GrnItemModel n = *this;
  if (c.productName) n.productName = *c.productName;
  if (c.trackingMethod) n.trackingMethod = *c.trackingMethod;
  if (c.quantityReceived) n.quantityReceived = *c.quantityReceived;
  if (c.costPrice) n.costPrice = *c.costPrice;
  if (c.originalCostPrice) n.originalCostPrice = *c.originalCostPrice;
  if (c.discount) n.discount = *c.discount;
  if (c.discountType) n.discountType = *c.discountType;
  if (c.totalCost) n.totalCost = *c.totalCost;
  // The list is replaced as a whole, not merged, and is not matched against the quantity.
  if (c.serialNumbers) n.serialNumbers = *c.serialNumbers;
  if (c.sellingPrice) n.sellingPrice = *c.sellingPrice;
  if (c.cashDiscount) n.cashDiscount = *c.cashDiscount;
  if (c.cashDiscountType) n.cashDiscountType = *c.cashDiscountType;
  if (c.cardDiscount) n.cardDiscount = *c.cardDiscount;
  if (c.cardDiscountType) n.cardDiscountType = *c.cardDiscountType;
  if (c.applyPriceToExistingBatches) n.applyPriceToExistingBatches = *c.applyPriceToExistingBatches;
  return n;
}

double GrnItemModel::grossTotal() const {
  // An original cost of 0 counts as not given. Two units with an original cost of 100 and a net
  // cost of 90 give 200; with an original cost of 0 they give 180.
  const double unit = originalCostPrice && *originalCostPrice > 0 ? *originalCostPrice : costPrice;
  return quantityReceived * unit;
}

double GrnItemModel::discountAmount() const {
  if (discount <= 0) return 0;
  const double gross = grossTotal();
  // Every type other than "percentage", an empty one included, is taken as a fixed amount for the
  // whole line, not per unit. On a gross total of 200, a discount of 10 gives 20 as a percentage
  // and 10 as a fixed value.
  const double amount = discountType == QLatin1String("percentage") ? gross * discount / 100 : discount;
  // A fixed discount of 250 on a gross total of 200 is cut to 200. The inner max keeps the upper
  // bound from falling below 0 for a negative gross total, since std::clamp is undefined when its
  // bounds are reversed.
  return std::clamp(amount, 0.0, std::max(gross, 0.0));
}
