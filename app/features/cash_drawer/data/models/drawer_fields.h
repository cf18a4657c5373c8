#pragma once

// The field tables of the cash drawer's records (drawer_model.h): what each reads
// and writes, key by key, in its dialect (core/utils/record_fields.h).

#include "features/cash_drawer/data/models/drawer_model.h"

#include "core/utils/record_fields.h"

const RecordFields<BusinessDayModel>& recordFields(const BusinessDayModel*);
const RecordFields<DrawerShiftModel>& recordFields(const DrawerShiftModel*);
const RecordFields<ActiveShiftRunningTotals>& recordFields(const ActiveShiftRunningTotals*);
const RecordFields<CurrentShiftStatusModel>& recordFields(const CurrentShiftStatusModel*);
const RecordFields<DrawerMethodDetail>& recordFields(const DrawerMethodDetail*);
const RecordFields<DrawerTransactionModel>& recordFields(const DrawerTransactionModel*);
const RecordFields<DeferredTransactionModel>& recordFields(const DeferredTransactionModel*);
const RecordFields<DrawerEventModel>& recordFields(const DrawerEventModel*);
const RecordFields<DrawerExpenseModel>& recordFields(const DrawerExpenseModel*);
const RecordFields<DrawerEODRecordModel>& recordFields(const DrawerEODRecordModel*);
const RecordFields<TodayDrawerModel>& recordFields(const TodayDrawerModel*);
const RecordFields<DrawerWeeklyChartItem>& recordFields(const DrawerWeeklyChartItem*);
const RecordFields<BranchDrawerSummaryItem>& recordFields(const BranchDrawerSummaryItem*);
const RecordFields<DrawerEODHistoryItem>& recordFields(const DrawerEODHistoryItem*);
const RecordFields<CashFlowSummary>& recordFields(const CashFlowSummary*);
const RecordFields<SessionCashTransaction>& recordFields(const SessionCashTransaction*);
const RecordFields<SessionCashOut>& recordFields(const SessionCashOut*);
const RecordFields<SessionEODInfo>& recordFields(const SessionEODInfo*);
const RecordFields<CashDrawerSessionDetail>& recordFields(const CashDrawerSessionDetail*);
