#include "features/customers/data/models/customer_model.h"

#include "core/utils/json_reader.h"

namespace {

QString textOf(const QJsonObject& json, const QString& key) {
  const QJsonValue v = json.value(key);
  if (v.isUndefined() || v.isNull()) return {};
  return JsonReader::textOf(v);
}

}  // namespace

CustomerModel CustomerModel::fromJson(const QJsonObject& json) {
  CustomerModel c;
  const QJsonValue underscoreId = json.value(QStringLiteral("_id"));
  c.id = (!underscoreId.isUndefined() && !underscoreId.isNull()) ? JsonReader::textOf(underscoreId)
                                                                 : textOf(json, QStringLiteral("id"));
  c.customerName = textOf(json, QStringLiteral("customerName"));
  c.email = textOf(json, QStringLiteral("email"));
  c.phone = textOf(json, QStringLiteral("phone"));
  c.address = textOf(json, QStringLiteral("address"));
  const QString created = textOf(json, QStringLiteral("createdAt"));
  if (!created.isEmpty()) {
    QDateTime parsed = QDateTime::fromString(created, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(created, Qt::ISODate);
    if (parsed.isValid()) c.createdAt = parsed;
  }
  return c;
}

OrderedJson CustomerModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("customerName"), customerName);
  o.insert(QStringLiteral("email"), email);
  o.insert(QStringLiteral("phone"), phone);
  o.insert(QStringLiteral("address"), address);
  o.insert(QStringLiteral("createdAt"), OrderedJson::instantOrNull(createdAt));
  return o;
}
