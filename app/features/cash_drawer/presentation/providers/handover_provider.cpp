/*
 * Keeps the pending cashier handover in step with the back end and sends the two changes to it.
 * Each operation takes a guard, marks the state busy, awaits the repository and writes its outcome
 * to the state only if the guard still holds. Checks share m_checks, so a newer check or an
 * accepted acknowledgement makes an older check's answer void. A reset cuts off what is running
 * and starts again from an empty state.
 */
#include "features/cash_drawer/presentation/providers/handover_provider.h"

#include "features/cash_drawer/domain/handover_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/sign_out_notice.h"

HandoverState HandoverState::copyWith(Changes changes) const {
  HandoverState next = *this;
  if (changes.pendingHandover) next.pendingHandover = std::move(changes.pendingHandover);
  if (changes.isLoading) next.isLoading = *changes.isLoading;
  if (changes.isSubmitting) next.isSubmitting = *changes.isSubmitting;
  // Assigned without a test, so a change that gives no error wipes the old text: the {.isLoading =
  // true} at the start of a check is enough to clear it.
  next.errorMessage = std::move(changes.errorMessage);
  // Has to follow the assignment of pendingHandover above, so that clearing wins when both are
  // given.
  if (changes.clearPending) next.pendingHandover.reset();
  return next;
}

HandoverNotifier::HandoverNotifier(std::shared_ptr<HandoverRepository> repository)
    : m_repository(std::move(repository)) {}

HandoverNotifier::~HandoverNotifier() = default;

QCoro::Task<> HandoverNotifier::checkPendingHandover() {
  const OperationGuard alive = guard(m_checks);
  setState(state().copyWith({.isLoading = true}));
  // The local copy keeps the repository alive across the wait even if this notifier is destroyed
  // meanwhile.
  const auto repository = m_repository;
  std::optional<PendingHandoverModel> pending = co_await repository->getPendingHandover();
  if (alive.lost()) co_return;
  // An empty answer reads as "keep" in copyWith, so it needs clearPending to take effect: with a
  // handover shown and none returned, pendingHandover alone would leave the old one standing.
  const bool none = !pending.has_value();
  setState(state().copyWith({.pendingHandover = std::move(pending), .isLoading = false, .clearPending = none}));
}

QCoro::Task<std::optional<HandoverInitiateResultModel>> HandoverNotifier::initiateHandover(
    QString notes, QString incomingUserId, QString shiftId, double actualCashCounted, double cashDropToSafe,
    double floatRetainedInDrawer) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.isSubmitting = true}));
  HandoverInitiateRequest body;
  body.actualCashCounted = actualCashCounted;
  body.cashDropToSafe = cashDropToSafe;
  body.floatRetainedInDrawer = floatRetainedInDrawer;
  body.incomingUserId = std::move(incomingUserId);
  body.handoverNotes = std::move(notes);
  const auto repository = m_repository;
  try {
    auto request = repository->initiateHandover(std::move(shiftId), std::move(body));
    HandoverInitiateResultModel result = co_await std::move(request);
    // The request has succeeded by now, so the caller gets the result even when the guard is lost;
    // only the state write is skipped.
    if (!alive.lost()) setState(state().copyWith({.isSubmitting = false}));
    co_return result;
  } catch (const std::exception& e) {
    if (!alive.lost()) setState(state().copyWith({.isSubmitting = false, .errorMessage = ErrorText::userMessage(e)}));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<HandoverAcknowledgeResultModel>> HandoverNotifier::acknowledgeHandover(QString handoverId,
                                                                                                 QString notes) {
  const OperationGuard alive = guard();
  setState(state().copyWith({.isSubmitting = true}));
  const auto repository = m_repository;
  try {
    auto request = repository->acknowledgeHandover(std::move(handoverId), std::move(notes));
    HandoverAcknowledgeResultModel result = co_await std::move(request);
    if (!alive.lost()) {
      // A check still in flight would bring back the handover just acknowledged.
      m_checks.supersede();
      setState(state().copyWith({.isSubmitting = false, .clearPending = true}));
    }
    co_return result;
  } catch (const std::exception& e) {
    if (!alive.lost()) setState(state().copyWith({.isSubmitting = false, .errorMessage = ErrorText::userMessage(e)}));
  }
  co_return std::nullopt;
}

void HandoverNotifier::reset() {
  // Done before the state is replaced, so a late answer cannot write into the emptied state.
  dropOperations();
  m_checks.supersede();
  setState(HandoverState{});
}

const Provider<HandoverNotifier> handoverProvider("handoverProvider",
                                                  [](Ref& ref) -> std::shared_ptr<HandoverNotifier> {
                                                    ref.watch(handoverRepositoryProvider);
                                                    auto notifier = std::make_shared<HandoverNotifier>(
                                                        ref.readShared(handoverRepositoryProvider));
                                                    HandoverNotifier* held = notifier.get();
                                                    ref.listen(signOutNoticeProvider, [held] { held->reset(); });
                                                    return notifier;
                                                  });
