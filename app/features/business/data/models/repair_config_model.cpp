#include "features/business/data/models/repair_config_model.h"

#include "features/business/data/models/json_read.h"

using namespace business_json;

RepairConfigModel RepairConfigModel::fromJson(const QJsonObject& json) {
  RepairConfigModel c;
  c.brands = stringListOr(json, QStringLiteral("brands"));
  c.issues = stringListOr(json, QStringLiteral("issues"));
  c.conditions = stringListOr(json, QStringLiteral("conditions"));
  c.accessories = stringListOr(json, QStringLiteral("accessories"));
  return c;
}

OrderedJson RepairConfigModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("brands"), stringArray(brands));
  o.insert(QStringLiteral("issues"), stringArray(issues));
  o.insert(QStringLiteral("conditions"), stringArray(conditions));
  o.insert(QStringLiteral("accessories"), stringArray(accessories));
  return o;
}
