/*
 * Reads how a product's stock is spread over branches, accepting several spellings for the same
 * value. Two row tables do the work: the outer one reads the branch lines through the inner one,
 * then settles the total. Row order matters, because the low-stock flag and the summed total are
 * worked out from members that earlier rows have filled.
 */
#include "features/products/data/models/product_branch_distribution_model.h"

#include "features/products/data/models/product_fields.h"

namespace {

// The first key that holds a value decides; a value that is not a number is 0.
double firstNumber(const JsonReader& r, std::initializer_list<const char*> keys) {
  // The search ends at the first key with a value, usable or not: "stock" as a word beside a
  // "stockLevel" of 5 gives 0, not 5.
  for (const char* key : keys) {
    const QString k = QLatin1String(key);
    if (r.has(k)) return r.number(k);
  }
  return 0.0;
}

// The text of the first key whose text is not empty.
QString firstText(const JsonReader& r, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    // Unlike firstNumber, an empty value does not end the search: an empty "name" with
    // "locationName" "Main" gives "Main".
    const QString text = r.optAnyText(QLatin1String(key)).value_or(QString());
    if (!text.isEmpty()) return text;
  }
  return {};
}

}  // namespace

const RecordFields<BranchStockModel>& recordFields(const BranchStockModel*) {
  using B = BranchStockModel;
  static const RecordFields<B> table{
      field<&B::locationId, fieldkind::AnyText>("locationId"),
      fieldReadBy<&B::name>(
          "name",
          [](B& b, const FieldInput& in) {
            b.name = firstText(in.json, {"name", "locationName"});
          },
          {}, readAlways),
      fieldReadBy<&B::type>(
          "type",
          [](B& b, const FieldInput& in) {
            const QString type = firstText(in.json, {"type", "locationType"});
            // Without any text the member keeps its initial value, whereas the name above becomes
            // empty.
            if (!type.isEmpty()) b.type = type;
          },
          {}, readAlways),
      field<&B::isDefault>("isDefault", {.forgiving = true}),
      fieldReadBy<&B::stock>(
          "stock",
          [](B& b, const FieldInput& in) {
            b.stock = firstNumber(in.json, {"stock", "stockLevel", "availableStock"});
          },
          {}, readAlways),
      fieldReadBy<&B::lowStockThreshold>(
          "lowStockThreshold",
          [](B& b, const FieldInput& in) {
            b.lowStockThreshold = firstNumber(in.json, {"lowStockThreshold", "reorderPoint"});
          },
          {}, readAlways),
      // Sent, or worked out from the stock and its threshold.
      fieldReadBy<&B::isLowStock>(
          "isLowStock",
          [](B& b, const FieldInput& in) {
            // Only a JSON true counts as sent; a false does not overrule the calculation. Stock 5
            // with threshold 5 is low, and a threshold of 0 never makes a branch low by
            // calculation.
            b.isLowStock =
                in.value() == QJsonValue(true) || (b.lowStockThreshold > 0 && b.stock <= b.lowStockThreshold);
          },
          {}, readAlways),
  };
  return table;
}

const RecordFields<ProductBranchDistributionModel>& recordFields(const ProductBranchDistributionModel*) {
  using D = ProductBranchDistributionModel;
  static const RecordFields<D> table{
      // Each line read leniently.
      field<&D::branches, fieldkind::ListBy<BranchStockModel, &fieldsOf<BranchStockModel>, true>>("branches"),
      // A present total is used even when 0; without one, the sum of the lines.
      fieldReadBy<&D::totalAvailableStock>(
          "totalAvailableStock",
          [](D& d, const FieldInput& in) {
            if (const auto total = fieldkind::Number::read(in)) {
              d.totalAvailableStock = *total;
            } else {
              // Needs the "branches" row to have run first. Lines of 4 and 2.5 add 6.5, and a
              // negative stock lowers the total.
              for (const BranchStockModel& b : d.branches) d.totalAvailableStock += b.stock;
            }
          },
          {.alternate = "totalLocationStock"}, readAlways),
      field<&D::inTransitStock>("inTransitStock"),
  };
  return table;
}

BranchStockModel BranchStockModel::fromJson(const QJsonObject& json) {
  return fieldsOf<BranchStockModel>().lenient(json);
}

ProductBranchDistributionModel ProductBranchDistributionModel::fromJson(const QJsonObject& json) {
  // Strict for the outer object only; the branch lines inside it stay lenient, as the table sets.
  return fieldsOf<ProductBranchDistributionModel>().strict(json);
}
