#pragma once

// The field tables of the revenue report (location_revenue_model.h), in the
// order their keys are read and written (core/utils/record_fields.h).

#include "features/analytics/data/models/location_revenue_model.h"

#include "core/utils/record_fields.h"

const RecordFields<LocationRevenueTimelineEntry>& recordFields(const LocationRevenueTimelineEntry*);
const RecordFields<LocationRevenueModel>& recordFields(const LocationRevenueModel*);
