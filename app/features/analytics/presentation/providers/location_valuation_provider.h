#pragma once

// The stock valuation of one location, held while something watches it (the
// stock report). Creation loads it; of overlapping loads only the one started
// last sets the figures.

#include "features/analytics/data/models/location_valuation_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class MultiBranchAnalyticsApi;

struct LocationValuationState {
  std::optional<LocationValuationModel> valuation{};
  bool isLoading = false;
  std::optional<QString> errorMessage{};
};

class LocationValuationNotifier : public StateNotifier<LocationValuationState> {
 public:
  LocationValuationNotifier(std::shared_ptr<MultiBranchAnalyticsApi> api, QString locationId);
  ~LocationValuationNotifier() override;

  [[nodiscard]] const QString& locationId() const { return m_locationId; }

  // Loading (the previous figures kept), then the valuation or the failure's
  // text without "ApiException:", trimmed. Never fails.
  QCoro::Task<> fetchValuation();

 private:
  std::shared_ptr<MultiBranchAnalyticsApi> m_api;
  QString m_locationId;
  LatestRequest m_fetches;
};

extern const ProviderFamily<LocationValuationNotifier, QString> locationValuationProvider;
