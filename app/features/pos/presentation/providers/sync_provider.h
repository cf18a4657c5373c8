#pragma once

// The upload of the offline sale queue ("pos_un_synced_invoices").
//
// A run (drainQueue) sends every waiting new sale of the signed-in business in
// one batch to "/api/v1/pos-sales/sync-batch", then every entry still queued one
// by one: new sales with their "Idempotency-Key", changes of saved sales only by
// PUT to the saved sale and without one. A run starts at creation, 800 ms after
// the network comes back (the last of a burst of reports), after each queued
// sale and on the screens' sync actions. One run at a time: a call during a run
// returns at once.
//
// How an upload ends for its entry:
// - delivered (removed): a 2xx reply that does not say "success": false, a 409
//   whose text holds "already processed", or a failure naming
//   "pos_sale_business_localid_unique";
// - rejected (kept, the server's message in "lastError"): any other 400..499
//   ApiException but 401, 408 and 429, or a 2xx saying "success": false;
//   automatic runs skip rejected entries, a user's sync
//   (drainQueue(includeRejected = true)) sends them again;
// - offline (pending, "Offline: waiting for internet"): texts of no connection;
// - anything else: one more retry, "failed" from the fifth on (still retried).
//
// Entries sold for another business than the one signed in stay in the queue,
// untouched and unsent, and are counted in heldForOtherBusiness.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;

// A sale the server refused.
struct RejectedSale {
  QString localId;
  QString saleNumber;
  QString message;

  bool operator==(const RejectedSale&) const = default;
};

struct SyncState {
  bool isSyncing = false;
  int pendingCount = 0;  // entries of the signed-in business, whatever their status
  int deadLetterCount = 0;
  std::optional<QString> lastError;
  // Entries held for another business (never sent with this one's session).
  int heldForOtherBusiness = 0;
  // The refused sales still in the queue, in queue order.
  QList<RejectedSale> rejectedSales;

  struct Changes {
    std::optional<bool> isSyncing{};
    std::optional<int> pendingCount{};
    std::optional<int> deadLetterCount{};
    std::optional<std::optional<QString>> lastError{};  // {none} clears it
    std::optional<int> heldForOtherBusiness{};
    std::optional<QList<RejectedSale>> rejectedSales{};
  };
  [[nodiscard]] SyncState copyWith(const Changes& changes) const;

  bool operator==(const SyncState&) const = default;
};

class SyncNotifier : public StateNotifier<SyncState> {
 public:
  static constexpr int kReconnectDelayMs = 800;

  explicit SyncNotifier(Ref ref);
  ~SyncNotifier() override;

  // One upload run. Failures per entry are absorbed; a failure of the store ends
  // the run and reaches the caller.
  QCoro::Task<> drainQueue(bool includeRejected = false);
  // Entries left "syncing" or "dead_letter" go back to "pending" with no retries
  // (one write, finished on return); publishes the counts. Never fails.
  void initPendingCount();
  // Subscribes to the network status: each report of a connection (re)arms the
  // 800 ms timer; a report of none does nothing.
  void initConnectivityListener();
  // Stops the timer and the subscription.
  void dispose();

  [[nodiscard]] bool isRunning() const { return m_running; }

  // Entries of the signed-in business now (none while nobody is signed in).
  [[nodiscard]] int signedInBusinessCount() const;
  // Deletes the signed-in business's entries (the user agreed to lose them).
  QCoro::Task<> discardSignedInBusinessSales();

  // The session changed: after a sign-in to a business, its entries are counted
  // and a run starts.
  void sessionChanged();

 private:
  static QCoro::Task<> run(SyncNotifier* self, OperationGuard alive, bool includeRejected);
  void onNetworkReport(bool connected);
  void publishCounts(std::optional<QString> lastError, bool setLastError);

  Ref m_ref;
  bool m_running = false;
  int m_networkListener = 0;
  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_debounce;
  std::optional<QString> m_business;  // the business signed in when last looked
};

extern const Provider<SyncNotifier> syncNotifierProvider;

// Binds the sign-out's unsent sales (unsentSalesProvider) to this queue;
// start-up passes it with its other overrides.
[[nodiscard]] Override unsentSalesFromSaleQueue();
