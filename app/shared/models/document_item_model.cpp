#include "shared/models/document_item_model.h"

#include "core/utils/json_reader.h"
#include "shared/models/document_totals.h"

namespace {

std::optional<QString> anyText(const JsonReader& r, const QString& key) { return r.optAnyText(key); }

}  // namespace

DocumentItemModel DocumentItemModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  DocumentItemModel m;
  m.title = r.text(QStringLiteral("title"));
  m.description = r.optText(QStringLiteral("description"));
  m.quantity = r.number(QStringLiteral("quantity"));
  m.unitPrice = r.number(QStringLiteral("unitPrice"));
  m.discount = r.number(QStringLiteral("discount"));
  m.discountType = r.optText(QStringLiteral("discountType")).value_or(QStringLiteral("fixed"));

  // The product: its id as text, or a populated product whose id is taken.
  const QJsonValue product = json.value(QStringLiteral("productId"));
  std::optional<QJsonObject> populated;
  if (product.isString()) {
    m.productId = product.toString();
  } else if (product.isObject()) {
    populated = product.toObject();
    const JsonReader p = JsonReader::lenient(*populated);
    const QJsonValue underscore = populated->value(QStringLiteral("_id"));
    if (!underscore.isUndefined() && !underscore.isNull()) {
      m.productId = JsonReader::textOf(underscore);
    } else if (const std::optional<QString> id = p.optAnyText(QStringLiteral("id"))) {
      m.productId = *id;
    }
  }
  if (const std::optional<QString> tracking = r.optText(QStringLiteral("trackingMethod"))) {
    m.trackingMethod = *tracking;
  } else if (populated) {
    const QJsonValue tracking2 = populated->value(QStringLiteral("trackingMethod"));
    if (!tracking2.isUndefined() && !tracking2.isNull()) m.trackingMethod = JsonReader::textOf(tracking2);
  }

  for (const QJsonObject& unit : r.objectList(QStringLiteral("serialNumbers"))) {
    m.serialNumbers.append(GrnSerialEntry::fromJson(unit));
  }
  m.warrantyDuration = r.text(QStringLiteral("warrantyDuration"));
  m.returnedQuantity = r.number(QStringLiteral("returnedQuantity"));
  if (const std::optional<QJsonArray> returned = r.optArray(QStringLiteral("returnedSerials"))) {
    for (const QJsonValue& v : *returned) m.returnedSerials.append(JsonReader::textOf(v));
  }
  m.applyServiceCharge = json.value(QStringLiteral("applyServiceCharge")).toBool(false);
  m.serviceChargePercentage = r.number(QStringLiteral("serviceChargePercentage"));
  m.batchId = anyText(r, QStringLiteral("batchId"));
  m.batchNumber = anyText(r, QStringLiteral("batchNumber"));
  const QJsonValue saleOption = json.value(QStringLiteral("saleOption"));
  if (saleOption.isObject()) {
    m.saleOptionCode = JsonReader::strict(saleOption.toObject()).optAnyText(QStringLiteral("code"));
  } else {
    m.saleOptionCode = anyText(r, QStringLiteral("saleOptionCode"));
  }
  return m;
}

OrderedJson DocumentItemModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("title"), title);
  o.insert(QStringLiteral("description"), OrderedJson::textOrNull(description));
  o.insert(QStringLiteral("quantity"), quantity);
  o.insert(QStringLiteral("unitPrice"), unitPrice);
  o.insert(QStringLiteral("discount"), discount);
  o.insert(QStringLiteral("discountType"), discountType);
  if (productId) o.insert(QStringLiteral("productId"), *productId);
  o.insert(QStringLiteral("trackingMethod"), trackingMethod);
  if (batchId) o.insert(QStringLiteral("batchId"), *batchId);
  if (batchNumber) o.insert(QStringLiteral("batchNumber"), *batchNumber);
  if (saleOptionCode && !saleOptionCode->isEmpty()) o.insert(QStringLiteral("saleOptionCode"), *saleOptionCode);
  if (!serialNumbers.isEmpty()) {
    OrderedJson units = OrderedJson::array();
    for (const GrnSerialEntry& unit : serialNumbers) units.append(unit.toJson());
    o.insert(QStringLiteral("serialNumbers"), units);
  }
  if (!warrantyDuration.isEmpty()) o.insert(QStringLiteral("warrantyDuration"), warrantyDuration);
  o.insert(QStringLiteral("returnedQuantity"), returnedQuantity);
  o.insert(QStringLiteral("returnedSerials"), OrderedJson::textArray(returnedSerials));
  o.insert(QStringLiteral("applyServiceCharge"), applyServiceCharge);
  o.insert(QStringLiteral("serviceChargePercentage"), serviceChargePercentage);
  return o;
}

DocumentItemModel DocumentItemModel::copyWith(const Changes& c) const {
  DocumentItemModel m = *this;
  if (c.quantity) m.quantity = *c.quantity;
  if (c.unitPrice) m.unitPrice = *c.unitPrice;
  if (c.discount) m.discount = *c.discount;
  if (c.trackingMethod) m.trackingMethod = *c.trackingMethod;
  if (c.serialNumbers) m.serialNumbers = *c.serialNumbers;
  if (c.applyServiceCharge) m.applyServiceCharge = *c.applyServiceCharge;
  if (c.serviceChargePercentage) m.serviceChargePercentage = *c.serviceChargePercentage;
  return m;
}

double DocumentItemModel::totalPrice() const {
  return DocumentTotals::lineTotal(quantity, unitPrice, discount, discountType);
}
