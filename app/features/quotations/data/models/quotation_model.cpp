#include "features/quotations/data/models/quotation_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

namespace {

// An ISO 8601 text under the key (a zone gives UTC, none local time); the
// current time when the key is missing or null; anything else fails the read.
QDateTime dateOrNow(const JsonReader& r, const QString& key) {
  const std::optional<QString> text = r.optText(key);
  if (!text) return TimeSyncService::instance().nowLocal();
  const std::optional<QDateTime> at = CustomerModel::parseDateTime(*text);
  if (!at) throw JsonReadError(key, QStringLiteral("a date"));
  return *at;
}

OrderedJson instant(const QDateTime& value) { return OrderedJson(value.toUTC().toString(Qt::ISODateWithMs)); }

}  // namespace

QuotationModel::QuotationModel()
    : issueDate(TimeSyncService::instance().nowLocal()), expiryDate(TimeSyncService::instance().nowLocal()) {}

QuotationModel QuotationModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  QuotationModel m;
  m.id = r.textId();
  m.quotationNumber = r.text(QStringLiteral("quotationNumber"));
  const QJsonValue customer = json.value(QStringLiteral("customerId"));
  if (customer.isString()) {
    m.customerId = customer.toString();
  } else if (customer.isObject()) {
    m.customer = CustomerModel::fromJson(customer.toObject());
    m.customerId = m.customer->id;
  }
  m.issueDate = dateOrNow(r, QStringLiteral("issueDate"));
  m.expiryDate = dateOrNow(r, QStringLiteral("expiryDate"));
  for (const QJsonObject& line : r.objectList(QStringLiteral("items")))
    m.items.append(DocumentItemModel::fromJson(line));
  m.taxRate = r.number(QStringLiteral("taxRate"));
  m.discount = r.number(QStringLiteral("discount"));
  m.discountType = r.optText(QStringLiteral("discountType")).value_or(QStringLiteral("fixed"));
  m.discountPercentage = r.number(QStringLiteral("discountPercentage"));
  m.notes = r.optAnyText(QStringLiteral("notes"));
  m.terms = r.optAnyText(QStringLiteral("terms"));
  m.subtotal = r.number(QStringLiteral("subtotal"));
  m.taxAmount = r.has(QStringLiteral("tax")) ? r.number(QStringLiteral("tax")) : r.number(QStringLiteral("taxAmount"));
  m.grandTotal =
      r.has(QStringLiteral("grandTotal")) ? r.number(QStringLiteral("grandTotal")) : r.number(QStringLiteral("total"));
  m.serviceCharge = r.number(QStringLiteral("serviceCharge"));
  m.applyServiceCharge = r.flag(QStringLiteral("applyServiceCharge"), true);
  m.status = r.optAnyText(QStringLiteral("status")).value_or(QStringLiteral("draft"));
  m.isActive = r.flag(QStringLiteral("isActive"), true);
  const QJsonValue creator = json.value(QStringLiteral("createdBy"));
  if (creator.isString()) {
    m.createdBy = creator.toString();
  } else if (creator.isObject()) {
    const JsonReader c = JsonReader::lenient(creator.toObject());
    m.createdBy = c.optText(QStringLiteral("_id"));
    if (!m.createdBy) m.createdBy = c.optText(QStringLiteral("id"));
  }
  m.repairId = r.optAnyText(QStringLiteral("repairId"));
  m.foreignCurrency = r.optAnyText(QStringLiteral("foreignCurrency"));
  m.exchangeRate = r.optNumber(QStringLiteral("exchangeRate"));
  m.foreignGrandTotal = r.optNumber(QStringLiteral("foreignGrandTotal"));
  return m;
}

OrderedJson QuotationModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("quotationNumber"), quotationNumber);
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(customerId));
  o.insert(QStringLiteral("issueDate"), instant(issueDate));
  o.insert(QStringLiteral("expiryDate"), instant(expiryDate));
  OrderedJson lines = OrderedJson::array();
  for (const DocumentItemModel& line : items) lines.append(line.toJson());
  o.insert(QStringLiteral("items"), lines);
  o.insert(QStringLiteral("taxRate"), taxRate);
  o.insert(QStringLiteral("discount"), discount);
  o.insert(QStringLiteral("discountType"), discountType);
  o.insert(QStringLiteral("discountPercentage"), discountPercentage);
  o.insert(QStringLiteral("serviceCharge"), serviceCharge);
  o.insert(QStringLiteral("applyServiceCharge"), applyServiceCharge);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(notes));
  o.insert(QStringLiteral("terms"), OrderedJson::textOrNull(terms));
  o.insert(QStringLiteral("subtotal"), subtotal);
  o.insert(QStringLiteral("taxAmount"), taxAmount);
  o.insert(QStringLiteral("total"), grandTotal);
  o.insert(QStringLiteral("status"), status);
  o.insert(QStringLiteral("isActive"), isActive);
  o.insert(QStringLiteral("createdBy"), OrderedJson::textOrNull(createdBy));
  if (repairId) o.insert(QStringLiteral("repairId"), *repairId);
  if (foreignCurrency) o.insert(QStringLiteral("foreignCurrency"), *foreignCurrency);
  if (exchangeRate) o.insert(QStringLiteral("exchangeRate"), *exchangeRate);
  if (foreignGrandTotal) o.insert(QStringLiteral("foreignGrandTotal"), *foreignGrandTotal);
  return o;
}

QuotationHistoryModel QuotationHistoryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  QuotationHistoryModel m;
  m.id = r.optAnyText(QStringLiteral("_id")).value_or(QString());
  const QJsonValue user = json.value(QStringLiteral("userId"));
  if (user.isObject()) {
    // An empty full name is not replaced by the name: only a missing one is.
    const JsonReader u = JsonReader::lenient(user.toObject());
    const QString name =
        u.optAnyText(QStringLiteral("fullName")).value_or(u.optAnyText(QStringLiteral("name")).value_or(QString()));
    if (!name.isEmpty()) m.userName = name;
  }
  m.action = r.optAnyText(QStringLiteral("action")).value_or(QStringLiteral("UPDATED"));
  m.details = r.optAnyText(QStringLiteral("details")).value_or(QString());
  m.status = r.optAnyText(QStringLiteral("status")).value_or(QString());
  m.grandTotal = r.number(QStringLiteral("grandTotal"));
  if (const std::optional<QString> created = r.optAnyText(QStringLiteral("createdAt"))) {
    const std::optional<QDateTime> at = CustomerModel::parseDateTime(*created);
    if (!at) throw JsonReadError(QStringLiteral("createdAt"), QStringLiteral("a date"));
    m.createdAt = *at;
  } else {
    m.createdAt = TimeSyncService::instance().nowLocal();
  }
  return m;
}
