#include "features/grn/data/models/grn_model.h"

#include "features/grn/data/models/grn_fields.h"

const RecordFields<GrnModel>& recordFields(const GrnModel*) {
  using M = GrnModel;
  // A present "_id" decides, even when it is of another kind (then no id).
  static const RecordFields<M> table{
      field<&M::id, fieldkind::IdText>("_id", {.alternate = "id"}),
  };
  return table;
}

GrnModel GrnModel::fromJson(const QJsonObject& json) { return fieldsOf<GrnModel>().lenient(json); }
