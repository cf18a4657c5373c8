#include "features/notifications/data/models/notification_model.h"

#include "features/notifications/data/models/notification_fields.h"

#include "core/services/time_sync_service.h"

const RecordFields<NotificationModel>& recordFields(const NotificationModel*) {
  using M = NotificationModel;
  static const RecordFields<M> table{
      // A present "_id" decides, even when it is of another kind (then no id).
      field<&M::id, fieldkind::IdText>("_id", {.alternate = "id"}),
      field<&M::title>("title"),
      field<&M::message>("message"),
      field<&M::type>("type"),
      field<&M::isRead>("isRead"),
      // Held in local time; one sent without a time is taken as of now.
      customField<M>(
          "createdAt",
          [](M& m, const FieldInput& in) {
            const std::optional<QDateTime> created = fieldkind::Instant::read(in);
            m.createdAt = created ? created->toLocalTime() : TimeSyncService::instance().nowLocal();
          },
          [](const M& m, unsigned) { return std::optional<OrderedJson>(fieldkind::Instant::write(m.createdAt)); }, {},
          readAlways),
      // Any other kind than an object is simply no metadata.
      field<&M::metadata>("metadata", {.forgiving = true}),
  };
  return table;
}

NotificationModel NotificationModel::fromJson(const QJsonObject& json) {
  return fieldsOf<NotificationModel>().strict(json);
}
