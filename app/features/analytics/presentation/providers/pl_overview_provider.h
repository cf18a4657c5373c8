#pragma once

// The profit-and-loss report of the hub's filters and its state holder. The
// hub and its profit-and-loss tab start fetches; every profit-and-loss card
// reads `data`. Of overlapping fetches only the one started last sets the state:
// an older reply, or its failure, touches nothing.

#include "features/analytics/data/models/pl_overview_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

enum class PLStatus { initial, loading, loaded, error };

struct PLOverviewState {
  // The last report that arrived; kept while a new one loads or after a failure.
  std::optional<PLOverviewModel> data{};
  PLStatus status = PLStatus::initial;
  std::optional<QString> errorMessage{};
  // The filters of the last fetch.
  QString period = QStringLiteral("thisMonth");  // the back end's period value
  QString dateFrom{};                            // "yyyy-MM-dd" or empty
  QString dateTo{};
  QString basis = QStringLiteral("accrual");  // or "cash"
  QString employeeId{};
  QString customerId{};
};

// The filters of one fetch, each given by every caller; an empty text is a
// filter that is not set.
struct PLOverviewFetch {
  PLOverviewFetch() {}
  QString period;
  QString dateFrom;
  QString dateTo;
  QString basis;
  QString employeeId;
  QString customerId;
};
static_assert(!std::is_aggregate_v<PLOverviewFetch>);

class PLOverviewNotifier : public StateNotifier<PLOverviewState> {
 public:
  explicit PLOverviewNotifier(std::shared_ptr<ApiClient> client);
  ~PLOverviewNotifier() override;

  // Loading with the filters (the previous report kept), then GET
  // "/api/v1/dashboard/pl-overview": "dateFrom" and "dateTo" when both are set,
  // else "period"; "basis" always; "employeeId" and "customerId" when set. Then
  // the report, or status error with the failure's text without "ApiException:".
  // Completes when the state has been replaced for the last time; never fails.
  QCoro::Task<> fetch(PLOverviewFetch filters);

  // Whether the state is loading or holds the report of exactly these filters.
  [[nodiscard]] bool shows(const PLOverviewFetch& filters) const;

 private:
  std::shared_ptr<ApiClient> m_client;
  LatestRequest m_fetches;
};

// Auto-disposed: created at the first read or watch, gone with its last watcher.
extern const Provider<PLOverviewNotifier> plOverviewProvider;
