#pragma once

// The home screen's figures: one load of GET "/api/v1/dashboard" for the active
// branch ("all" in the all-branches view), with the optional filters of the
// finance hub. Of overlapping loads only the one started last applies its
// outcome, so switching branches fast always ends on the last branch's figures.
// A failure keeps the last good record beside the error text.
//
// The holder is released when nothing reads it. Holders that change cash figures
// (the cash drawer) announce it, and the next reader gets a fresh holder in the
// initial state. It empties itself on the sign-out notice.

#include "features/dashboard/data/models/dashboard_data_model.h"
#include "features/dashboard/domain/dashboard_repository.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

enum class DashboardStatus { initial, loading, loaded, error };

struct DashboardState {
  DashboardStatus status = DashboardStatus::initial;
  std::optional<DashboardDataModel> dashboardData{};
  std::optional<QString> errorMessage{};

  // A new status; data and error text not given (or none) keep theirs, so
  // neither is cleared once set.
  [[nodiscard]] DashboardState copyWith(DashboardStatus nextStatus,
                                        std::optional<DashboardDataModel> data = std::nullopt,
                                        std::optional<QString> error = std::nullopt) const;
};

class DashboardNotifier : public StateNotifier<DashboardState> {
 public:
  // `ref` reads the branch context at the start of each load.
  DashboardNotifier(std::shared_ptr<DashboardRepository> repository, Ref ref);
  ~DashboardNotifier() override;

  // Loads with the filters (their locationId is ignored: the active branch
  // decides). Completes when the load has ended; never throws.
  QCoro::Task<> fetchDashboardData(DashboardQuery filters = DashboardQuery());
  // The figures read again under the last load's filters for a change made
  // elsewhere, the ones shown kept until the new ones arrive; nothing while
  // they were never loaded.
  QCoro::Task<> reloadAfterChangeElsewhere();

  // Back to the initial state (sign-out); loads still running are dropped.
  void reset();

 private:
  std::shared_ptr<DashboardRepository> m_repository;
  Ref m_ref;
  LatestRequest m_loads;
  DashboardQuery m_lastQuery;
};

extern const Provider<DashboardNotifier> dashboardProvider;
