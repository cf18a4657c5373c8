/*
 * Fetches the two cash reports and offers them to the app as providers. A provider's loader takes
 * the shared service, whose method awaits the client and reads the reply's "data" strictly into
 * the model. An error on the way is not caught here, so it ends the loader's task.
 */
#include "features/cash_drawer/data/services/reports_service.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

ReportsService::ReportsService(std::shared_ptr<ApiClient> api) : m_api(std::move(api)) {}

QCoro::Task<XReportModel> ReportsService::getShiftSummary(QString shiftId) {
  // The copy in the coroutine's frame keeps the client alive through the await, even if the
  // service goes away meanwhile.
  const auto api = m_api;
  const ApiResponse response =
      co_await api->get(QStringLiteral("/api/v1/reports/shift-summary/") + ApiConfig::segment(shiftId));
  co_return XReportModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<TrialBalanceModel> ReportsService::getLedgerTrialBalance() {
  const auto api = m_api;
  const ApiResponse response = co_await api->get(QStringLiteral("/api/v1/reports/ledger-trial-balance"));
  co_return TrialBalanceModel::fromJson(ApiReply(response).dataObject());
}

const Provider<ReportsService> reportsServiceProvider("reportsServiceProvider", [](Ref& ref) {
  ref.watch(apiClientProvider);
  return std::make_shared<ReportsService>(ref.readShared(apiClientProvider));
});

namespace {

QCoro::Task<XReportModel> loadShiftSummary(Ref ref, QString shiftId) {
  // Holding the service here keeps it alive until the report has arrived.
  const auto service = ref.readShared(reportsServiceProvider);
  co_return co_await service->getShiftSummary(std::move(shiftId));
}

QCoro::Task<TrialBalanceModel> loadTrialBalance(Ref ref) {
  const auto service = ref.readShared(reportsServiceProvider);
  co_return co_await service->getLedgerTrialBalance();
}

}  // namespace

// The shift's id is the family's key, so each id has a report of its own.
const FutureProviderFamily<XReportModel, QString> shiftSummaryProvider("shiftSummaryProvider", loadShiftSummary,
                                                                       ProviderOptions{.autoDispose = true});
const FutureProvider<TrialBalanceModel> trialBalanceProvider("trialBalanceProvider", loadTrialBalance,
                                                             ProviderOptions{.autoDispose = true});
