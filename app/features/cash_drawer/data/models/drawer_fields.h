/*
 * Declares how to find the field table of each cash drawer record, and defines the one value kind
 * that several of those records share, a Sri Lanka wall-clock time. Reading turns reply text into
 * local time, and writing turns it back into a UTC instant, so the two directions must use the
 * same offset. The tables themselves are defined in the models' source files.
 */
#pragma once

// The field tables of the cash drawer's records (drawer_model.h,
// cash_account_model.h, handover_model.h): what each reads and writes, key by
// key, in its dialect (core/utils/record_fields.h).

#include "features/cash_drawer/data/models/cash_account_model.h"
#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/cash_drawer/data/models/handover_model.h"

#include "core/services/time_sync_service.h"
#include "core/utils/record_fields.h"

// A Sri Lanka wall-clock time (TimeSyncService::parseSriLanka): text that is no
// time gives none and never fails. Written as the UTC instant.
struct SriLankaTime {
  using type = QDateTime;
  // The result is an optional, so each field decides what a missing time means: closedAt stays
  // without one, while openedAt falls back to the current time.
  static std::optional<QDateTime> read(const FieldInput& in) { return TimeSyncService::parseSriLanka(in.value()); }
  // Takes v as Sri Lanka local time whatever time spec it carries, since only its date and clock
  // digits are used.
  static OrderedJson write(const QDateTime& v) {
    // The digits are first labelled as UTC and then moved back by the offset. With 5 h 30 min,
    // 02:00 on the 2nd becomes 20:30 UTC on the 1st, so the date can change too.
    return OrderedJson::instant(
        QDateTime(v.date(), v.time(), Qt::UTC).addSecs(-TimeSyncService::kSriLankaOffsetSeconds));
  }
};

// The pointer argument only selects the overload by record type; the definitions in
// drawer_model.cpp leave it unnamed and do not read it.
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
const RecordFields<BankAccountModel>& recordFields(const BankAccountModel*);
const RecordFields<PendingHandoverModel>& recordFields(const PendingHandoverModel*);
const RecordFields<HandoverInitiateResultModel>& recordFields(const HandoverInitiateResultModel*);
const RecordFields<HandoverAcknowledgeResultModel>& recordFields(const HandoverAcknowledgeResultModel*);
