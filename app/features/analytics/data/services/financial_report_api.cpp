/*
 * Fetches the profit-and-loss PDF in one GET: the query is built from the caller's values, the
 * reply is kept as raw bytes, and bytesOf decides whether it really holds a file.
 */
#include "features/analytics/data/services/financial_report_api.h"

#include "features/analytics/data/services/file_reply.h"

#include "core/network/api_client.h"

FinancialReportApi::FinancialReportApi(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// The query is taken by value so that the coroutine owns it while suspended.
QCoro::Task<QByteArray> FinancialReportApi::downloadFinancialReport(FinancialReportQuery q) {
  QueryParams query{{QStringLiteral("period"), q.period}, {QStringLiteral("basis"), q.basis}};
  // The two dates are tested separately, so a start date alone is sent without an end.
  if (q.dateFrom && !q.dateFrom->isEmpty()) query.append({QStringLiteral("dateFrom"), *q.dateFrom});
  if (q.dateTo && !q.dateTo->isEmpty()) query.append({QStringLiteral("dateTo"), *q.dateTo});
  ApiRequestOptions options;
  options.responseAsBytes = true;
  const ApiResponse response =
      co_await m_client->get(QStringLiteral("/api/v1/dashboard/financial-report"), query, options);
  // No text type is passed, so a reply of any "text/" type is refused.
  co_return AnalyticsFileReply::bytesOf(response, "Invalid PDF data received from server");
}

const Provider<FinancialReportApi> financialReportApiProvider("financialReportApiProvider",
                                                              [](Ref& ref) -> std::shared_ptr<FinancialReportApi> {
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<FinancialReportApi>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
