/*
 * Fetches the profit-and-loss report for a set of filters and holds it together with those
 * filters. Because fetch records the filters in the state before it sends the request, shows can
 * tell a caller whether the same report is already on its way or present. Overlapping fetches are
 * sorted out by the guard.
 */
#include "features/analytics/presentation/providers/pl_overview_provider.h"

#include "features/analytics/domain/analytics_periods.h"

#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <exception>

PLOverviewNotifier::PLOverviewNotifier(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

PLOverviewNotifier::~PLOverviewNotifier() = default;

// False in the initial and error states, so after a failure the same filters do not count as
// shown. Filters must match exactly: a state loaded with basis "accrual" gives false for "cash",
// even with equal dates.
bool PLOverviewNotifier::shows(const PLOverviewFetch& f) const {
  const PLOverviewState& s = state();
  return (s.status == PLStatus::loaded || s.status == PLStatus::loading) && s.period == f.period &&
         s.dateFrom == f.dateFrom && s.dateTo == f.dateTo && s.basis == f.basis && s.employeeId == f.employeeId &&
         s.customerId == f.customerId;
}

QCoro::Task<> PLOverviewNotifier::fetch(PLOverviewFetch filters) {
  const OperationGuard latest = guard(m_fetches);
  const auto client = m_client;
  // Built anew instead of copied, so a message from an earlier failure disappears; only the last
  // report is carried over.
  PLOverviewState loading{.data = state().data,
                          .status = PLStatus::loading,
                          .period = filters.period,
                          .dateFrom = filters.dateFrom,
                          .dateTo = filters.dateTo,
                          .basis = filters.basis,
                          .employeeId = filters.employeeId,
                          .customerId = filters.customerId};
  setState(loading);

  QueryParams query;
  AnalyticsPeriods::appendDatesOrPeriod(query, filters.period, filters.dateFrom, filters.dateTo);
  query.append({QStringLiteral("basis"), filters.basis});
  if (!filters.employeeId.isEmpty()) query.append({QStringLiteral("employeeId"), filters.employeeId});
  if (!filters.customerId.isEmpty()) query.append({QStringLiteral("customerId"), filters.customerId});
  try {
    QCoro::Task<ApiResponse> request = client->get(QStringLiteral("/api/v1/dashboard/pl-overview"), query);
    const ApiResponse response = co_await std::move(request);
    PLOverviewModel report = PLOverviewModel::fromJson(ApiReply(response).dataObject());
    if (latest.lost()) co_return;
    // The state is read again after the wait. It still carries this fetch's filters, since a newer
    // fetch would have made the guard lost.
    PLOverviewState loaded = state();
    loaded.data = std::move(report);
    loaded.status = PLStatus::loaded;
    setState(std::move(loaded));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    PLOverviewState failed = state();
    failed.status = PLStatus::error;
    failed.errorMessage = ErrorText::withoutApiPrefix(ErrorText::of(e));
    setState(std::move(failed));
  }
}

const Provider<PLOverviewNotifier> plOverviewProvider(
    "plOverviewProvider",
    [](Ref& ref) -> std::shared_ptr<PLOverviewNotifier> {
      ref.watch(apiClientProvider);
      return std::make_shared<PLOverviewNotifier>(ref.readShared(apiClientProvider));
    },
    ProviderOptions{.autoDispose = true});
