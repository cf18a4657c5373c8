/*
 * Asks the user how to settle a sale with a sync conflict and carries the answer to the POS
 * repository. One coroutine does it in order: it reads the delete right, builds the choices, waits
 * for the dialog, then voids the sale or marks its conflict resolved. Both branches end alike,
 * with a success toast and a history refresh, or with an error toast when the repository call
 * throws a std::exception.
 */
#include "features/pos/presentation/widgets/pos_history_screen/pos_history_sale_card.h"

#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/presentation/providers/pos_history_provider.h"
#include "features/pos/presentation/widgets/pos_history_screen/day_sales_group.h"
#include "features/pos/presentation/widgets/pos_history_screen/pos_choice_dialog.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/utils/app_toast.h"
#include "session/providers/feature_gates.h"

#include <QWidget>

// The sale is taken by value because the coroutine still reads it after its suspensions. The
// container is a plain pointer and has to outlive the dialog and the request.
QCoro::Task<> PosHistorySaleCard::showResolveConflictDialog(QPointer<QWidget> context, ProviderContainer* container,
                                                            PosSaleModel sale) {
  // The QPointer is null once its widget is destroyed; then no dialog opens and the sale is left
  // alone.
  if (!context) co_return;
  // Voiding needs the right to delete, as on the sale's own page.
  const bool mayVoid = container->read(featureProvider(QStringLiteral("delete")));
  QList<PosChoiceDialog::Choice> choices;
  choices.append(PosChoiceDialog::Choice{QString(), QStringLiteral("Cancel"), PosChoiceDialog::Look::plain});
  if (mayVoid) {
    choices.append(
        PosChoiceDialog::Choice{QStringLiteral("void"), QStringLiteral("Void Sale"), PosChoiceDialog::Look::danger});
  }
  choices.append(PosChoiceDialog::Choice{QStringLiteral("resolve"), QStringLiteral("Mark Resolved"),
                                         PosChoiceDialog::Look::primary});
  QStringList lines;
  lines << QStringLiteral("Sale Number: ") + sale.saleNumber << PosHistorySaleText::conflictReason(sale)
        << QStringLiteral("Choose resolution action:");
  QCoro::Task<std::optional<QString>> asked =
      PosChoiceDialog::ask(context, QStringLiteral("Resolve Sync Conflict"), lines, choices, true);
  const std::optional<QString> chosen = co_await std::move(asked);
  if (!chosen) co_return;
  PosRepository& repository = container->read(posRepositoryProvider);
  if (*chosen == QLatin1String("void")) {
    try {
      (void)co_await repository.voidPosSale(sale.id, QStringLiteral("Voided due to offline sync conflict"));
      AppToast::showSuccess(QStringLiteral("Sale voided successfully"));
      // The refresh is skipped when no history provider exists, and it runs detached, so this
      // coroutine ends without waiting for the reload.
      if (container->exists(posHistoryProvider)) {
        runDetached(container->read(posHistoryProvider).refresh(), "PosHistory.afterVoid");
      }
    } catch (const std::exception& e) {
      AppToast::showError(QStringLiteral("Failed to void sale: ") + ErrorText::of(e));
    }
    co_return;
  }
  // A throwing await jumps straight to the catch, so neither the success toast nor the refresh
  // follows a failed request.
  try {
    (void)co_await repository.resolveConflict(sale.id);
    AppToast::showSuccess(QStringLiteral("Conflict resolved as accepted override"));
    if (container->exists(posHistoryProvider)) {
      runDetached(container->read(posHistoryProvider).refresh(), "PosHistory.afterResolve");
    }
  } catch (const std::exception& e) {
    AppToast::showError(QStringLiteral("Failed to resolve conflict: ") + ErrorText::of(e));
  }
}
