#pragma once

// The reports centre's data: the catalogue, a page of a report under filters
// and the export of a report's whole filtered result. Failures of the back-end
// client and of the reads pass to the caller unchanged.

#include "features/reports/domain/entities/report_entities.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

class ReportsRepository {
 public:
  virtual ~ReportsRepository() = default;

  virtual QCoro::Task<QList<ReportDefinition>> getCatalog() = 0;
  virtual QCoro::Task<ReportPreview> preview(QString reportKey, OrderedJson filters, int page) = 0;
  // `format`: "pdf" or "excel".
  virtual QCoro::Task<QByteArray> exportReport(QString reportKey, QString format, OrderedJson filters) = 0;
};

extern const Provider<ReportsRepository> reportsRepositoryProvider;
