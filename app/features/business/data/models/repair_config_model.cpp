/*
 * Maps the four preset lists to and from JSON through one shared field table.
 */
#include "features/business/data/models/repair_config_model.h"

#include "features/business/data/models/business_fields.h"

const RecordFields<RepairConfigModel>& recordFields(const RepairConfigModel*) {
  using M = RepairConfigModel;
  // Built on the first call and used for both directions, so a list added here is read and written
  // alike.
  static const RecordFields<M> table{
      field<&M::brands>("brands"),
      field<&M::issues>("issues"),
      field<&M::conditions>("conditions"),
      field<&M::accessories>("accessories"),
  };
  return table;
}

RepairConfigModel RepairConfigModel::fromJson(const QJsonObject& json) {
  return fieldsOf<RepairConfigModel>().strict(json);
}
OrderedJson RepairConfigModel::toJson() const { return fieldsOf<RepairConfigModel>().write(*this); }
