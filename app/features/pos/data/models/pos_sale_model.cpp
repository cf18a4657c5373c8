#include "features/pos/data/models/pos_sale_model.h"

#include "features/pos/data/models/pos_sale_json.h"

#include "core/utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

using pos_sale_json::idOf;
using pos_sale_json::textOf;

namespace {

QList<PosSaleItem> itemsOf(const QJsonObject& json) {
  QList<PosSaleItem> out;
  const QJsonValue items = json.value(QStringLiteral("items"));
  if (items.isUndefined() || items.isNull()) return out;
  if (!items.isArray()) throw JsonReadError(QStringLiteral("items"), QStringLiteral("a list"));
  for (const QJsonValue& item : items.toArray()) {
    if (!item.isObject()) throw JsonReadError(QStringLiteral("items"), QStringLiteral("a list of objects"));
    out.append(PosSaleItem::fromJson(item.toObject()));
  }
  return out;
}

// A time that must be readable when present: text holding an ISO 8601 date-time.
QDateTime timeOf(const QJsonValue& value, const QString& key) {
  if (!value.isString()) throw JsonReadError(key, QStringLiteral("an ISO 8601 date-time"));
  std::optional<QDateTime> parsed = pos_sale_json::parseTime(value.toString());
  if (!parsed) throw JsonReadError(key, QStringLiteral("an ISO 8601 date-time"));
  return *parsed;
}

bool present(const QJsonValue& v) { return !v.isUndefined() && !v.isNull(); }

// "fullName", else "name" of a person object.
std::optional<QString> nameOf(const QJsonValue& person) {
  if (!person.isObject()) return std::nullopt;
  const QJsonObject o = person.toObject();
  std::optional<QString> name = textOf(o.value(QStringLiteral("fullName")));
  return name ? name : textOf(o.value(QStringLiteral("name")));
}

std::optional<QString> personIdOf(const QJsonValue& person) {
  if (person.isObject() || person.isString()) return idOf(person);
  return std::nullopt;
}

// The sale payload of a queue entry.
QJsonObject payloadOf(const QJsonObject& entry) {
  const QJsonValue invoice = entry.value(QStringLiteral("invoiceJson"));
  if (invoice.isString()) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(invoice.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
  }
  if (invoice.isObject()) return invoice.toObject();
  return {};
}

}  // namespace

PosSaleModel PosSaleModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  PosSaleModel sale;
  sale.id = r.textId();
  sale.localId = textOf(json.value(QStringLiteral("localId")));
  sale.saleNumber = r.text(QStringLiteral("saleNumber"));
  sale.customerName = r.text(QStringLiteral("customerName"), QStringLiteral("Walk-in Customer"));
  sale.customerId = idOf(json.value(QStringLiteral("customerId")));
  sale.items = itemsOf(json);
  sale.subtotal = r.number(QStringLiteral("subtotal"));
  sale.discountAmount = r.number(QStringLiteral("discountAmount"));
  sale.taxRate = r.number(QStringLiteral("taxRate"));
  sale.taxAmount = r.number(QStringLiteral("taxAmount"));
  sale.serviceCharge = r.number(QStringLiteral("serviceCharge"));
  sale.grandTotal = r.number(QStringLiteral("grandTotal"));
  sale.paymentMethod = textOf(json.value(QStringLiteral("paymentMethod"))).value_or(QStringLiteral("cash"));
  sale.paymentStatus = WireStatus<SalePaymentStatus>::fromWire(
      textOf(json.value(QStringLiteral("paymentStatus"))).value_or(QStringLiteral("paid")));
  sale.amountTendered = r.number(QStringLiteral("amountTendered"));
  sale.change = r.number(QStringLiteral("change"));
  sale.note = textOf(json.value(QStringLiteral("note")));

  const QJsonValue created = json.value(QStringLiteral("createdAt"));
  const QJsonValue issued = json.value(QStringLiteral("issueDate"));
  // The clock is read only for a sale without times: reading the local time
  // costs a time-zone look-up, and a page holds thousands of sales.
  if (present(created)) {
    sale.createdAt = timeOf(created, QStringLiteral("createdAt"));
    sale.issueDate = sale.createdAt;
  } else {
    sale.createdAt = QDateTime::currentDateTime();
    sale.issueDate = present(issued) ? timeOf(issued, QStringLiteral("issueDate")) : sale.createdAt;
  }

  const QJsonValue createdBy = json.value(QStringLiteral("createdBy"));
  sale.createdById = personIdOf(createdBy);
  sale.createdByName = nameOf(createdBy);
  if (!sale.createdByName) sale.createdByName = textOf(json.value(QStringLiteral("createdByName")));
  if (!sale.createdByName) sale.createdByName = textOf(json.value(QStringLiteral("cashierName")));
  const QJsonValue editedBy = json.value(QStringLiteral("editedBy"));
  sale.editedById = personIdOf(editedBy);
  sale.editedByName = nameOf(editedBy);
  if (!sale.editedByName) sale.editedByName = textOf(json.value(QStringLiteral("editedByName")));
  const QJsonValue edited = json.value(QStringLiteral("editedAt"));
  if (edited.isString()) sale.editedAt = pos_sale_json::parseTime(edited.toString());

  sale.isSynced = r.flag(QStringLiteral("isSynced"), true);
  sale.syncStatus = WireStatus<SaleSyncStatus>::fromWire(
      textOf(json.value(QStringLiteral("syncStatus")))
          .value_or(sale.isSynced ? QStringLiteral("SYNCED") : QStringLiteral("PENDING")));
  sale.syncConflictReason = textOf(json.value(QStringLiteral("syncConflictReason")));
  sale.isVoided = json.value(QStringLiteral("isVoided")) == QJsonValue(true);
  const QJsonValue location = json.value(QStringLiteral("locationId"));
  sale.locationId = idOf(location);
  sale.locationName = location.isObject() ? textOf(location.toObject().value(QStringLiteral("name")))
                                          : textOf(json.value(QStringLiteral("locationName")));
  sale.businessDayId = textOf(json.value(QStringLiteral("businessDayId")));
  return sale;
}

PosSaleModel PosSaleModel::fromUnsyncedQueue(const QJsonObject& entry) {
  const QJsonObject payload = payloadOf(entry);
  const JsonReader p = JsonReader::strict(payload);
  PosSaleModel sale;
  const QString localId = textOf(entry.value(QStringLiteral("localId"))).value_or(QString());
  sale.id = localId;
  sale.localId = localId;
  std::optional<QString> number = textOf(entry.value(QStringLiteral("saleNumber")));
  if (!number) number = textOf(payload.value(QStringLiteral("saleNumber")));
  sale.saleNumber = number.value_or(QStringLiteral("POS-1"));
  sale.customerName =
      textOf(payload.value(QStringLiteral("customerName"))).value_or(QStringLiteral("Walk-in Customer"));
  sale.customerId = textOf(payload.value(QStringLiteral("customerId")));
  sale.items = itemsOf(payload);
  sale.subtotal = p.number(QStringLiteral("subtotal"));
  sale.discountAmount = p.number(QStringLiteral("discountAmount"));
  sale.taxRate = p.number(QStringLiteral("taxRate"));
  sale.taxAmount = p.number(QStringLiteral("taxAmount"));
  sale.serviceCharge = p.number(QStringLiteral("serviceCharge"));
  sale.grandTotal = p.number(QStringLiteral("grandTotal"), sale.subtotal - sale.discountAmount);
  sale.paymentMethod = textOf(payload.value(QStringLiteral("paymentMethod"))).value_or(QStringLiteral("cash"));
  sale.paymentStatus = WireStatus<SalePaymentStatus>::fromWire(
      textOf(payload.value(QStringLiteral("paymentStatus"))).value_or(QStringLiteral("paid")));
  sale.amountTendered = p.number(QStringLiteral("amountTendered"));
  sale.change = p.number(QStringLiteral("change"));
  sale.note = textOf(payload.value(QStringLiteral("note")));

  const QJsonValue created = entry.value(QStringLiteral("createdAt"));
  const QJsonValue issued = payload.value(QStringLiteral("issueDate"));
  if (present(created)) {
    sale.issueDate = timeOf(created, QStringLiteral("createdAt"));
  } else if (present(issued)) {
    sale.issueDate = timeOf(issued, QStringLiteral("issueDate"));
  } else {
    sale.issueDate = QDateTime::currentDateTime();
  }
  sale.createdAt = sale.issueDate;
  sale.createdByName = textOf(payload.value(QStringLiteral("createdByName")));
  if (!sale.createdByName) sale.createdByName = textOf(payload.value(QStringLiteral("cashierName")));
  sale.isSynced = false;
  sale.syncStatus = WireStatus<SaleSyncStatus>::fromWire(
      textOf(entry.value(QStringLiteral("syncStatus"))).value_or(QStringLiteral("PENDING")));
  sale.syncConflictReason = textOf(entry.value(QStringLiteral("syncConflictReason")));
  sale.isVoided = false;
  sale.locationId = textOf(payload.value(QStringLiteral("locationId")));
  sale.queueStatus = pos_queue::statusOf(entry).value_or(PosQueueStatus::pending);
  sale.queueError = textOf(entry.value(QStringLiteral("lastError")));
  return sale;
}

std::span<const StatusSpelling<SalePaymentStatus>> statusSpellings(SalePaymentStatus) {
  static constexpr StatusSpelling<SalePaymentStatus> kSpellings[] = {{SalePaymentStatus::paid, "paid"},
                                                                     {SalePaymentStatus::unpaid, "unpaid"}};
  return kSpellings;
}

std::span<const StatusSpelling<SaleSyncStatus>> statusSpellings(SaleSyncStatus) {
  static constexpr StatusSpelling<SaleSyncStatus> kSpellings[] = {
      {SaleSyncStatus::synced, "SYNCED"}, {SaleSyncStatus::pending, "PENDING"}, {SaleSyncStatus::conflict, "CONFLICT"}};
  return kSpellings;
}
