/*
 * Maps a trash record to and from JSON through one field table, so reading and writing share the
 * same keys and order.
 */
#include "features/trash/data/models/trash_item_model.h"

#include "features/trash/data/models/trash_item_fields.h"

#include "core/services/time_sync_service.h"

const RecordFields<TrashItemModel>& recordFields(const TrashItemModel*) {
  using M = TrashItemModel;
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid.
  static const RecordFields<M> table{
      field<&M::id>("id", {.alternate = "_id"}),
      field<&M::type>("type"),
      field<&M::displayTitle>("displayTitle"),
      field<&M::displaySubtitle>("displaySubtitle"),
      // The server clock's now when the item has no time.
      customField<M>(
          "deletedAt",
          [](M& m, const FieldInput& in) {
            const std::optional<QDateTime> deleted = fieldkind::Instant::read(in);
            // Two reads of the same record without a time can give different values here, and the
            // two items then compare unequal.
            m.deletedAt = deleted ? *deleted : TimeSyncService::instance().now();
          },
          [](const M& m, unsigned) -> std::optional<OrderedJson> { return OrderedJson::instant(m.deletedAt); }, {},
          readAlways),
      field<&M::amount>("amount"),
      field<&M::metadata>("metadata"),
  };
  return table;
}

TrashItemModel TrashItemModel::fromJson(const QJsonObject& json) { return fieldsOf<TrashItemModel>().strict(json); }
QByteArray TrashItemModel::toJson() const { return fieldsOf<TrashItemModel>().write(*this).toJson(); }
