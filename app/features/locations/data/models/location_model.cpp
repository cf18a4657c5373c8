#include "features/locations/data/models/location_model.h"

#include <QJsonValue>
#include <QMetaType>
#include <QVariant>

#include <cmath>
#include <stdexcept>

namespace {

[[noreturn]] void typeError(const char* key, const char* expected) {
  throw std::runtime_error(
      QStringLiteral("Invalid value under \"%1\": expected %2")
          .arg(QLatin1String(key), QLatin1String(expected))
          .toStdString());
}

bool isMissing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

bool isIntegral(const QJsonValue& v) { return v.toVariant().typeId() == QMetaType::LongLong; }

// Ids and the business id come as texts or numbers; a number becomes its decimal text.
QString anyText(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Double:
      return isIntegral(v) ? QString::number(v.toInteger()) : QString::number(v.toDouble(), 'g', 17);
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return {};
  }
}

QString text(const QJsonObject& json, const char* key, const QString& fallback = {}) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (isMissing(v)) return fallback;
  if (!v.isString()) typeError(key, "text");
  return v.toString();
}

bool flag(const QJsonObject& json, const char* key, bool fallback) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (isMissing(v)) return fallback;
  if (!v.isBool()) typeError(key, "a boolean");
  return v.toBool();
}

QJsonValue number(const QJsonObject& json, const char* key) {
  const QJsonValue v = json.value(QLatin1String(key));
  if (!isMissing(v) && !v.isDouble()) typeError(key, "a number");
  return v;
}

}  // namespace

QString StockSummaryModel::totalUnitsText() const {
  if (const auto* whole = std::get_if<qint64>(&totalUnits)) return QString::number(*whole);
  const double value = std::get<double>(totalUnits);
  // A fractional number keeps its decimal point, as the back end wrote it.
  if (std::isfinite(value) && value == std::floor(value)) return QString::number(value, 'f', 1);
  return QString::number(value, 'g', 15);
}

StockSummaryModel StockSummaryModel::fromJson(const QJsonObject& json) {
  StockSummaryModel s;
  const QJsonValue value = number(json, "totalStockValue");
  if (!isMissing(value)) s.totalStockValue = value.toDouble();
  const QJsonValue units = number(json, "totalUnits");
  if (!isMissing(units)) {
    if (isIntegral(units)) {
      s.totalUnits = units.toInteger();
    } else {
      s.totalUnits = units.toDouble();
    }
  }
  const QJsonValue count = number(json, "productCount");
  if (!isMissing(count)) s.productCount = static_cast<int>(std::trunc(count.toDouble()));
  return s;
}

OrderedJson StockSummaryModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("totalStockValue"), totalStockValue);
  if (const auto* whole = std::get_if<qint64>(&totalUnits)) {
    o.insert(QStringLiteral("totalUnits"), *whole);
  } else {
    o.insert(QStringLiteral("totalUnits"), std::get<double>(totalUnits));
  }
  o.insert(QStringLiteral("productCount"), productCount);
  return o;
}

LocationModel LocationModel::fromJson(const QJsonObject& json) {
  const LocationModel d;
  LocationModel l;
  const QJsonValue underscored = json.value(QStringLiteral("_id"));
  l.id = !isMissing(underscored) ? anyText(underscored) : anyText(json.value(QStringLiteral("id")));
  l.businessId = anyText(json.value(QStringLiteral("businessId")));
  l.name = text(json, "name");
  l.type = text(json, "type", d.type);
  l.canSell = flag(json, "canSell", d.canSell);
  l.isWorkshop = flag(json, "isWorkshop", d.isWorkshop);
  l.canReceiveGRN = flag(json, "canReceiveGRN", d.canReceiveGRN);
  l.address = text(json, "address");
  l.phone = text(json, "phone");
  l.isDefault = flag(json, "isDefault", d.isDefault);
  l.isActive = flag(json, "isActive", d.isActive);
  l.grnPrefix = text(json, "grnPrefix", d.grnPrefix);
  l.repairPrefix = text(json, "repairPrefix", d.repairPrefix);
  l.posPrefix = text(json, "posPrefix", d.posPrefix);
  l.transferPrefix = text(json, "transferPrefix", d.transferPrefix);
  const QJsonValue summary = json.value(QStringLiteral("stockSummary"));
  if (!isMissing(summary)) {
    if (!summary.isObject()) typeError("stockSummary", "an object");
    l.stockSummary = StockSummaryModel::fromJson(summary.toObject());
  }
  return l;
}

OrderedJson LocationModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("businessId"), businessId);
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("type"), type);
  o.insert(QStringLiteral("canSell"), canSell);
  o.insert(QStringLiteral("isWorkshop"), isWorkshop);
  o.insert(QStringLiteral("canReceiveGRN"), canReceiveGRN);
  o.insert(QStringLiteral("address"), address);
  o.insert(QStringLiteral("phone"), phone);
  o.insert(QStringLiteral("isDefault"), isDefault);
  o.insert(QStringLiteral("isActive"), isActive);
  o.insert(QStringLiteral("grnPrefix"), grnPrefix);
  o.insert(QStringLiteral("repairPrefix"), repairPrefix);
  o.insert(QStringLiteral("posPrefix"), posPrefix);
  o.insert(QStringLiteral("transferPrefix"), transferPrefix);
  return o;
}
