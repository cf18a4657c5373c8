#include "features/pos/data/local/models/pos_category.h"

#include "core/utils/json_reader.h"

PosCategory PosCategory::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::lenient(json);
  PosCategory c;
  c.serverId = r.text(QStringLiteral("serverId"));
  c.name = r.text(QStringLiteral("name"));
  c.colorHex = r.optText(QStringLiteral("colorHex"));
  c.iconName = r.optText(QStringLiteral("iconName"));
  c.sortOrder = static_cast<int>(r.truncated(QStringLiteral("sortOrder")));
  return c;
}

OrderedJson PosCategory::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("serverId"), serverId);
  o.insert(QStringLiteral("name"), name);
  o.insert(QStringLiteral("colorHex"), OrderedJson::textOrNull(colorHex));
  o.insert(QStringLiteral("iconName"), OrderedJson::textOrNull(iconName));
  o.insert(QStringLiteral("sortOrder"), sortOrder);
  return o;
}
