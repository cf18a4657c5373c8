/*
 * Declares the ReportsRepository that works over the back-end client: it takes a share of one
 * ReportApi at construction and uses it for catalogue, preview and export alike.
 */
#pragma once

#include "features/reports/domain/reports_repository.h"

#include <memory>

class ReportApi;

// Forwards each call to the reports client unchanged.
class ReportsRepositoryImpl : public ReportsRepository {
 public:
  explicit ReportsRepositoryImpl(std::shared_ptr<ReportApi> api);

  QCoro::Task<QList<ReportDefinition>> getCatalog() override;
  QCoro::Task<ReportPreview> preview(QString reportKey, OrderedJson filters, int page) override;
  QCoro::Task<QByteArray> exportReport(QString reportKey, QString format, OrderedJson filters) override;

 private:
  std::shared_ptr<ReportApi> m_api;
};
