#include "features/pos/data/local/models/pos_customer.h"

#include "core/utils/json_reader.h"

#include <QUuid>

PosCustomer PosCustomer::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  PosCustomer c;
  c.serverId = r.text(QStringLiteral("serverId"));
  c.name = r.text(QStringLiteral("name"));
  c.phone = r.optText(QStringLiteral("phone"));
  c.email = r.optText(QStringLiteral("email"));
  c.loyaltyPoints = r.number(QStringLiteral("loyaltyPoints"));
  c.creditLimit = r.number(QStringLiteral("creditLimit"));
  c.outstandingBalance = r.number(QStringLiteral("outstandingBalance"));
  c.cachedAt = r.optInstant(QStringLiteral("cachedAt")).value_or(QDateTime::currentDateTimeUtc());
  return c;
}

OrderedJson PosCustomer::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("serverId"), serverId);
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("phone"), OrderedJson::textOrNull(phone));
  o.insert(QStringLiteral("email"), OrderedJson::textOrNull(email));
  o.insert(QStringLiteral("loyaltyPoints"), loyaltyPoints);
  o.insert(QStringLiteral("creditLimit"), creditLimit);
  o.insert(QStringLiteral("outstandingBalance"), outstandingBalance);
  o.insert(QStringLiteral("cachedAt"), OrderedJson::instant(cachedAt));
  return o;
}

QString PosCustomer::makeLocalId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

bool PosCustomer::isLocalOnly() const {
  if (serverId.size() != 36) return false;
  const QUuid uuid = QUuid::fromString(serverId);
  return !uuid.isNull() && uuid.version() == QUuid::Random;
}
