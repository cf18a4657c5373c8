#pragma once

// The reports centre's holders: the catalogue (read while a reports screen
// watches it, again whenever the session's user record is replaced, and after
// an invalidation) and, per report key, the state of the opened report: the
// page on screen under the applied filters. Of overlapping page loads the one
// started last wins; while a load runs no page is held.

#include "features/reports/domain/entities/report_entities.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ReportsRepository;

extern const Provider<FutureValue<QList<ReportDefinition>>> reportCatalogProvider;

struct ReportDetailState {
  bool isLoading = false;
  std::optional<ReportPreview> preview{};
  std::optional<QString> error{};
  // The filters of the last load: "search", "status", "dateFrom" and "dateTo",
  // each only when set.
  OrderedJson filters = OrderedJson::object();
};

class ReportDetailNotifier : public StateNotifier<ReportDetailState> {
 public:
  ReportDetailNotifier(std::shared_ptr<ReportsRepository> repository, QString reportKey);
  ~ReportDetailNotifier() override;

  [[nodiscard]] const QString& reportKey() const { return m_reportKey; }

  // One page under the filters (none: the applied ones), which become the
  // applied filters at once; loading drops the page held. The answer, or the
  // failure's text, is kept only while this is the latest load. Never fails.
  QCoro::Task<> load(std::optional<OrderedJson> filters = std::nullopt, int page = 1);

 private:
  std::shared_ptr<ReportsRepository> m_repository;
  QString m_reportKey;
  LatestRequest m_loads;
};

// One holder per report key, discarded when no view watches it.
extern const ProviderFamily<ReportDetailNotifier, QString> reportDetailProvider;
