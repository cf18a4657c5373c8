#pragma once

// The cheque register's holder, kept for the whole run once read: its first
// read loads the summary. A load that fails leaves the state as it was; of
// overlapping loads only the one started last sets it. It empties itself on
// the sign-out notice; the next reader's ensureSummary() loads it again.

#include "features/cheques/data/models/cheque_summary_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class ChequeRepository;

struct ChequeState {
  std::optional<ChequeSummaryModel> summary{};  // none until the summary has loaded
};

class ChequeNotifier : public StateNotifier<ChequeState> {
 public:
  explicit ChequeNotifier(std::shared_ptr<ChequeRepository> repository);
  ~ChequeNotifier() override;

  // Loads the summary; a failure is logged and changes nothing. Never fails.
  QCoro::Task<> fetchSummary();
  // Starts a load unless one was started since the holder was made or reset.
  void ensureSummary();
  // Back to the initial state (sign-out); loads still running are dropped.
  void reset();

 private:
  std::shared_ptr<ChequeRepository> m_repository;
  LatestRequest m_summaries;
  bool m_started = false;
};

extern const Provider<ChequeNotifier> chequeProvider;
