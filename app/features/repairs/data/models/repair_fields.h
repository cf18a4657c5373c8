#pragma once

// The field tables of a repair job, its devices with their accessories and the
// items used (repair_model.h, repair_item_model.h), in the order toJson writes
// them (core/utils/record_fields.h).

#include "features/customers/data/models/customer_fields.h"
#include "features/products/data/models/product_fields.h"
#include "features/repairs/data/models/repair_item_model.h"
#include "features/repairs/data/models/repair_model.h"

const RecordFields<RepairItemAccessoryModel>& recordFields(const RepairItemAccessoryModel*);
const RecordFields<RepairItemModel>& recordFields(const RepairItemModel*);
const RecordFields<RepairUsedItemModel>& recordFields(const RepairUsedItemModel*);
const RecordFields<RepairModel>& recordFields(const RepairModel*);

// A location key of a job or a device: a populated location gives the text of
// its "_id" (else "id") and of its "name"; any other value gives its text as the
// id and no name.
struct RepairLocationRef {
  static void read(const FieldInput& in, std::optional<QString>& id, std::optional<QString>& name);
};
