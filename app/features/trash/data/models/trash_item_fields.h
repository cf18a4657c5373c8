#pragma once

// The field table of a trash bin item (trash_item_model.h), in the order toJson
// writes it (core/utils/record_fields.h).

#include "features/trash/data/models/trash_item_model.h"

#include "core/utils/record_fields.h"

const RecordFields<TrashItemModel>& recordFields(const TrashItemModel*);
