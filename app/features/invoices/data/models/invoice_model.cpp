#include "features/invoices/data/models/invoice_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

namespace {

std::optional<QDateTime> dateOfText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  return CustomerModel::parseDateTime(*text);
}

// A populated record's id: "_id", else "id", in text form.
std::optional<QString> idOfObject(const QJsonObject& object) {
  const JsonReader r = JsonReader::lenient(object);
  if (std::optional<QString> id = r.optAnyText(QStringLiteral("_id"))) return id;
  return r.optAnyText(QStringLiteral("id"));
}

OrderedJson dateOrNull(const std::optional<QDateTime>& value) {
  return value ? OrderedJson(value->toUTC().toString(Qt::ISODateWithMs)) : OrderedJson();
}

}  // namespace

InvoiceModel InvoiceModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  InvoiceModel m;
  m.id = r.textId();
  m.invoiceNumber = r.text(QStringLiteral("invoiceNumber"));
  const QJsonValue customer = json.value(QStringLiteral("customerId"));
  if (customer.isString()) {
    m.customerId = customer.toString();
  } else if (customer.isObject()) {
    m.customer = CustomerModel::fromJson(customer.toObject());
    m.customerId = m.customer->id;
  }
  m.dueDate = dateOfText(r.optText(QStringLiteral("dueDate")));
  for (const QJsonObject& line : r.objectList(QStringLiteral("items")))
    m.items.append(DocumentItemModel::fromJson(line));
  m.taxRate = r.number(QStringLiteral("taxRate"));
  m.discount = r.number(QStringLiteral("discount"));
  m.discountType = r.optText(QStringLiteral("discountType")).value_or(QStringLiteral("fixed"));
  m.discountPercentage = r.number(QStringLiteral("discountPercentage"));
  m.serviceCharge = r.number(QStringLiteral("serviceCharge"));
  m.applyServiceCharge = r.flag(QStringLiteral("applyServiceCharge"), true);
  m.notes = r.optAnyText(QStringLiteral("notes"));
  m.subtotal = r.number(QStringLiteral("subtotal"));
  m.taxAmount =
      r.has(QStringLiteral("taxAmount")) ? r.number(QStringLiteral("taxAmount")) : r.number(QStringLiteral("tax"));
  m.grandTotal =
      r.has(QStringLiteral("grandTotal")) ? r.number(QStringLiteral("grandTotal")) : r.number(QStringLiteral("total"));
  QString status = r.optAnyText(QStringLiteral("paymentStatus"))
                       .value_or(r.optAnyText(QStringLiteral("status")).value_or(QStringLiteral("unpaid")));
  if (status == QLatin1String("partial")) status = QStringLiteral("partially_paid");
  m.paymentStatus = status;
  m.paymentMethod = r.optAnyText(QStringLiteral("paymentMethod"));
  m.paidAmount = r.number(QStringLiteral("paidAmount"));
  m.balanceAmount = r.number(QStringLiteral("balanceAmount"));
  m.totalRefunded = r.number(QStringLiteral("totalRefunded"));
  m.returnStatus = r.optAnyText(QStringLiteral("returnStatus")).value_or(QStringLiteral("none"));
  m.isActive = r.flag(QStringLiteral("isActive"), true);
  const QJsonValue creator = json.value(QStringLiteral("createdBy"));
  if (creator.isString()) {
    m.createdBy = creator.toString();
  } else if (creator.isObject()) {
    const JsonReader c = JsonReader::strict(creator.toObject());
    const QString id = c.textId();
    if (!id.isEmpty()) m.createdBy = id;
  }
  m.repairId = r.optAnyText(QStringLiteral("repairId"));
  m.createdAt = dateOfText(r.optAnyText(QStringLiteral("createdAt")));
  m.issueDate = dateOfText(r.optAnyText(QStringLiteral("issueDate")));
  m.paidAt = dateOfText(r.optAnyText(QStringLiteral("paidAt")));
  m.chequeNumber = r.optAnyText(QStringLiteral("chequeNumber"));
  m.chequeDate = dateOfText(r.optAnyText(QStringLiteral("chequeDate")));
  m.chequeStatus = r.optAnyText(QStringLiteral("chequeStatus"));
  m.cashSource = r.optAnyText(QStringLiteral("cashSource"));
  const QJsonValue bank = json.value(QStringLiteral("bankAccountId"));
  if (bank.isObject()) {
    m.bankAccountId = idOfObject(bank.toObject());
  } else {
    m.bankAccountId = r.optAnyText(QStringLiteral("bankAccountId"));
  }
  m.foreignCurrency = r.optAnyText(QStringLiteral("foreignCurrency"));
  m.exchangeRate = r.optNumber(QStringLiteral("exchangeRate"));
  m.foreignGrandTotal = r.optNumber(QStringLiteral("foreignGrandTotal"));
  return m;
}

OrderedJson InvoiceModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("invoiceNumber"), invoiceNumber);
  o.insert(QStringLiteral("customerId"), OrderedJson::textOrNull(customerId));
  o.insert(QStringLiteral("dueDate"), dateOrNull(dueDate));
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
  o.insert(QStringLiteral("subtotal"), subtotal);
  o.insert(QStringLiteral("taxAmount"), taxAmount);
  o.insert(QStringLiteral("tax"), taxAmount);
  o.insert(QStringLiteral("grandTotal"), grandTotal);
  o.insert(QStringLiteral("total"), grandTotal);
  o.insert(QStringLiteral("paymentStatus"), paymentStatus);
  o.insert(QStringLiteral("status"), paymentStatus);
  o.insert(QStringLiteral("paymentMethod"), OrderedJson::textOrNull(paymentMethod));
  o.insert(QStringLiteral("paidAmount"), paidAmount);
  o.insert(QStringLiteral("balanceAmount"), balanceAmount);
  o.insert(QStringLiteral("totalRefunded"), totalRefunded);
  o.insert(QStringLiteral("returnStatus"), returnStatus);
  o.insert(QStringLiteral("isActive"), isActive);
  o.insert(QStringLiteral("createdBy"), OrderedJson::textOrNull(createdBy));
  if (repairId) o.insert(QStringLiteral("repairId"), *repairId);
  o.insert(QStringLiteral("createdAt"), dateOrNull(createdAt));
  o.insert(QStringLiteral("issueDate"), dateOrNull(issueDate));
  o.insert(QStringLiteral("paidAt"), dateOrNull(paidAt));
  o.insert(QStringLiteral("chequeNumber"), OrderedJson::textOrNull(chequeNumber));
  o.insert(QStringLiteral("chequeDate"), dateOrNull(chequeDate));
  o.insert(QStringLiteral("chequeStatus"), OrderedJson::textOrNull(chequeStatus));
  if (cashSource) o.insert(QStringLiteral("cashSource"), *cashSource);
  if (bankAccountId) o.insert(QStringLiteral("bankAccountId"), *bankAccountId);
  if (foreignCurrency) o.insert(QStringLiteral("foreignCurrency"), *foreignCurrency);
  if (exchangeRate) o.insert(QStringLiteral("exchangeRate"), *exchangeRate);
  if (foreignGrandTotal) o.insert(QStringLiteral("foreignGrandTotal"), *foreignGrandTotal);
  return o;
}

QString InvoiceModel::customerDisplayName() const {
  if (customer) {
    for (const QString& text : {customer->customerName, customer->phone, customer->whatsAppNumber, customer->email}) {
      if (!text.trimmed().isEmpty()) return text.trimmed();
    }
  }
  return QStringLiteral("Unnamed Client");
}

QString InvoiceModel::statusBadge() const {
  if (!isActive) return QStringLiteral("VOID");
  const QString s = paymentStatus.toLower();
  if (s == QLatin1String("paid")) return QStringLiteral("PAID");
  if (s == QLatin1String("partially_paid")) return QStringLiteral("PARTIAL");
  return QStringLiteral("UNPAID");
}

InvoiceHistoryModel InvoiceHistoryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  InvoiceHistoryModel m;
  m.id = r.optAnyText(QStringLiteral("_id")).value_or(QString());
  const QJsonValue user = json.value(QStringLiteral("userId"));
  if (user.isObject()) {
    const JsonReader u = JsonReader::lenient(user.toObject());
    const QString name =
        u.optAnyText(QStringLiteral("fullName")).value_or(u.optAnyText(QStringLiteral("name")).value_or(QString()));
    if (!name.isEmpty()) m.userName = name;
  }
  m.action = r.optAnyText(QStringLiteral("action")).value_or(QStringLiteral("UPDATED"));
  m.details = r.optAnyText(QStringLiteral("details")).value_or(QString());
  m.paymentStatus = r.optAnyText(QStringLiteral("paymentStatus")).value_or(QString());
  m.paidAmount = r.number(QStringLiteral("paidAmount"));
  m.balanceAmount = r.number(QStringLiteral("balanceAmount"));
  m.grandTotal = r.number(QStringLiteral("grandTotal"));
  if (const std::optional<QString> created = r.optAnyText(QStringLiteral("createdAt"))) {
    const std::optional<QDateTime> at = JsonReader::parseInstant(*created);
    if (!at) throw JsonReadError(QStringLiteral("createdAt"), QStringLiteral("a date"));
    m.createdAt = *at;
  } else {
    m.createdAt = TimeSyncService::instance().nowLocal();
  }
  m.paymentMethod = r.optAnyText(QStringLiteral("paymentMethod"));
  m.cashSource = r.optAnyText(QStringLiteral("cashSource"));
  return m;
}
