#pragma once

// The field table of the goods received note (grn_model.h), in the order it is
// read (core/utils/record_fields.h).

#include "features/grn/data/models/grn_model.h"

#include "core/utils/record_fields.h"

const RecordFields<GrnModel>& recordFields(const GrnModel*);
