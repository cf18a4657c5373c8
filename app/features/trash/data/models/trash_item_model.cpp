#include "features/trash/data/models/trash_item_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"
#include "core/utils/ordered_json.h"

TrashItemModel TrashItemModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  TrashItemModel m;
  // "id" first; "_id" only when "id" holds nothing.
  m.id = r.has(QStringLiteral("id")) ? r.text(QStringLiteral("id")) : r.text(QStringLiteral("_id"));
  m.type = r.text(QStringLiteral("type"));
  m.displayTitle = r.text(QStringLiteral("displayTitle"));
  m.displaySubtitle = r.text(QStringLiteral("displaySubtitle"));
  const std::optional<QDateTime> deleted = r.optInstant(QStringLiteral("deletedAt"));
  m.deletedAt = deleted ? *deleted : TimeSyncService::instance().now();
  m.amount = r.optNumber(QStringLiteral("amount"));
  m.metadata = r.optText(QStringLiteral("metadata"));
  return m;
}

QByteArray TrashItemModel::toJson() const {
  OrderedJson out = OrderedJson::object();
  out.insert(QStringLiteral("id"), id);
  out.insert(QStringLiteral("type"), type);
  out.insert(QStringLiteral("displayTitle"), displayTitle);
  out.insert(QStringLiteral("displaySubtitle"), displaySubtitle);
  out.insert(QStringLiteral("deletedAt"), OrderedJson::instant(deletedAt));
  out.insert(QStringLiteral("amount"), amount ? OrderedJson(*amount) : OrderedJson());
  out.insert(QStringLiteral("metadata"), OrderedJson::textOrNull(metadata));
  return out.toJson();
}
