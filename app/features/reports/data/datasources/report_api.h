#pragma once

// The reports centre's three calls of the back end: the catalogue, one page of
// a report under filters (50 rows a page) and the export of the whole filtered
// result as the file's bytes.

#include "features/reports/data/models/report_models.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class ApiClient;

class ReportApi {
 public:
  static constexpr int kPageSize = 50;

  explicit ReportApi(std::shared_ptr<ApiClient> client);

  // GET "/api/v1/reports/catalog": "data" as a list of definitions (none when
  // absent; entries that are no objects skipped).
  QCoro::Task<QList<ReportDefinitionModel>> getCatalog();
  // POST "/api/v1/reports/preview" {"reportKey", "filters", "page", "limit": 50}.
  QCoro::Task<ReportPreviewModel> preview(QString reportKey, OrderedJson filters, int page);
  // POST "/api/v1/reports/export" {"reportKey", "format", "filters"}: the reply's
  // bytes as they came (an empty body too).
  QCoro::Task<QByteArray> exportReport(QString reportKey, QString format, OrderedJson filters);

  // The bodies of the two POSTs, in their key order.
  [[nodiscard]] static OrderedJson previewBody(const QString& reportKey, const OrderedJson& filters, int page);
  [[nodiscard]] static OrderedJson exportBody(const QString& reportKey, const QString& format,
                                              const OrderedJson& filters);

 private:
  std::shared_ptr<ApiClient> m_client;
};

extern const Provider<ReportApi> reportApiProvider;
