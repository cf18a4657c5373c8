#include "features/repairs/data/models/repair_item_model.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>

namespace {

// A text from any scalar value ("" when missing), as the device texts are read.
QString anyText(const JsonReader& r, const QString& key) { return r.optAnyText(key).value_or(QString()); }

}  // namespace

RepairItemAccessoryModel RepairItemAccessoryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RepairItemAccessoryModel a;
  a.name = r.has(QStringLiteral("type")) ? r.text(QStringLiteral("type")) : r.text(QStringLiteral("name"));
  a.serialNumber = r.text(QStringLiteral("serialNumber"));
  a.condition = r.text(QStringLiteral("condition"), QStringLiteral("Used - Good"));
  a.notes = r.has(QStringLiteral("notes")) ? r.text(QStringLiteral("notes")) : r.text(QStringLiteral("conditionNotes"));
  return a;
}

OrderedJson RepairItemAccessoryModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("type"), name);
  o.insert(QStringLiteral("serialNumber"), serialNumber);
  o.insert(QStringLiteral("condition"), condition);
  o.insert(QStringLiteral("notes"), notes);
  return o;
}

RepairItemModel RepairItemModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RepairItemModel d;
  const QString id = r.id();
  if (!id.isEmpty()) d.id = id;
  d.itemName = anyText(r, QStringLiteral("itemName"));
  d.serialNumber = anyText(r, QStringLiteral("serialNumber"));
  d.issueDescription = anyText(r, QStringLiteral("issueDescription"));
  d.condition = anyText(r, QStringLiteral("condition"));
  d.diagnosticNotes = anyText(r, QStringLiteral("diagnosticNotes"));
  d.resolutionNotes = anyText(r, QStringLiteral("resolutionNotes"));
  d.nonRepairableReason = anyText(r, QStringLiteral("nonRepairableReason"));
  d.cost = r.number(QStringLiteral("cost"));
  d.isNonRepairable = json.value(QStringLiteral("isNonRepairable")) == QJsonValue(true);
  const QJsonValue accessories = json.value(QStringLiteral("accessories"));
  if (accessories.isArray()) {
    for (const QJsonValue& v : accessories.toArray()) {
      if (v.isString()) d.accessories.append(v.toString());
    }
  }
  const QJsonValue included = json.value(QStringLiteral("includedAccessories"));
  if (included.isArray()) {
    for (const QJsonValue& v : included.toArray()) {
      if (v.isObject()) {
        d.includedAccessories.append(RepairItemAccessoryModel::fromJson(v.toObject()));
      } else if (v.isString()) {
        RepairItemAccessoryModel a;
        a.name = v.toString();
        d.includedAccessories.append(a);
      }
    }
  }
  return d;
}

OrderedJson RepairItemModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  if (id) o.insert(QStringLiteral("_id"), *id);
  o.insert(QStringLiteral("itemName"), itemName);
  o.insert(QStringLiteral("serialNumber"), serialNumber);
  o.insert(QStringLiteral("issueDescription"), issueDescription);
  o.insert(QStringLiteral("condition"), condition);
  o.insert(QStringLiteral("diagnosticNotes"), diagnosticNotes);
  o.insert(QStringLiteral("resolutionNotes"), resolutionNotes);
  o.insert(QStringLiteral("nonRepairableReason"), nonRepairableReason);
  o.insert(QStringLiteral("cost"), cost);
  o.insert(QStringLiteral("isNonRepairable"), isNonRepairable);
  o.insert(QStringLiteral("accessories"), OrderedJson::textArray(accessories));
  OrderedJson list = OrderedJson::array();
  for (const auto& a : includedAccessories) list.append(a.toJson());
  o.insert(QStringLiteral("includedAccessories"), list);
  return o;
}

RepairUsedItemModel RepairUsedItemModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RepairUsedItemModel u;
  const QJsonValue product = json.value(QStringLiteral("productId"));
  if (product.isObject()) {
    u.product = ProductModel::fromJson(product.toObject());
    u.productId = u.product->id;
  } else {
    u.productId = r.optIdText(QStringLiteral("productId")).value_or(QString());
  }
  u.quantity = static_cast<int>(r.optTruncated(QStringLiteral("quantity")).value_or(1));
  u.unitPrice = r.number(QStringLiteral("unitPrice"));
  u.serialNumbers = r.textList(QStringLiteral("serialNumbers"));
  u.repairItemId = r.optIdText(QStringLiteral("repairItemId"));
  return u;
}

OrderedJson RepairUsedItemModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("productId"), product ? product->toJson() : OrderedJson(productId));
  o.insert(QStringLiteral("quantity"), quantity);
  o.insert(QStringLiteral("unitPrice"), unitPrice);
  o.insert(QStringLiteral("serialNumbers"), OrderedJson::textArray(serialNumbers));
  o.insert(QStringLiteral("repairItemId"), OrderedJson::textOrNull(repairItemId));
  return o;
}
