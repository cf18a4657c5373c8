/*
 * Passes the reports feature's calls on to the back-end client as coroutines and hands the
 * client's JSON models out as plain domain records. Callers reach it through the provider at the
 * end, which builds it over the shared client. What the client throws travels through the awaits
 * to the caller.
 */
#include "features/reports/data/repositories/reports_repository_impl.h"

#include "features/reports/data/datasources/report_api.h"

ReportsRepositoryImpl::ReportsRepositoryImpl(std::shared_ptr<ReportApi> api) : m_api(std::move(api)) {}

QCoro::Task<QList<ReportDefinition>> ReportsRepositoryImpl::getCatalog() {
  // The coroutine holds its own share of the client, so the client outlives the wait even when
  // this repository is destroyed meanwhile.
  const std::shared_ptr<ReportApi> api = m_api;
  const QList<ReportDefinitionModel> models = co_await api->getCatalog();
  // The range copy cuts each model down to its ReportDefinition base; nothing is lost, as the
  // model adds no fields.
  co_return QList<ReportDefinition>(models.begin(), models.end());
}

QCoro::Task<ReportPreview> ReportsRepositoryImpl::preview(QString reportKey, OrderedJson filters, int page) {
  const std::shared_ptr<ReportApi> api = m_api;
  QCoro::Task<ReportPreviewModel> request = api->preview(std::move(reportKey), std::move(filters), page);
  co_return co_await std::move(request);
}

QCoro::Task<QByteArray> ReportsRepositoryImpl::exportReport(QString reportKey, QString format, OrderedJson filters) {
  const std::shared_ptr<ReportApi> api = m_api;
  QCoro::Task<QByteArray> request = api->exportReport(std::move(reportKey), std::move(format), std::move(filters));
  co_return co_await std::move(request);
}

const Provider<ReportsRepository> reportsRepositoryProvider("reportsRepositoryProvider",
                                                            [](Ref& ref) -> std::shared_ptr<ReportsRepository> {
                                                              ref.watch(reportApiProvider);
                                                              return std::make_shared<ReportsRepositoryImpl>(
                                                                  ref.readShared(reportApiProvider));
                                                            });
