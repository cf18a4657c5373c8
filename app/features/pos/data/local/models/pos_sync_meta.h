#pragma once

// What the catalogue download stores about itself under "products" in
// "pos_sync_meta" (with the branch keys the warm-up adds). Written only; the
// warm-up reads the stored map key by key.

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QString>

struct PosSyncMeta {
  QString entity{};
  QDateTime lastSyncedAt{};  // device local time
  int recordCount = 0;
  bool fullCatalogSynced = false;

  // "entity", "lastSyncedAt" (ISO 8601, local, no zone), "recordCount", "fullCatalogSynced".
  [[nodiscard]] OrderedJson toJson() const;
};
