#pragma once

// The back-end access of the two read-only audit reports: the X report of one
// shift (the back end's shift summary) and the ledger trial balance of the cash
// accounts. The service keeps no state and catches nothing: the client's
// failures, and a reply that does not read (JsonReadError, the reply shape
// error), reach the caller as they are.
//
// The loaders are auto-disposed: a report is dropped once nothing watches it,
// so every fresh opening loads it again; two views of the same shift share one
// load; invalidating a loader loads again.

#include "features/cash_drawer/data/models/trial_balance_model.h"
#include "features/cash_drawer/data/models/x_report_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class ApiClient;

class ReportsService {
 public:
  explicit ReportsService(std::shared_ptr<ApiClient> api);

  // GET "/api/v1/reports/shift-summary/" and the shift id as one path segment.
  QCoro::Task<XReportModel> getShiftSummary(QString shiftId);
  // GET "/api/v1/reports/ledger-trial-balance", no query.
  QCoro::Task<TrialBalanceModel> getLedgerTrialBalance();

 private:
  std::shared_ptr<ApiClient> m_api;
};

extern const Provider<ReportsService> reportsServiceProvider;
// Keyed by the shift id.
extern const FutureProviderFamily<XReportModel, QString> shiftSummaryProvider;
extern const FutureProvider<TrialBalanceModel> trialBalanceProvider;
