#pragma once

// The one holder of the note approval workflow: the queue of notes waiting for
// approval (the first 20) with the back end's count of them, the approval log of
// the note last asked for, and submit, approve and reject. Kept for the whole
// session, so the queue, the count and the last log survive between screens;
// emptied at sign-out, so no user sees the previous one's queue.
//
// No operation throws. A failure ends its operation's busy flag, keeps the data
// as it was and leaves the failure's text form in errorMessage; the actions
// answer false. Every change that names no error clears the last one.

#include "features/grn/data/models/grn_approval_model.h"
#include "features/grn/data/models/grn_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class GrnRepository;

struct GrnApprovalState {
  QList<GrnModel> pendingGrns{};  // the first page only
  bool isLoading = false;
  bool isSubmitting = false;  // a submit, approve or reject runs
  std::optional<QString> errorMessage{};
  int totalCount = 0;  // notes waiting, as the back end counts them
  QList<GrnApprovalLogModel> currentLogs{};
  bool isLoadingLogs = false;

  // Unset fields keep their value, except the error text, which always takes
  // the value given (none when none is).
  struct Changes {
    Changes() {}
    std::optional<QList<GrnModel>> pendingGrns;
    std::optional<bool> isLoading;
    std::optional<bool> isSubmitting;
    std::optional<QString> errorMessage;
    std::optional<int> totalCount;
    std::optional<QList<GrnApprovalLogModel>> currentLogs;
    std::optional<bool> isLoadingLogs;
  };
  [[nodiscard]] GrnApprovalState copyWith(const Changes& changes) const;
};

class GrnApprovalNotifier : public StateNotifier<GrnApprovalState> {
 public:
  // The note the approver's "Approve" sends.
  static inline const QString kApprovalNote = QStringLiteral("Approved by Owner");

  explicit GrnApprovalNotifier(std::shared_ptr<GrnRepository> repository);
  ~GrnApprovalNotifier() override;

  // Page 1 of 20 waiting notes and their count; a failure keeps both.
  QCoro::Task<> loadPendingApprovals();
  // True once approved and the queue reloaded (so the note has left it).
  QCoro::Task<bool> approveGRN(QString id);
  QCoro::Task<bool> rejectGRN(QString id, QString reason);
  // The settlement chosen at submission, sent unchanged; the queue is not
  // reloaded.
  QCoro::Task<bool> submitGRN(QString id, std::optional<QString> bankAccountId, QString cashSource, QString notes,
                              QString paymentMethod, double drawerPayoutAmount);
  // The note's log; the last one stays shown until it arrives, and after a
  // failure.
  QCoro::Task<> loadApprovalLog(QString id);

  // Back to the first state (sign-out); replies still running are dropped.
  void reset();
  // Told after an approval, which commits the note's stock.
  void setOnStockCommitted(std::function<void()> announce) { m_stockCommitted = std::move(announce); }

 private:
  // What follows an action the back end accepted: nothing, the queue read
  // again, or the committed stock announced and the queue read again.
  enum class Then { settle, reloadQueue, commitStock };

  void change(const GrnApprovalState::Changes& changes);
  void startSubmitting();
  // A workflow action whose request started once the holder showed it as
  // submitting: a refusal ends it with its text and false; an accepted one runs
  // what follows, then answers true.
  template <class T>
  QCoro::Task<bool> act(QCoro::Task<T> request, Then then);

  std::shared_ptr<GrnRepository> m_repository;
  std::function<void()> m_stockCommitted;
};

// Created at its first read and kept for the run; emptied at sign-out. A
// decision announces the stock it moved.
extern const Provider<GrnApprovalNotifier> grnApprovalProvider;

// The waiting notes' count of the approval state, told only when it changes.
class PendingGrnCount : public StateNotifier<int> {
 public:
  explicit PendingGrnCount(int count) : StateNotifier<int>(count) {}
  void set(int count) {
    if (count != state()) setState(count);
  }
};
extern const Provider<PendingGrnCount> pendingGrnCountProvider;
