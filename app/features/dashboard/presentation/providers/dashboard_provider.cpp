#include "features/dashboard/presentation/providers/dashboard_provider.h"

#include "core/errors/error_text.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/shown_views.h"
#include "core/providers/sign_out_notice.h"
#include "session/providers/branch_context_provider.h"

#include <exception>

namespace {

// The branch a load is for: the active branch, "all" in the all-branches view
// and before a branch is known.
QString locationOf(const BranchContextState& context) {
  if (context.isMultiBranchView || !context.currentLocationId || context.currentLocationId->isEmpty()) {
    return QStringLiteral("all");
  }
  return *context.currentLocationId;
}

}  // namespace

DashboardState DashboardState::copyWith(DashboardStatus nextStatus, std::optional<DashboardDataModel> data,
                                        std::optional<QString> error) const {
  DashboardState next = *this;
  next.status = nextStatus;
  if (data) next.dashboardData = std::move(data);
  if (error) next.errorMessage = std::move(error);
  return next;
}

DashboardNotifier::DashboardNotifier(std::shared_ptr<DashboardRepository> repository, Ref ref)
    : m_repository(std::move(repository)), m_ref(std::move(ref)) {}

DashboardNotifier::~DashboardNotifier() = default;

QCoro::Task<> DashboardNotifier::fetchDashboardData(DashboardQuery filters) {
  const OperationGuard latest = guard(m_loads);
  const auto repository = m_repository;
  m_lastQuery = filters;
  setState(state().copyWith(DashboardStatus::loading));
  try {
    filters.locationId = locationOf(m_ref.read(branchContextProvider).state());
    QCoro::Task<DashboardDataModel> request = repository->getDashboardData(filters);
    DashboardDataModel data = co_await std::move(request);
    if (latest.lost()) co_return;
    setState(state().copyWith(DashboardStatus::loaded, std::move(data)));
  } catch (const std::exception& e) {
    if (latest.lost()) co_return;
    setState(state().copyWith(DashboardStatus::error, std::nullopt, ErrorText::withoutApiPrefix(ErrorText::of(e))));
  }
}

QCoro::Task<> DashboardNotifier::reloadAfterChangeElsewhere() {
  if (state().status == DashboardStatus::initial) co_return;
  co_await fetchDashboardData(m_lastQuery);
}

void DashboardNotifier::reset() {
  dropOperations();
  m_loads.supersede();
  m_lastQuery = DashboardQuery();
  setState(DashboardState{});
}

// The dashboard's figures come from the drawer's cash, the sales, the stock, the
// documents and the repair jobs: a change of any of them reads them again (the
// shown ones kept meanwhile), while no page showing the figures is shown, once
// one is shown again.
const Provider<DashboardNotifier> dashboardProvider(
    "dashboardProvider",
    [](Ref& ref) -> std::shared_ptr<DashboardNotifier> {
      ref.watch(dashboardRepositoryProvider);
      auto notifier = std::make_shared<DashboardNotifier>(ref.readShared(dashboardRepositoryProvider), ref);
      DashboardNotifier* held = notifier.get();
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      onDataChangedWhenShown(
          ref, dashboardProvider,
          {DataTopic::cash, DataTopic::sales, DataTopic::stock, DataTopic::documents, DataTopic::repairs},
          [held] { runDetached(held->reloadAfterChangeElsewhere(), "dashboard.dataChanged"); });
      // A new branch, or a switch into or out of the all-branches view, loads the
      // figures again (without filters).
      const std::weak_ptr<BranchContextNotifier> branches = ref.readShared(branchContextProvider);
      ref.listen(branchContextProvider, [held, branches] {
        const std::shared_ptr<BranchContextNotifier> context = branches.lock();
        if (!context) return;
        const BranchContextState& now = context->state();
        const BranchContextState& before = context->previousState();
        if (now.currentLocationId == before.currentLocationId && now.isMultiBranchView == before.isMultiBranchView) {
          return;
        }
        runDetached(held->fetchDashboardData(), "dashboard.branchChange");
      });
      return notifier;
    },
    ProviderOptions{.autoDispose = true});
