#pragma once

// One entry of the offline sale queue ("pos_un_synced_invoices"), stored under
// its "localId": a sale the back end has not accepted yet, its sale payload as
// JSON text, and its upload state. The checkout writes the first nine keys; the
// business and branch the sale was made in follow, so that a queue kept across
// a sign-out is only ever sent for the business it belongs to.
//
// Statuses and their allowed changes are in one table (PosQueueEntry::next);
// the upload (SyncNotifier) moves entries through it.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

enum class PosQueueStatus {
  pending,     // waiting
  syncing,     // being uploaded one by one
  failed,      // five or more ordinary failures; still retried
  rejected,    // the server refused the sale; sent again only on a user's sync
  synced,      // never written here; never uploaded
  deadLetter,  // never written here; set back to pending at start-up
};

// What happens to an entry.
enum class PosQueueEvent {
  uploadStarted,  // the one-by-one phase takes it
  delivered,      // the server holds the sale (accepted, or already processed)
  offline,        // the server could not be reached
  failedAgain,    // an ordinary failure below the retry limit
  failedForGood,  // an ordinary failure at or above the retry limit
  refused,        // the server refused the sale itself
  startupReset,   // SyncNotifier::initPendingCount
  userRetry,      // a user's sync sends a refused sale again
};

namespace pos_queue {

// The stored spellings: "pending", "syncing", "failed", "rejected", "synced",
// "dead_letter".
QString statusName(PosQueueStatus status);
// An entry without "status" waits; an unknown spelling gives none.
std::optional<PosQueueStatus> statusOf(const QJsonObject& entry);

// Failures counted before an entry is marked failed.
inline constexpr int kMaxRetries = 5;

// The text an entry keeps while the server cannot be reached.
inline constexpr const char* kOfflineError = "Offline: waiting for internet";

}  // namespace pos_queue

struct PosQueueEntry {
  QString localId;
  QString saleNumber;
  QString invoiceJson;  // the sale payload as JSON text
  QString createdAt;    // device clock, ISO 8601 local time without zone
  PosQueueStatus status = PosQueueStatus::pending;
  int retryCount = 0;
  std::optional<QString> lastError;
  bool isEdit = false;
  std::optional<QString> saleId;
  std::optional<QString> businessId;
  std::optional<QString> locationId;

  // The eleven keys in order: the checkout's nine, then "businessId" and
  // "locationId".
  [[nodiscard]] OrderedJson toJson() const;

  // The status an entry in `from` takes on `event`; none when the table has no
  // such change (the entry is then left as it is). `removed` is set when the
  // change takes the entry out of the queue.
  struct Change {
    std::optional<PosQueueStatus> to;
    bool removed = false;
  };
  [[nodiscard]] static std::optional<Change> next(PosQueueStatus from, PosQueueEvent event);
};
