#pragma once

// The field tables of the audit reports' records (x_report_model.h,
// trial_balance_model.h): what each reads, key by key (core/utils/record_fields.h).

#include "features/cash_drawer/data/models/trial_balance_model.h"
#include "features/cash_drawer/data/models/x_report_model.h"

#include "core/utils/record_fields.h"

const RecordFields<FormulaBreakdownModel>& recordFields(const FormulaBreakdownModel*);
const RecordFields<XReportLineItem>& recordFields(const XReportLineItem*);
const RecordFields<XReportModel>& recordFields(const XReportModel*);
const RecordFields<TrialBalanceAccountItem>& recordFields(const TrialBalanceAccountItem*);
const RecordFields<TrialBalanceModel>& recordFields(const TrialBalanceModel*);
