#pragma once

// The cashier handover of the signed-in user: the handover waiting for their
// acknowledgement, and the two changes (initiate, acknowledge). The holder lives
// for the whole run and empties itself at sign-out. Of overlapping pending
// checks only the one started last stores its answer.

#include "features/cash_drawer/data/models/handover_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class HandoverRepository;

struct HandoverState {
  std::optional<PendingHandoverModel> pendingHandover{};
  bool isLoading = false;
  bool isSubmitting = false;
  std::optional<QString> errorMessage{};

  // A value given replaces the old one, one left out keeps it; but the error is
  // always the one given (none when left out), and clearPending drops the
  // pending handover whatever else is given.
  struct Changes {
    std::optional<PendingHandoverModel> pendingHandover{};
    std::optional<bool> isLoading{};
    std::optional<bool> isSubmitting{};
    std::optional<QString> errorMessage{};
    bool clearPending = false;
  };
  [[nodiscard]] HandoverState copyWith(Changes changes) const;
};

class HandoverNotifier : public StateNotifier<HandoverState> {
 public:
  explicit HandoverNotifier(std::shared_ptr<HandoverRepository> repository);
  ~HandoverNotifier() override;

  // Asks for the handover waiting for the signed-in user; none clears it.
  QCoro::Task<> checkPendingHandover();
  // None on failure, with the error text in the state.
  QCoro::Task<std::optional<HandoverInitiateResultModel>> initiateHandover(QString notes, QString incomingUserId,
                                                                           QString shiftId, double actualCashCounted,
                                                                           double cashDropToSafe,
                                                                           double floatRetainedInDrawer);
  // None on failure (the pending handover stays); success drops it at once.
  QCoro::Task<std::optional<HandoverAcknowledgeResultModel>> acknowledgeHandover(QString handoverId, QString notes);

  // Back to the initial state (sign-out); answers still in flight are dropped.
  void reset();

 private:
  std::shared_ptr<HandoverRepository> m_repository;
  LatestRequest m_checks;
};

extern const Provider<HandoverNotifier> handoverProvider;
