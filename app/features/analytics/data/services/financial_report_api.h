#pragma once

// The profit-and-loss statement as a PDF the back end renders
// (GET "/api/v1/dashboard/financial-report"). Every failure of the back-end
// client passes to the caller unchanged.

#include "core/providers/provider.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

struct FinancialReportQuery {
  FinancialReportQuery() {}
  QString basis;   // "accrual" or "cash"
  QString period;  // the back end's period value, always sent
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
};
static_assert(!std::is_aggregate_v<FinancialReportQuery>);

class FinancialReportApi {
 public:
  explicit FinancialReportApi(std::shared_ptr<ApiClient> client);
  virtual ~FinancialReportApi() = default;

  // "period" and "basis", then "dateFrom" and "dateTo" each when given and not
  // empty; the reply taken as bytes. A reply that holds no PDF fails with
  // "Invalid PDF data received from server".
  virtual QCoro::Task<QByteArray> downloadFinancialReport(FinancialReportQuery query);

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<FinancialReportApi> financialReportApiProvider;
