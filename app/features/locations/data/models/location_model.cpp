#include "features/locations/data/models/location_model.h"

#include "core/utils/json_reader.h"

#include <cmath>

QString StockSummaryModel::totalUnitsText() const {
  if (const auto* whole = std::get_if<qint64>(&totalUnits)) return QString::number(*whole);
  const double value = std::get<double>(totalUnits);
  // A fractional number keeps its decimal point, as the back end wrote it.
  if (std::isfinite(value) && value == std::floor(value)) return QString::number(value, 'f', 1);
  return QString::number(value, 'g', 15);
}

StockSummaryModel StockSummaryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  StockSummaryModel s;
  s.totalStockValue = r.number(QStringLiteral("totalStockValue"), s.totalStockValue);
  // A whole count stays whole; a fractional one keeps its fraction.
  if (r.holdsInteger(QStringLiteral("totalUnits"))) {
    s.totalUnits = *r.optInteger(QStringLiteral("totalUnits"));
  } else if (const auto units = r.optNumber(QStringLiteral("totalUnits"))) {
    s.totalUnits = *units;
  }
  s.productCount = static_cast<int>(r.truncated(QStringLiteral("productCount"), s.productCount));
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
  const JsonReader r = JsonReader::strict(json);
  const LocationModel d;
  LocationModel l;
  l.id = r.id();
  l.businessId = r.optIdText(QStringLiteral("businessId")).value_or(QString());
  l.name = r.text(QStringLiteral("name"));
  l.type = r.text(QStringLiteral("type"), d.type);
  l.canSell = r.flag(QStringLiteral("canSell"), d.canSell);
  l.isWorkshop = r.flag(QStringLiteral("isWorkshop"), d.isWorkshop);
  l.canReceiveGRN = r.flag(QStringLiteral("canReceiveGRN"), d.canReceiveGRN);
  l.address = r.text(QStringLiteral("address"));
  l.phone = r.text(QStringLiteral("phone"));
  l.isDefault = r.flag(QStringLiteral("isDefault"), d.isDefault);
  l.isActive = r.flag(QStringLiteral("isActive"), d.isActive);
  l.grnPrefix = r.text(QStringLiteral("grnPrefix"), d.grnPrefix);
  l.repairPrefix = r.text(QStringLiteral("repairPrefix"), d.repairPrefix);
  l.posPrefix = r.text(QStringLiteral("posPrefix"), d.posPrefix);
  l.transferPrefix = r.text(QStringLiteral("transferPrefix"), d.transferPrefix);
  if (const auto summary = r.optObject(QStringLiteral("stockSummary"))) {
    l.stockSummary = StockSummaryModel::fromJson(*summary);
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
