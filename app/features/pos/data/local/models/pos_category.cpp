/*
 * Reads and writes a stored category through one field table, so both directions share the same
 * keys and order; the sort order is the one row read with the Truncated kind.
 */
#include "features/pos/data/local/models/pos_category.h"

#include "features/pos/data/local/models/pos_local_fields.h"

const RecordFields<PosCategory>& recordFields(const PosCategory*) {
  using M = PosCategory;
  static const RecordFields<M> table{
      field<&M::serverId>("serverId"),
      field<&M::name>("name"),
      field<&M::colorHex>("colorHex"),
      field<&M::iconName>("iconName"),
      field<&M::sortOrder, fieldkind::Truncated>("sortOrder"),
  };
  return table;
}

PosCategory PosCategory::fromJson(const QJsonObject& json) { return fieldsOf<PosCategory>().lenient(json); }
OrderedJson PosCategory::toJson() const { return fieldsOf<PosCategory>().write(*this); }
