/*
 * Writes the catalogue download's record as an ordered map, turning its time to local before
 * formatting because the text carries no zone.
 */
#include "features/pos/data/local/models/pos_sync_meta.h"

OrderedJson PosSyncMeta::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("entity"), entity);
  o.insert(QStringLiteral("lastSyncedAt"),
           lastSyncedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  o.insert(QStringLiteral("recordCount"), recordCount);
  o.insert(QStringLiteral("fullCatalogSynced"), fullCatalogSynced);
  return o;
}
