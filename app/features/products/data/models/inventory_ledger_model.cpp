/*
 * Reads one stock movement from JSON by running a table of field rows strictly.
 */
#include "features/products/data/models/inventory_ledger_model.h"

#include "features/products/data/models/product_fields.h"

// The pointer is unused; its type alone selects this overload.
const RecordFields<InventoryLedgerModel>& recordFields(const InventoryLedgerModel*) {
  using M = InventoryLedgerModel;
  // Built once, on the first call. readAlways lets the "createdAt" reader run without the key and
  // supply the current time.
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}),
      field<&M::transactionType>("transactionType"),
      field<&M::referenceNumber>("referenceNumber"),
      field<&M::quantityChange>("quantityChange"),
      field<&M::balanceAfter>("balanceAfter"),
      // A line without a time is taken as of now.
      field<&M::createdAt, fieldkind::InstantOrNow>("createdAt", {}, readAlways),
  };
  return table;
}

InventoryLedgerModel InventoryLedgerModel::fromJson(const QJsonObject& json) {
  return fieldsOf<InventoryLedgerModel>().strict(json);
}
