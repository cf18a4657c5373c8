#include "features/business/data/models/repair_config_model.h"

#include "core/utils/json_reader.h"

RepairConfigModel RepairConfigModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  RepairConfigModel c;
  c.brands = r.textList(QStringLiteral("brands"));
  c.issues = r.textList(QStringLiteral("issues"));
  c.conditions = r.textList(QStringLiteral("conditions"));
  c.accessories = r.textList(QStringLiteral("accessories"));
  return c;
}

OrderedJson RepairConfigModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("brands"), OrderedJson::textArray(brands));
  o.insert(QStringLiteral("issues"), OrderedJson::textArray(issues));
  o.insert(QStringLiteral("conditions"), OrderedJson::textArray(conditions));
  o.insert(QStringLiteral("accessories"), OrderedJson::textArray(accessories));
  return o;
}
