#pragma once

// The field tables of the reports centre's records (core/utils/record_fields.h).

#include "features/reports/domain/entities/report_entities.h"

#include "core/utils/record_fields.h"

const RecordFields<ReportColumn>& recordFields(const ReportColumn*);
const RecordFields<ReportDefinition>& recordFields(const ReportDefinition*);
