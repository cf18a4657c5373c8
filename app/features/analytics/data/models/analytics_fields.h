/*
 * Declares one recordFields overload for each analytics record type, through which code gets that
 * type's field table. The pointer parameter has no name and only selects the overload, so a null
 * pointer of the right type will do. The revenue and valuation definitions return a function-local
 * static, built on the first call and then shared, so the reference stays valid and the table
 * cannot be changed through it.
 */
#pragma once

// The field tables of the analytics records (location_revenue_model.h,
// location_valuation_model.h, payment_method_breakdown_model.h,
// pl_overview_model.h), in the order their keys
// are read and written (core/utils/record_fields.h).

#include "features/analytics/data/models/location_revenue_model.h"
#include "features/analytics/data/models/location_valuation_model.h"
#include "features/analytics/data/models/payment_method_breakdown_model.h"
#include "features/analytics/data/models/pl_overview_model.h"

#include "core/utils/record_fields.h"

const RecordFields<LocationRevenueTimelineEntry>& recordFields(const LocationRevenueTimelineEntry*);
// Not one entry per member: the totals share a single "summary" entry.
const RecordFields<LocationRevenueModel>& recordFields(const LocationRevenueModel*);
const RecordFields<LocationValuationItemModel>& recordFields(const LocationValuationItemModel*);
const RecordFields<LocationValuationModel>& recordFields(const LocationValuationModel*);
const RecordFields<PLSummaryModel>& recordFields(const PLSummaryModel*);
const RecordFields<PLInvoiceStatsModel>& recordFields(const PLInvoiceStatsModel*);
const RecordFields<PLRepairStatsModel>& recordFields(const PLRepairStatsModel*);
const RecordFields<PLExpenseStatsModel>& recordFields(const PLExpenseStatsModel*);
const RecordFields<PLQuotationStatsModel>& recordFields(const PLQuotationStatsModel*);
const RecordFields<PLMonthlyTrendModel>& recordFields(const PLMonthlyTrendModel*);
const RecordFields<PLOverviewModel>& recordFields(const PLOverviewModel*);
const RecordFields<PaymentMethodItemModel>& recordFields(const PaymentMethodItemModel*);
const RecordFields<PaymentMethodBreakdownModel>& recordFields(const PaymentMethodBreakdownModel*);
