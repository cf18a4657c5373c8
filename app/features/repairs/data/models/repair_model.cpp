#include "features/repairs/data/models/repair_model.h"

#include "core/utils/json_reader.h"

namespace {

std::optional<QDateTime> instant(const JsonReader& r, const QString& key) {
  const auto text = r.optText(key);
  if (!text || text->isEmpty()) return std::nullopt;
  return JsonReader::parseInstant(*text);
}

void requireList(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (!v.isUndefined() && !v.isNull() && !v.isArray()) throw JsonReadError(key, QStringLiteral("a list"));
}

}  // namespace

RepairModel RepairModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RepairModel j;
  j.id = r.textId();
  j.repairNumber = r.text(QStringLiteral("repairNumber"));
  const QJsonValue customer = json.value(QStringLiteral("customerId"));
  if (customer.isObject()) {
    j.customer = CustomerModel::fromJson(customer.toObject());
    j.customerId = j.customer->id;
  } else if (customer.isString()) {
    j.customerId = customer.toString();
  }
  j.createdAt = instant(r, QStringLiteral("createdAt"));
  j.expectedReturnDate = instant(r, QStringLiteral("expectedReturnDate"));
  j.status = r.text(QStringLiteral("status"), QStringLiteral("received"));
  requireList(json, QStringLiteral("items"));
  requireList(json, QStringLiteral("usedItems"));
  for (const QJsonValue& v : json.value(QStringLiteral("items")).toArray()) {
    if (!v.isObject()) throw JsonReadError(QStringLiteral("items"), QStringLiteral("a list of objects"));
    j.items.append(RepairItemModel::fromJson(v.toObject()));
  }
  for (const QJsonValue& v : json.value(QStringLiteral("usedItems")).toArray()) {
    if (!v.isObject()) throw JsonReadError(QStringLiteral("usedItems"), QStringLiteral("a list of objects"));
    j.usedItems.append(RepairUsedItemModel::fromJson(v.toObject()));
  }
  j.subtotal = r.number(QStringLiteral("subtotal"));
  j.taxRate = r.number(QStringLiteral("taxRate"));
  j.tax = r.number(QStringLiteral("tax"));
  j.discount = r.number(QStringLiteral("discount"));
  j.grandTotal = r.number(QStringLiteral("grandTotal"));
  j.paidAmount = r.number(QStringLiteral("paidAmount"));
  j.totalRefunded = r.number(QStringLiteral("totalRefunded"));
  j.balanceAmount = r.number(QStringLiteral("balanceAmount"));
  j.outsourceCost = r.number(QStringLiteral("outsourceCost"));
  j.inspectionCharge = r.number(QStringLiteral("inspectionCharge"));
  j.advancePayment = r.number(QStringLiteral("advancePayment"));
  j.grossBillable = r.number(QStringLiteral("grossBillable"));
  j.inspectionChargeRefunded = r.flag(QStringLiteral("inspectionChargeRefunded"), false);
  j.isInspectionChargePaid = r.flag(QStringLiteral("isInspectionChargePaid"), true);
  j.notes = r.optText(QStringLiteral("notes"));
  j.foreignCurrency = r.optText(QStringLiteral("foreignCurrency"));
  j.exchangeRate = r.optNumber(QStringLiteral("exchangeRate"));
  j.foreignGrandTotal = r.optNumber(QStringLiteral("foreignGrandTotal"));
  return j;
}

OrderedJson RepairModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("repairNumber"), repairNumber);
  o.insert(QStringLiteral("customerId"), customer ? customer->toJson() : OrderedJson::textOrNull(customerId));
  o.insert(QStringLiteral("createdAt"), OrderedJson::instantOrNull(createdAt));
  o.insert(QStringLiteral("expectedReturnDate"), OrderedJson::instantOrNull(expectedReturnDate));
  OrderedJson devices = OrderedJson::array();
  for (const auto& d : items) devices.append(d.toJson());
  o.insert(QStringLiteral("items"), devices);
  OrderedJson parts = OrderedJson::array();
  for (const auto& u : usedItems) parts.append(u.toJson());
  o.insert(QStringLiteral("usedItems"), parts);
  o.insert(QStringLiteral("subtotal"), subtotal);
  o.insert(QStringLiteral("taxRate"), taxRate);
  o.insert(QStringLiteral("tax"), tax);
  o.insert(QStringLiteral("discount"), discount);
  o.insert(QStringLiteral("grandTotal"), grandTotal);
  o.insert(QStringLiteral("paidAmount"), paidAmount);
  o.insert(QStringLiteral("inspectionCharge"), inspectionCharge);
  o.insert(QStringLiteral("inspectionChargeRefunded"), inspectionChargeRefunded);
  o.insert(QStringLiteral("isInspectionChargePaid"), isInspectionChargePaid);
  o.insert(QStringLiteral("advancePayment"), advancePayment);
  o.insert(QStringLiteral("grossBillable"), grossBillable);
  o.insert(QStringLiteral("totalRefunded"), totalRefunded);
  o.insert(QStringLiteral("balanceAmount"), balanceAmount);
  o.insert(QStringLiteral("status"), status);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(notes));
  o.insert(QStringLiteral("outsourceCost"), outsourceCost);
  if (foreignCurrency) o.insert(QStringLiteral("foreignCurrency"), *foreignCurrency);
  if (exchangeRate) o.insert(QStringLiteral("exchangeRate"), *exchangeRate);
  if (foreignGrandTotal) o.insert(QStringLiteral("foreignGrandTotal"), *foreignGrandTotal);
  return o;
}
