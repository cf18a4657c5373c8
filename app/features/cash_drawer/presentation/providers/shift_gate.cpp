#include "features/cash_drawer/presentation/providers/shift_gate.h"

#include "features/business/presentation/providers/business_provider.h"
#include "features/cash_drawer/presentation/providers/drawer_provider.h"
#include "features/cash_drawer/presentation/providers/shift_start_dialog_args.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"

#include "core/utils/currency_utils.h"
#include "session/providers/active_branch_id.h"
#include "session/providers/feature_gates.h"

namespace {

std::optional<QString> activeBranch(ProviderContainer& container) {
  std::optional<QString> id = container.read(activeBranchIdProvider).currentLocationId();
  if (id && id->isEmpty()) id.reset();
  return id;
}

}  // namespace

bool ShiftGate::isModuleOn(ProviderContainer& container) {
  return container.read(businessModuleProvider(QStringLiteral("module_cash_drawer")));
}

bool ShiftGate::hasOpenShift(ProviderContainer& container) {
  const auto& shift = container.read(drawerProvider).state().currentShift;
  return shift && shift->hasActiveShift;
}

QCoro::Task<bool> ShiftGate::ensureOpenShift(QPointer<QWidget> context, ProviderContainer& container, Refresh refresh) {
  if (!isModuleOn(container)) co_return true;
  ProviderContainer* c = &container;
  if (refresh == Refresh::whenNotOpen && hasOpenShift(*c)) co_return true;
  // The scope may close while the answer is on its way (the cashier signs out,
  // the window closes): then nobody is left to sell, and the scope is not read again.
  const std::weak_ptr<const void> scope = c->lifetime();
  // A fetch overtaken by a newer one (the sale screen's own refresh, a branch
  // change) leaves the state as it was: ask again rather than offer to start a
  // shift that may well be open.
  for (int attempt = 0; attempt < 3; ++attempt) {
    QCoro::Task<bool> fetch = c->read(drawerProvider).refreshCurrentShift(activeBranch(*c));
    const bool answered = co_await std::move(fetch);
    if (scope.expired()) co_return false;
    if (answered) break;
  }
  if (hasOpenShift(*c)) co_return true;
  if (!context || !context->isVisible()) co_return false;
  QCoro::Task<bool> prompt = promptShiftStart(context, *c);
  const bool started = co_await std::move(prompt);
  co_return started;
}

QCoro::Task<bool> ShiftGate::promptShiftStart(QPointer<QWidget> context, ProviderContainer& container) {
  if (!context) co_return false;
  ProviderContainer* c = &container;
  ShiftStartDialogArgs args = ShiftStartDialogArgs::fromDrawer(
      c->read(drawerProvider).state(), CurrencyUtils::getSymbol(c->read(businessProvider).state().currencyCode()),
      activeBranch(*c));
  QCoro::Task<bool> shown = ShiftStartDialog::show(context.data(), *c, std::move(args));
  const bool started = co_await std::move(shown);
  co_return started&& context;
}
