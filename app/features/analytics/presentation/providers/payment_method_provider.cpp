/*
 * Requests the payment-method breakdown for a set of filters and moves the held state from loading
 * to loaded or error. The filters go into the state before the request leaves, so watchers see
 * what is being loaded. A guard taken first lets an overtaken fetch end without touching the
 * state.
 */
#include "features/analytics/presentation/providers/payment_method_provider.h"

#include "features/analytics/domain/analytics_periods.h"

#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <exception>

PaymentMethodNotifier::PaymentMethodNotifier(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

PaymentMethodNotifier::~PaymentMethodNotifier() = default;

QCoro::Task<> PaymentMethodNotifier::fetch(PaymentMethodFetch filters) {
  const OperationGuard latest = guard(m_fetches);
  const auto client = m_client;
  // Starting from a copy keeps the earlier breakdown in place, which is why the old error has to
  // be reset by hand.
  PaymentMethodState loading = state();
  loading.status = PaymentMethodStatus::loading;
  loading.errorMessage.reset();
  loading.period = filters.period;
  loading.dateFrom = filters.dateFrom;
  loading.dateTo = filters.dateTo;
  loading.employeeId = filters.employeeId;
  setState(std::move(loading));

  QueryParams query;
  AnalyticsPeriods::appendDatesOrPeriod(query, filters.period, filters.dateFrom, filters.dateTo);
  if (!filters.employeeId.isEmpty()) query.append({QStringLiteral("employeeId"), filters.employeeId});
  try {
    QCoro::Task<ApiResponse> request =
        client->get(QStringLiteral("/api/v1/dashboard/drawer/payment-method-breakdown"), query);
    const ApiResponse response = co_await std::move(request);
    // Parsing sits inside the try, so an exception from it ends in the error state just like a
    // failed request.
    PaymentMethodBreakdownModel breakdown = PaymentMethodBreakdownModel::fromJson(ApiReply(response).dataObject());
    if (latest.lost()) co_return;
    PaymentMethodState loaded = state();
    loaded.data = std::move(breakdown);
    loaded.status = PaymentMethodStatus::loaded;
    setState(std::move(loaded));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    // Only status and message change: the filters of this fetch and the last good breakdown stay.
    PaymentMethodState failed = state();
    failed.status = PaymentMethodStatus::error;
    failed.errorMessage = ErrorText::withoutApiPrefix(ErrorText::of(e));
    setState(std::move(failed));
  }
}

const Provider<PaymentMethodNotifier> paymentMethodProvider(
    "paymentMethodProvider",
    [](Ref& ref) -> std::shared_ptr<PaymentMethodNotifier> {
      ref.watch(apiClientProvider);
      return std::make_shared<PaymentMethodNotifier>(ref.readShared(apiClientProvider));
    },
    ProviderOptions{.autoDispose = true});
