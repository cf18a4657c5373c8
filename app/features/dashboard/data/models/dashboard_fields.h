#pragma once

// The field tables of the dashboard's reply and its sections
// (dashboard_data_model.h), in the order they are read
// (core/utils/record_fields.h).

#include "features/dashboard/data/models/dashboard_data_model.h"

#include "core/utils/record_fields.h"

const RecordFields<DashboardMetricsModel>& recordFields(const DashboardMetricsModel*);
const RecordFields<DashboardInvoiceStatsModel>& recordFields(const DashboardInvoiceStatsModel*);
const RecordFields<DashboardRepairStatsModel>& recordFields(const DashboardRepairStatsModel*);
const RecordFields<DashboardQuotationStatsModel>& recordFields(const DashboardQuotationStatsModel*);
const RecordFields<DashboardWeeklySalesModel>& recordFields(const DashboardWeeklySalesModel*);
const RecordFields<DashboardMonthlySalesModel>& recordFields(const DashboardMonthlySalesModel*);
const RecordFields<DashboardCashFlowModel>& recordFields(const DashboardCashFlowModel*);
const RecordFields<DashboardDataModel>& recordFields(const DashboardDataModel*);
