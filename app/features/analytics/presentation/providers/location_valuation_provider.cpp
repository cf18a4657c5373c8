/*
 * Loads one location's stock valuation through the shared API object and publishes every stage as
 * a fresh state. The factory makes a notifier for a location id and starts its first load before
 * handing it out. Later calls of fetchValuation run the same path, and the guard taken at its
 * start drops a reply or a failure that a newer load has overtaken.
 */
#include "features/analytics/presentation/providers/location_valuation_provider.h"

#include "features/analytics/data/services/multi_branch_analytics_api.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"

#include <exception>

LocationValuationNotifier::LocationValuationNotifier(std::shared_ptr<MultiBranchAnalyticsApi> api, QString locationId)
    : m_api(std::move(api)), m_locationId(std::move(locationId)) {}

LocationValuationNotifier::~LocationValuationNotifier() = default;

QCoro::Task<> LocationValuationNotifier::fetchValuation() {
  const OperationGuard latest = guard(m_fetches);
  // The coroutine frame holds its own reference, so the API object outlives the wait even if the
  // notifier lets go of it.
  const auto api = m_api;
  // The error text is left out here, so starting a load also clears the message of an earlier
  // failure.
  setState(LocationValuationState{.valuation = state().valuation, .isLoading = true});
  try {
    QCoro::Task<LocationValuationModel> request = api->getLocationValuation(m_locationId);
    LocationValuationModel valuation = co_await std::move(request);
    if (latest.lost()) co_return;
    setState(LocationValuationState{.valuation = std::move(valuation), .isLoading = false});
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    setState(LocationValuationState{.valuation = state().valuation,
                                    .isLoading = false,
                                    .errorMessage = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed()});
  }
}

const ProviderFamily<LocationValuationNotifier, QString> locationValuationProvider(
    "locationValuationProvider",
    [](Ref& ref, const QString& locationId) -> std::shared_ptr<LocationValuationNotifier> {
      ref.watch(multiBranchAnalyticsApiProvider);
      auto notifier =
          std::make_shared<LocationValuationNotifier>(ref.readShared(multiBranchAnalyticsApiProvider), locationId);
      runDetached(notifier->fetchValuation(), "locationValuationProvider.fetchValuation");
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
