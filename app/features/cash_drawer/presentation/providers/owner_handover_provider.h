#pragma once

// The owner's inbox of cash handed over by the branches: the handovers waiting
// for the owner's count and those already answered, and the answer itself
// ("/api/v1/owner-handovers/"). One holder for the run, emptied at sign-out.
//
// A list load keeps the list it had when it fails (the failure's text stays
// until that list loads) and tells whether its list has ever been
// loaded, so a screen tells "none waiting" from "not known". Of overlapping
// loads of one list only the latest applies its answer; isLoading stays set
// until every load under way has answered. One answer is sent at a time.
//
// After an accepted answer the waiting list is loaded again before the answer
// returns, the cash topic is announced (the home page's cash figures follow)
// and the active branch's drawer is reloaded, not awaited; the history keeps
// what it had until its next load.

#include "features/cash_drawer/data/models/owner_handover_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

struct OwnerHandoverState {
  QList<OwnerHandoverModel> pendingHandovers{};  // in reply order
  QList<OwnerHandoverModel> history{};
  bool isLoading = false;
  bool isSubmitting = false;
  // The text of each list's last failed load; cleared when that list loads.
  std::optional<QString> pendingError{};
  std::optional<QString> historyError{};
  bool pendingLoaded = false;
  bool historyLoaded = false;

  // A value given replaces the old one, one left out keeps it; an error given
  // as none is cleared.
  struct Changes {
    std::optional<QList<OwnerHandoverModel>> pendingHandovers{};
    std::optional<QList<OwnerHandoverModel>> history{};
    std::optional<bool> isLoading{};
    std::optional<bool> isSubmitting{};
    std::optional<std::optional<QString>> pendingError{};
    std::optional<std::optional<QString>> historyError{};
    std::optional<bool> pendingLoaded{};
    std::optional<bool> historyLoaded{};
  };
  [[nodiscard]] OwnerHandoverState copyWith(const Changes& changes) const;
  // The sum of the waiting handovers' amounts.
  [[nodiscard]] double pendingTotal() const;
};

class OwnerHandoverNotifier : public StateNotifier<OwnerHandoverState> {
 public:
  OwnerHandoverNotifier(std::shared_ptr<ApiClient> api, Ref ref);

  // GET .../pending and .../history; "data" that is no list is an empty list.
  // Never fail.
  QCoro::Task<> fetchPendingHandovers();
  QCoro::Task<> fetchHistory();
  // POST .../:id/acknowledge {"actualCountedAmount", "status", "ownerNotes" only
  // when given and not empty}; true when the back end took it. Never fails; false
  // at once (nothing sent) while another answer is under way.
  QCoro::Task<bool> acknowledgeOwnerHandover(QString id, double actualCountedAmount, QString status,
                                             std::optional<QString> ownerNotes);

  // Back to the start state; answers still out are dropped (sign-out).
  void reset();

 private:
  enum class List { pending, history };
  static QCoro::Task<> runLoad(OwnerHandoverNotifier* self, OperationGuard alive, OperationGuard latest, List list);

  std::shared_ptr<ApiClient> m_api;
  Ref m_ref;
  int m_runningLoads = 0;
  LatestRequest m_pendingLoads;
  LatestRequest m_historyLoads;
};

extern const Provider<OwnerHandoverNotifier> ownerHandoverProvider;
