/*
 * Loads the revenue report of one location and publishes it with a loading flag and a failure
 * text. The provider makes a notifier per location id and starts a first fetch without dates;
 * later calls to fetchRevenue can name a period. When fetches overlap, only the latest may set the
 * state.
 */
#include "features/analytics/presentation/providers/location_revenue_provider.h"

#include "features/analytics/data/services/multi_branch_analytics_api.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"

#include <exception>

LocationRevenueNotifier::LocationRevenueNotifier(std::shared_ptr<MultiBranchAnalyticsApi> api, QString locationId)
    : m_api(std::move(api)), m_locationId(std::move(locationId)) {}

LocationRevenueNotifier::~LocationRevenueNotifier() = default;

QCoro::Task<> LocationRevenueNotifier::fetchRevenue(std::optional<QString> dateFrom, std::optional<QString> dateTo) {
  const OperationGuard latest = guard(m_fetches);
  const auto api = m_api;
  // The previous report stays in place while the new one loads, but an earlier failure text is not
  // carried over.
  setState(LocationRevenueState{.data = state().data, .isLoading = true});
  try {
    QCoro::Task<LocationRevenueModel> request = api->getLocationRevenue(m_locationId, dateFrom, dateTo);
    LocationRevenueModel report = co_await std::move(request);
    if (latest.lost()) co_return;
    setState(LocationRevenueState{.data = std::move(report), .isLoading = false});
  } catch (const std::exception& e) {
    // An overtaken fetch must not report its failure over a newer result.
    if (latest.lost()) co_return;
    // The last report is kept beside the error text, so a failed refresh doesn't empty the data.
    setState(LocationRevenueState{.data = state().data,
                                  .isLoading = false,
                                  .errorMessage = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed()});
  }
}

const ProviderFamily<LocationRevenueNotifier, QString> locationRevenueProvider(
    "locationRevenueProvider",
    [](Ref& ref, const QString& locationId) -> std::shared_ptr<LocationRevenueNotifier> {
      ref.watch(multiBranchAnalyticsApiProvider);
      auto notifier =
          std::make_shared<LocationRevenueNotifier>(ref.readShared(multiBranchAnalyticsApiProvider), locationId);
      // The fetch runs detached, so the notifier is returned without waiting for the report.
      runDetached(notifier->fetchRevenue(), "locationRevenueProvider.fetchRevenue");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
