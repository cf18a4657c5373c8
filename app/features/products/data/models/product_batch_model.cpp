#include "features/products/data/models/product_batch_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

// The list's objects; other entries are dropped, a value that is not a list fails.
QList<QJsonObject> objectsOf(const JsonReader& r, const QString& key) {
  QList<QJsonObject> out;
  if (const auto list = r.optArray(key)) {
    for (const QJsonValue& item : *list) {
      if (item.isObject()) out.append(item.toObject());
    }
  }
  return out;
}

}  // namespace

ProductBatchModel ProductBatchModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  const JsonReader any = r.lenientView();
  const auto textOr = [&any](const char* key, const QString& fallback) {
    return any.optAnyText(QLatin1String(key)).value_or(fallback);
  };
  const ProductBatchModel d;
  ProductBatchModel b;
  b.id = textOr("_id", {});
  b.batchNumber = textOr("batchNumber", {});
  b.costPrice = r.number(QStringLiteral("costPrice"));
  b.sellingPrice = r.number(QStringLiteral("sellingPrice"));
  b.sellingOptions = objectsOf(r, QStringLiteral("sellingOptions"));
  b.priceChangeHistory = objectsOf(r, QStringLiteral("priceChangeHistory"));
  b.discount = r.number(QStringLiteral("discount"));
  b.discountType = textOr("discountType", d.discountType);
  b.cashDiscount = r.number(QStringLiteral("cashDiscount"));
  if (b.cashDiscount > 0) b.cashDiscountType = textOr("cashDiscountType", d.cashDiscountType);
  b.cardDiscount = r.number(QStringLiteral("cardDiscount"));
  if (b.cardDiscount > 0) b.cardDiscountType = textOr("cardDiscountType", d.cardDiscountType);
  b.stockLevel = r.number(QStringLiteral("stockLevel"));
  b.status = WireStatus<BatchStatus>::fromWire(textOr("status", d.status.wire()));
  b.receivedDate = any.optInstant(QStringLiteral("receivedDate"));
  b.expiryDate = any.optInstant(QStringLiteral("expiryDate"));

  // The note comes as its id or populated; only a populated note brings its
  // number and supplier.
  const QJsonValue grn = json.value(QStringLiteral("grnId"));
  if (grn.isObject()) {
    const JsonReader note = JsonReader::lenient(grn.toObject());
    b.grnId = note.has(QStringLiteral("_id")) ? note.optAnyText(QStringLiteral("_id"))
                                              : note.optAnyText(QStringLiteral("id"));
    b.grnNumber = note.optAnyText(QStringLiteral("grnNumber"));
    if (const auto vendor = note.optObject(QStringLiteral("vendorId"))) {
      const JsonReader v = JsonReader::lenient(*vendor);
      b.vendorName = v.has(QStringLiteral("name")) ? v.optAnyText(QStringLiteral("name"))
                                                   : v.optAnyText(QStringLiteral("companyName"));
    }
  } else if (const auto id = any.optAnyText(QStringLiteral("grnId")); id && !id->isEmpty()) {
    b.grnId = id;
  }
  return b;
}

OrderedJson ProductBatchModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("batchNumber"), batchNumber);
  o.insert(QStringLiteral("costPrice"), costPrice);
  o.insert(QStringLiteral("sellingPrice"), sellingPrice);
  o.insert(QStringLiteral("sellingOptions"), OrderedJson::objectArray(sellingOptions));
  o.insert(QStringLiteral("priceChangeHistory"), OrderedJson::objectArray(priceChangeHistory));
  o.insert(QStringLiteral("discount"), discount);
  o.insert(QStringLiteral("discountType"), discountType);
  o.insert(QStringLiteral("cashDiscount"), cashDiscount);
  o.insert(QStringLiteral("cashDiscountType"), cashDiscountType);
  o.insert(QStringLiteral("cardDiscount"), cardDiscount);
  o.insert(QStringLiteral("cardDiscountType"), cardDiscountType);
  o.insert(QStringLiteral("stockLevel"), stockLevel);
  o.insert(QStringLiteral("status"), status.wire());
  o.insert(QStringLiteral("receivedDate"), OrderedJson::instantOrNull(receivedDate));
  o.insert(QStringLiteral("expiryDate"), OrderedJson::instantOrNull(expiryDate));
  o.insert(QStringLiteral("grnNumber"), OrderedJson::textOrNull(grnNumber));
  o.insert(QStringLiteral("grnId"), OrderedJson::textOrNull(grnId));
  o.insert(QStringLiteral("vendorName"), OrderedJson::textOrNull(vendorName));
  return o;
}

std::span<const StatusSpelling<BatchStatus>> statusSpellings(BatchStatus) {
  static constexpr StatusSpelling<BatchStatus> kSpellings[] = {{BatchStatus::active, "ACTIVE"},
                                                               {BatchStatus::depleted, "DEPLETED"}};
  return kSpellings;
}
