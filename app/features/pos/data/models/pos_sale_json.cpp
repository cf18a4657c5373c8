/*
 * Turns loosely typed JSON values into optional texts, ids and times, giving none for a missing or
 * null value.
 */
#include "features/pos/data/models/pos_sale_json.h"

#include "core/utils/json_reader.h"

#include <QJsonObject>

namespace pos_sale_json {

std::optional<QString> textOf(const QJsonValue& value) {
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  return JsonReader::textOf(value);
}

std::optional<QString> idOf(const QJsonValue& value) {
  if (value.isObject()) {
    const QJsonObject o = value.toObject();
    // A null "_id" counts as missing, so {"_id": null, "id": "a7"} gives "a7".
    const QJsonValue id = o.value(QStringLiteral("_id"));
    if (!id.isUndefined() && !id.isNull()) return JsonReader::textOf(id);
    return textOf(o.value(QStringLiteral("id")));
  }
  return textOf(value);
}

std::optional<QDateTime> parseTime(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QDateTime parsed = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(t, Qt::ISODate);
  if (parsed.isValid()) return parsed;
  // Text that both of Qt's ISO formats refuse gets a last try here.
  return JsonReader::parseInstant(t);
}

}  // namespace pos_sale_json
