#pragma once

// The cheque register's holder, kept for the whole run once read: the list
// under the register's filters, the totals and the cheques maturing within a
// week. Creating it loads all three. Of overlapping list loads only the one
// started last sets the list; a failed summary or upcoming load changes
// nothing. It empties itself on the sign-out notice; the next reader's
// ensureSummary() loads it again.
//
// Beside it, two lookups kept while watched: one cheque by its id, and the
// first cheque linked to a document.

#include "features/cheques/data/models/cheque_model.h"
#include "features/cheques/data/models/cheque_summary_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ChequeRepository;
struct ChequeStatusChange;
struct NewCheque;

enum class ChequeHolderStatus { initial, loading, loaded, submitting, success, error };

struct ChequeState {
  QList<ChequeModel> cheques{};
  std::optional<ChequeSummaryModel> summary{};  // none until the summary has loaded
  QList<ChequeModel> upcoming{};
  ChequeHolderStatus status = ChequeHolderStatus::initial;
  std::optional<QString> errorMessage{};  // the last failure's text, kept after later successes
  QString chequeType{};                   // filters; empty: not sent
  QString statusFilter{};
  QString dateFrom{};
  QString dateTo{};
};

// The answer to a create or a status change.
struct ChequeChangeResult {
  ChequeChangeResult() {}
  bool done = false;
  // Done, yet its reply could not be read: said to the user as a warning.
  std::optional<QString> warning{};
};

class ChequeNotifier : public StateNotifier<ChequeState> {
 public:
  static constexpr const char* kUnreadReply =
      "The change was saved, but the server's reply could not be read. The register has been reloaded.";

  explicit ChequeNotifier(std::shared_ptr<ChequeRepository> repository);
  ~ChequeNotifier() override;

  // The list, the summary and the upcoming cheques, together.
  QCoro::Task<> refresh();
  // The list under the held filters; a failure keeps the list and sets error.
  QCoro::Task<> loadCheques();
  // A failure is logged and changes nothing. Never fails.
  QCoro::Task<> fetchSummary();
  QCoro::Task<> loadUpcoming();
  // Sets the type; each other filter given replaces the held one (an empty
  // text clears it), one not given is kept. Starts a list load.
  void updateFilters(const QString& chequeType, std::optional<QString> statusFilter = std::nullopt,
                     std::optional<QString> dateFrom = std::nullopt, std::optional<QString> dateTo = std::nullopt);
  QCoro::Task<ChequeChangeResult> createCheque(NewCheque cheque);
  QCoro::Task<ChequeChangeResult> updateStatus(QString id, ChequeStatusChange change);

  // Starts a refresh unless one was started since the holder was made or reset.
  void ensureSummary();
  // Back to the initial state (sign-out); loads still running are dropped.
  void reset();

 private:
  static ChequeChangeResult doneResult();
  // Success: status success and a refresh started.
  ChequeChangeResult applied(bool replyRead);
  void failed(const std::exception& failure);

  std::shared_ptr<ChequeRepository> m_repository;
  LatestRequest m_lists;
  LatestRequest m_summaries;
  LatestRequest m_upcoming;
  bool m_started = false;
};

extern const Provider<ChequeNotifier> chequeProvider;

// One cheque by its id (auto-disposed; invalidate to read it again).
extern const FutureProviderFamily<ChequeModel, QString> chequeDetailProvider;
// The first cheque linked to the document id, none when there is none.
extern const FutureProviderFamily<std::optional<ChequeModel>, QString> chequeByInvoiceProvider;
