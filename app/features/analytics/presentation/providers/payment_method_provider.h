#pragma once

// The money received in the hub's period split by payment method, and its state
// holder. The hub's refresh starts a fetch for users who may see the business's
// financials; of overlapping fetches only the one started last sets the state.

#include "features/analytics/data/models/payment_method_breakdown_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

class ApiClient;

enum class PaymentMethodStatus { loading, loaded, error };

struct PaymentMethodState {
  // The last breakdown that arrived; kept while a new one loads or after a failure.
  std::optional<PaymentMethodBreakdownModel> data{};
  std::optional<PaymentMethodStatus> status{};  // none before the first fetch
  std::optional<QString> errorMessage{};
  // The filters of the last fetch.
  QString period = QStringLiteral("thisMonth");
  QString dateFrom{};
  QString dateTo{};
  QString employeeId{};
};

// The filters of one fetch; an empty text is a filter that is not set.
struct PaymentMethodFetch {
  PaymentMethodFetch() {}
  QString dateFrom;
  QString dateTo;
  QString employeeId;
  QString period;
};
static_assert(!std::is_aggregate_v<PaymentMethodFetch>);

class PaymentMethodNotifier : public StateNotifier<PaymentMethodState> {
 public:
  explicit PaymentMethodNotifier(std::shared_ptr<ApiClient> client);
  ~PaymentMethodNotifier() override;

  // Loading with the filters (the previous breakdown kept), then GET
  // "/api/v1/dashboard/drawer/payment-method-breakdown": "dateFrom" and "dateTo"
  // when both are set, else "period"; "employeeId" when set. Then the breakdown,
  // or status error with the failure's text without "ApiException:". Never fails.
  QCoro::Task<> fetch(PaymentMethodFetch filters);

 private:
  std::shared_ptr<ApiClient> m_client;
  LatestRequest m_fetches;
};

// Auto-disposed: the hub holds it while its analytics tab is in sight.
extern const Provider<PaymentMethodNotifier> paymentMethodProvider;
