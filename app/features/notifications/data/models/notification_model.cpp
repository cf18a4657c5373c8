#include "features/notifications/data/models/notification_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/json_reader.h"

NotificationModel NotificationModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  NotificationModel m;
  m.id = r.id();
  m.title = r.text(QStringLiteral("title"));
  m.message = r.text(QStringLiteral("message"));
  m.type = r.optText(QStringLiteral("type"));
  m.isRead = r.flag(QStringLiteral("isRead"));
  const std::optional<QDateTime> created = r.optInstant(QStringLiteral("createdAt"));
  m.createdAt = created ? created->toLocalTime() : TimeSyncService::instance().nowLocal();
  // Any other kind than an object is simply no metadata.
  m.metadata = r.lenientView().optObject(QStringLiteral("metadata"));
  return m;
}
