/*
 * Uploads the queue of offline sales and publishes what is left in it. A run reads the session
 * once, sends the waiting new sales as one batch, removes the ids the reply names, then walks a
 * snapshot of the rest, marking each entry syncing before its request and removing it or writing
 * it back afterwards. m_running admits one run at a time, and the OperationGuard is checked after
 * the waits, so a run that has lost it leaves the notifier and the queue alone. initPendingCount
 * has to come before the first run, because entries left syncing do not count as waiting. The
 * sign-out adapter at the end counts, drains and discards through the same notifier.
 */
#include "features/pos/presentation/providers/sync_provider.h"

#include "features/auth/presentation/providers/auth_provider.h"
#include "features/pos/data/local/models/pos_queue_entry.h"
#include "features/pos/data/local/pos_hive_service.h"
#include "features/pos/data/repositories/pos_repository.h"
#include "features/pos/domain/services/pos_sale_number_helper.h"

#include "core/errors/app_exception.h"
#include "core/errors/error_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/unsent_sales.h"
#include "core/services/network_service.h"
#include "core/utils/clock.h"
#include "core/utils/json_reader.h"
#include "session/providers/active_branch_id.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTimer>

#include <exception>
#include <map>

Q_LOGGING_CATEGORY(lcSync, "kavori.pos.sync")

namespace {

// Who is signed in: the queue uploads only that business's entries.
struct Session {
  bool signedIn = false;
  // Without a business id, belongsTo matches just the entries that name no business.
  std::optional<QString> businessId;
  std::optional<QString> branchId;
};

// Reads the session anew at each call. Unless the status is authenticated and a user is present,
// signedIn is false and both ids stay empty.
Session sessionOf(const Ref& ref) {
  Session s;
  const AuthState& auth = ref.read(authProvider).state();
  if (auth.status != AuthStatus::authenticated || !auth.user) return s;
  s.signedIn = true;
  s.businessId = auth.user->businessId;
  s.branchId = auth.user->branchId;
  return s;
}

// A missing key and a value that is not a string both give an empty string, so callers need to
// test isEmpty() alone.
QString textUnder(const QJsonObject& o, const char* key) {
  const QJsonValue v = o.value(QLatin1String(key));
  return v.isString() ? v.toString() : QString();
}

// An entry sold before entries named their business belongs to whoever is
// signed in.
bool belongsTo(const QJsonObject& entry, const Session& session) {
  const QString business = textUnder(entry, "businessId");
  return business.isEmpty() || (session.businessId && business == *session.businessId);
}

// The flag has to be the JSON boolean true and the saleId has to be there, since the PUT needs an
// id to address. An entry with the flag but no saleId is sent as a new sale.
bool isChangeOfSavedSale(const QJsonObject& entry) {
  const QJsonValue saleId = entry.value(QStringLiteral("saleId"));
  return entry.value(QStringLiteral("isEdit")) == QJsonValue(true) && !saleId.isUndefined() && !saleId.isNull();
}

// The entry's payload as it was stored (key order kept), with its branch, its
// local id and "isOfflineSync".
OrderedJson preparePayload(const QJsonObject& entry, const Session& session, const Ref& ref) {
  OrderedJson payload = OrderedJson::object();
  // The invoice may be stored as JSON text or as an object. Text is parsed straight into
  // OrderedJson because a QJsonObject would sort its keys. Anything that does not yield an object
  // leaves the payload empty, and the fields below are still added to it.
  const QJsonValue invoice = entry.value(QStringLiteral("invoiceJson"));
  if (invoice.isString()) {
    std::optional<OrderedJson> parsed = OrderedJson::parse(invoice.toString().toUtf8());
    if (parsed && parsed->isObject()) payload = std::move(*parsed);
  } else if (invoice.isObject()) {
    payload = OrderedJson(invoice.toObject());
  }
  const OrderedJson location = payload.value(QStringLiteral("locationId"));
  const bool noLocation =
      location.isNull() || (location.type() == OrderedJson::Type::String && location.toString().isEmpty());
  if (noLocation) {
    // The user's own branch wins over the active one. If both are empty, locationId stays as it
    // was.
    if (session.branchId && !session.branchId->isEmpty()) {
      payload.insert(QStringLiteral("locationId"), *session.branchId);
    } else {
      const std::optional<QString> active = ref.read(activeBranchIdProvider).currentLocationId();
      if (active && !active->isEmpty()) payload.insert(QStringLiteral("locationId"), *active);
    }
  }
  // A localId already in the payload is kept, whatever its value; the entry's own fills in just
  // for a missing key.
  if (!payload.contains(QStringLiteral("localId"))) {
    payload.insert(QStringLiteral("localId"), textUnder(entry, "localId"));
  }
  payload.insert(QStringLiteral("isOfflineSync"), true);
  return payload;
}

// In the one-by-one phase delivered removes the entry; the other three write it back with a new
// status.
enum class Verdict { delivered, refused, offline, retry };

struct Judgement {
  // The default matters: a failure that matches none of the rules in judge costs a retry and stays
  // in the queue.
  Verdict verdict = Verdict::retry;
  QString text;     // the failure's text form
  QString message;  // for a refusal: the server's message
};

// Turns a failure into a verdict, testing in order for a sale already held, a refusal by status,
// and words of a lost connection. The order counts: a 4xx refusal whose text happens to hold
// "timed out" stays a refusal.
Judgement judge(const std::exception_ptr& failure) {
  Judgement j;
  j.text = ErrorText::of(failure);
  const QString lower = j.text.toLower();
  // Tested before the type and status, so this text means delivered whatever exception carried it.
  if (lower.contains(QLatin1String("pos_sale_business_localid_unique"))) {
    j.verdict = Verdict::delivered;
    return j;
  }
  // Rethrowing is the way to get at the type behind an exception_ptr. Other exceptions end in the
  // empty handler and are judged by their text alone.
  try {
    std::rethrow_exception(failure);
  } catch (const ApiException& e) {
    const int status = e.statusCode();
    if (status == 409 && lower.contains(QLatin1String("already processed"))) {
      j.verdict = Verdict::delivered;
      return j;
    }
    // A 422, or a 409 without "already processed", is refused here. 401, 408 and 429 may pass with
    // time, so they go on to the word test like a 503 and end as offline or retry.
    if (status >= 400 && status <= 499 && status != 401 && status != 408 && status != 429) {
      j.verdict = Verdict::refused;
      j.message = e.message();
      return j;
    }
  } catch (...) {
  }
  // The words are compared with the lowered text, so they must be lower case themselves. A 408
  // whose text holds "timed out" ends as offline and costs no retry.
  for (const char* word : {"no internet", "connection error", "connectionerror", "socketexception", "timed out"}) {
    if (lower.contains(QLatin1String(word))) {
      j.verdict = Verdict::offline;
      return j;
    }
  }
  return j;
}

// A 2xx reply that says it did not take the sale.
bool saysNotAccepted(const QJsonObject& reply) { return reply.value(QStringLiteral("success")) == QJsonValue(false); }

// A message that is missing, empty or not a string gives the fixed text, so the cashier has
// something to read in either case.
QString refusalMessage(const QJsonObject& reply) {
  const QJsonValue message = reply.value(QStringLiteral("message"));
  if (message.isString() && !message.toString().isEmpty()) return ErrorText::bounded(message.toString());
  return QStringLiteral("The server did not accept the sale.");
}

// Started detached, so the upload does not wait for the number to be stored. Anything but a
// non-empty string is ignored.
void recordNumberLater(const std::shared_ptr<PosHiveService>& hive, const QJsonValue& number) {
  if (!number.isString() || number.toString().isEmpty()) return;
  runDetached(PosSaleNumberHelper::recordConfirmedSaleNumber(*hive, number.toString()), "[SyncNotifier] sale number");
}

// Works on a copy: the caller's entry keeps its old status, and run relies on that when it builds
// the write-back from the entry it read.
QJsonObject withStatus(QJsonObject entry, PosQueueStatus status) {
  entry.insert(QStringLiteral("status"), pos_queue::statusName(status));
  return entry;
}

// A failure that ends the run (the store, or an entry it cannot judge).
QCoro::Task<> putEntry(LocalCollection& queue, QString key, QJsonObject entry) {
  co_await queue.put(std::move(key), QJsonValue(std::move(entry)));
}

QCoro::Task<> removeEntry(LocalCollection& queue, QString key) { co_await queue.remove(std::move(key)); }

// The first run has no caller to report to, so a std::exception ends here as a log line. Other
// exceptions still pass through to runDetached.
QCoro::Task<> logInitialFailure(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (const std::exception& e) {
    qCWarning(lcSync).noquote() << "POS initial sync deferred: " + QString::fromUtf8(e.what());
  }
}

}  // namespace

// An empty optional keeps the field. lastError has two levels: the outer one empty keeps the old
// text, the outer one set and the inner one empty clears it.
SyncState SyncState::copyWith(const Changes& c) const {
  SyncState s = *this;
  if (c.isSyncing) s.isSyncing = *c.isSyncing;
  if (c.pendingCount) s.pendingCount = *c.pendingCount;
  if (c.deadLetterCount) s.deadLetterCount = *c.deadLetterCount;
  if (c.lastError) s.lastError = *c.lastError;
  if (c.heldForOtherBusiness) s.heldForOtherBusiness = *c.heldForOtherBusiness;
  if (c.rejectedSales) s.rejectedSales = *c.rejectedSales;
  return s;
}

// m_debounce is made from m_clock and m_clock from m_ref, so the three must stay declared in this
// order.
SyncNotifier::SyncNotifier(Ref ref)
    : m_ref(std::move(ref)), m_clock(m_ref.readShared(clockProvider)), m_debounce(m_clock->timer([this] {
        runDetached(drainQueue(false), "[SyncNotifier] drain after the network returned");
      })) {
  // Starting from the current session keeps a later report of the same business from being taken
  // for a new sign-in.
  const Session session = sessionOf(m_ref);
  if (session.signedIn) m_business = session.businessId;
}

SyncNotifier::~SyncNotifier() { dispose(); }

// The timer and the network listener both hold a bare this, so both must end before the notifier
// does. Zeroing the id lets the destructor call this again after an earlier dispose().
void SyncNotifier::dispose() {
  if (m_debounce) m_debounce->stop();
  if (m_networkListener != 0) {
    NetworkService::instance().connectionStatusStream().cancel(m_networkListener);
    m_networkListener = 0;
  }
}

void SyncNotifier::initConnectivityListener() {
  if (m_networkListener != 0) return;
  m_networkListener =
      NetworkService::instance().connectionStatusStream().listen([this](bool online) { onNetworkReport(online); });
}

void SyncNotifier::onNetworkReport(bool connected) {
  // No connection leaves an armed timer armed; a connection (re)arms it.
  if (!connected) return;
  // Starting an armed timer begins the wait again: reports at 0, 300 and 600 ms give one run at
  // 1400 ms.
  m_debounce->start(std::chrono::milliseconds(kReconnectDelayMs));
}

// Recounts the whole queue for the session as it is now. With setLastError false the published
// error stays; with it true the error is replaced, or cleared when this business has nothing
// queued.
void SyncNotifier::publishCounts(std::optional<QString> lastError, bool setLastError) {
  const Session session = sessionOf(m_ref);
  const LocalCollection& queue = m_ref.read(posHiveProvider).unSyncedInvoicesBox();
  int mine = 0;
  int held = 0;
  QList<RejectedSale> rejected;
  for (const auto& [key, value] : queue.entries()) {
    const QJsonObject entry = value.toObject();
    // A value that is not an object names no business and is counted here as the signed-in one's,
    // although sendable never lets it go out.
    if (value.isObject() && !belongsTo(entry, session)) {
      ++held;
      continue;
    }
    ++mine;
    if (value.isObject() && pos_queue::statusOf(entry) == PosQueueStatus::rejected) {
      rejected.append({key, textUnder(entry, "saleNumber"), textUnder(entry, "lastError")});
    }
  }
  // Rejected sales remain part of pendingCount: of 5 entries, 1 held for another business and 1
  // rejected, pendingCount is 4, heldForOtherBusiness 1 and rejectedSales has one item.
  SyncState::Changes changes{
      .pendingCount = mine, .deadLetterCount = 0, .heldForOtherBusiness = held, .rejectedSales = rejected};
  if (setLastError) changes.lastError = mine > 0 ? lastError : std::nullopt;
  setState(state().copyWith(changes));
}

void SyncNotifier::sessionChanged() {
  const Session session = sessionOf(m_ref);
  const std::optional<QString> business = session.signedIn ? session.businessId : std::nullopt;
  // A report that leaves the business unchanged stops here. A sign-out empties m_business, so the
  // same business signing in again counts as a change and starts a run.
  if (business == m_business) return;
  m_business = business;
  initPendingCount();
  if (business) runDetached(drainQueue(false), "[SyncNotifier] drain after sign-in");
}

int SyncNotifier::signedInBusinessCount() const {
  const Session session = sessionOf(m_ref);
  if (!session.signedIn) return 0;
  int n = 0;
  for (const auto& [key, value] : m_ref.read(posHiveProvider).unSyncedInvoicesBox().entries()) {
    // The same test as in discardSignedInBusinessSales; the two must stay alike, so that what is
    // counted here is what a discard removes.
    if (!value.isObject() || belongsTo(value.toObject(), session)) ++n;
  }
  return n;
}

QCoro::Task<> SyncNotifier::discardSignedInBusinessSales() {
  const OperationGuard alive = guard();
  const Session session = sessionOf(m_ref);
  if (!session.signedIn) co_return;
  std::shared_ptr<PosHiveService> hive = m_ref.readShared(posHiveProvider);
  // One transaction takes all the removals, so the single wait comes after the loop over the queue
  // has ended. The shared pointer to the service is held across that wait.
  LocalStore::Transaction transaction = hive->transaction();
  for (const auto& [key, value] : hive->unSyncedInvoicesBox().entries()) {
    if (!value.isObject() || belongsTo(value.toObject(), session)) transaction.remove(hive->unSyncedInvoicesBox(), key);
  }
  co_await transaction.commit();
  if (alive.lost()) co_return;
  publishCounts(std::nullopt, true);
}

void SyncNotifier::initPendingCount() {
  // A store that cannot be read must not keep the provider from creating the notifier, so the
  // failure is logged and the counts stay as they were.
  try {
    auto hive = m_ref.readShared(posHiveProvider);
    LocalCollection& queue = hive->unSyncedInvoicesBox();
    LocalStoreEntries resets;
    for (const auto& [key, value] : queue.entries()) {
      if (!value.isObject()) continue;
      const QJsonObject entry = value.toObject();
      const std::optional<PosQueueStatus> status = pos_queue::statusOf(entry);
      if (!status) continue;
      // The transition table decides which statuses startupReset changes; entries without a known
      // status or without a target are left alone.
      const std::optional<PosQueueEntry::Change> change = PosQueueEntry::next(*status, PosQueueEvent::startupReset);
      if (!change || !change->to) continue;
      QJsonObject reset = withStatus(entry, *change->to);
      reset.insert(QStringLiteral("retryCount"), 0);
      resets.emplace_back(key, reset);
    }
    // One small write, finished before any run reads the queue again (a run
    // must not write an entry back from before its reset).
    if (!resets.empty()) queue.putAllNow(resets);
    publishCounts(std::nullopt, false);
  } catch (const std::exception& e) {
    qCDebug(lcSync) << "[SyncNotifier] pending count not read:" << e.what();
  }
}

QCoro::Task<> SyncNotifier::drainQueue(bool includeRejected) {
  if (m_running) co_return;
  // Set before the first wait, so a second call made while this one is suspended sees it and
  // returns.
  m_running = true;
  const OperationGuard alive = guard();
  // The failure is held back until the flags are reset and is then rethrown. Without that reset
  // m_running would stay true and no later run could start.
  std::exception_ptr failure;
  try {
    co_await run(this, alive, includeRejected);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!alive.lost()) {
    m_running = false;
    setState(state().copyWith({.isSyncing = false}));
  }
  if (failure) std::rethrow_exception(failure);
}

// Static, with the Ref, session, store and repository copied into the coroutine's own frame, so
// they last across the waits; self is used after a wait just when the guard still holds. The
// session is read once, so belongsTo judges the whole run by the business it began with.
QCoro::Task<> SyncNotifier::run(SyncNotifier* self, OperationGuard alive, bool includeRejected) {
  Ref ref = self->m_ref;
  const Session session = sessionOf(ref);
  std::shared_ptr<PosHiveService> hive = ref.readShared(posHiveProvider);
  std::shared_ptr<PosRepository> repository = ref.readShared(posRepositoryProvider);
  LocalCollection& queue = hive->unSyncedInvoicesBox();

  // Which entries this run may send.
  auto sendable = [&](const QJsonValue& value, bool oneByOne) {
    if (!session.signedIn || !value.isObject()) return false;
    const QJsonObject entry = value.toObject();
    if (!belongsTo(entry, session)) return false;
    const std::optional<PosQueueStatus> status = pos_queue::statusOf(entry);
    if (status == PosQueueStatus::synced) return false;
    // The waiting count and the batch pass false and leave a syncing entry out; the one-by-one
    // phase passes true and sends it.
    if (status == PosQueueStatus::syncing) return oneByOne;
    if (status == PosQueueStatus::rejected) return includeRejected;
    // What remains is sent, including failed entries and those whose status is not recognised.
    return true;
  };

  int waiting = 0;
  for (const auto& [key, value] : queue.entries()) {
    if (sendable(value, false)) ++waiting;
  }
  self->publishCounts(std::nullopt, true);
  self->setState(self->state().copyWith({.isSyncing = waiting > 0}));
  // Entries marked syncing are not counted as waiting, so a queue holding just those ends here
  // until initPendingCount has reset them.
  if (waiting == 0) co_return;

  // Whether a sale left the queue for the back end: once the run ends, whoever
  // shows sales (the history, home's recent bills) hears of them once.
  bool sent = false;

  // Batch phase: every waiting new sale in one request.
  QList<OrderedJson> batch;
  for (const auto& [key, value] : queue.entries()) {
    if (!sendable(value, false)) continue;
    const QJsonObject entry = value.toObject();
    // The reply is matched by localId, so an entry without one cannot be in the batch; a change of
    // a saved sale needs its own PUT.
    if (textUnder(entry, "localId").isEmpty() || isChangeOfSavedSale(entry)) continue;
    batch.append(preparePayload(entry, session, ref));
  }
  if (!batch.isEmpty()) {
    try {
      const QJsonObject reply = co_await repository->syncBatchInvoices(batch);
      if (alive.lost()) co_return;
      const QJsonValue data = reply.value(QStringLiteral("data"));
      if (data.isObject()) {
        // Conflicts leave the queue just as synced sales do. The ids are gathered first, so the
        // removals, each of which waits, start once the reply has been read. A reply without a
        // data object removes nothing, and its sales are sent again one by one.
        QStringList leaving;
        for (const QJsonValue& synced : data.toObject().value(QStringLiteral("synced")).toArray()) {
          if (!synced.isObject()) continue;
          const QJsonObject s = synced.toObject();
          recordNumberLater(hive, s.value(QStringLiteral("saleNumber")));
          if (s.contains(QStringLiteral("localId")))
            leaving.append(JsonReader::textOf(s.value(QStringLiteral("localId"))));
        }
        for (const QJsonValue& conflict : data.toObject().value(QStringLiteral("conflicts")).toArray()) {
          if (conflict.isObject() && conflict.toObject().contains(QStringLiteral("localId"))) {
            leaving.append(JsonReader::textOf(conflict.toObject().value(QStringLiteral("localId"))));
          }
        }
        for (const QString& localId : leaving) {
          // The localId from the reply serves as the queue key. An id with no entry behind it, or
          // with an entry of another business, is passed over.
          const std::optional<QJsonValue> stored = queue.get(localId);
          if (!stored || !belongsTo(stored->toObject(), session)) continue;
          co_await removeEntry(queue, localId);
          if (alive.lost()) co_return;
        }
      }
      sent = true;
    } catch (const std::exception& e) {
      // A failed batch is not charged to its entries: no retry is counted, and the next phase
      // sends each alone, where its own failure is judged.
      qCWarning(lcSync).noquote() << "POS batch sync fallback to individual: " + QString::fromUtf8(e.what());
    }
    if (alive.lost()) co_return;
  }

  // One-by-one phase, in key order, over the queue as it is now.
  std::optional<QString> lastError;
  // A copy, because the loop writes to and removes from the queue. Sales queued while it runs are
  // not in it and wait for a later run.
  const LocalStoreEntries snapshot = queue.entries();
  for (const auto& [key, value] : snapshot) {
    if (!sendable(value, true)) continue;
    const QJsonObject entry = value.toObject();
    const QString localId = textUnder(entry, "localId");
    if (localId.isEmpty()) continue;

    std::exception_ptr failure;
    std::optional<QString> refusal;
    try {
      // Stored before the request goes out: if the program stops in between, the next start finds
      // the entry syncing and puts it back to pending.
      const QJsonObject syncing = withStatus(entry, PosQueueStatus::syncing);
      co_await putEntry(queue, key, syncing);
      if (alive.lost()) co_return;
      const OrderedJson payload = preparePayload(entry, session, ref);
      QJsonObject reply;
      const bool isChange = isChangeOfSavedSale(entry);
      if (isChange) {
        const QString saleId = JsonReader::textOf(entry.value(QStringLiteral("saleId")));
        reply = co_await repository->updatePosSale(saleId, payload);
      } else {
        reply = co_await repository->syncInvoice(payload);
      }
      if (alive.lost()) co_return;
      if (saysNotAccepted(reply)) {
        refusal = refusalMessage(reply);
      } else {
        if (!isChange) {
          const QJsonValue data = reply.value(QStringLiteral("data"));
          if (data.isObject()) recordNumberLater(hive, data.toObject().value(QStringLiteral("saleNumber")));
        }
        co_await removeEntry(queue, key);
        if (alive.lost()) co_return;
        sent = true;
        continue;
      }
    } catch (...) {
      // A coroutine may not wait inside a catch handler, so the exception is kept and its
      // write-back done below.
      failure = std::current_exception();
    }
    if (alive.lost()) co_return;

    Judgement judgement;
    // Either refusal or failure is set by now, since an accepted reply has already moved on to the
    // next entry.
    if (refusal) {
      judgement.verdict = Verdict::refused;
      judgement.message = *refusal;
    } else {
      judgement = judge(failure);
    }
    if (judgement.verdict == Verdict::delivered) {
      co_await removeEntry(queue, key);
      if (alive.lost()) co_return;
      sent = true;
      continue;
    }
    // Built from the entry as read, without the syncing mark; its new status is set last, once the
    // event is known.
    QJsonObject updated = entry;
    PosQueueEvent event = PosQueueEvent::failedAgain;
    switch (judgement.verdict) {
      case Verdict::refused:
        event = PosQueueEvent::refused;
        updated.insert(QStringLiteral("lastError"), judgement.message);
        break;
      case Verdict::offline:
        event = PosQueueEvent::offline;
        // The retry count is left alone, so being offline never brings an entry closer to failed.
        // The entry stores a fixed text, while the published error keeps the failure's own.
        updated.insert(QStringLiteral("lastError"), QString::fromLatin1(pos_queue::kOfflineError));
        lastError = judgement.text;
        break;
      default: {
        const QJsonValue retries = entry.value(QStringLiteral("retryCount"));
        // A missing or null count is read as 0. Any other value that is not a number ends the run
        // and reaches the caller of drainQueue.
        if (!retries.isUndefined() && !retries.isNull() && !retries.isDouble()) {
          throw JsonReadError(QStringLiteral("retryCount"), QStringLiteral("a number"));
        }
        // With a limit of 5, a stored 3 becomes 4 and gives failedAgain, a stored 4 becomes 5 and
        // gives failedForGood.
        const int count = static_cast<int>(retries.toDouble(0)) + 1;
        event = count >= pos_queue::kMaxRetries ? PosQueueEvent::failedForGood : PosQueueEvent::failedAgain;
        updated.insert(QStringLiteral("retryCount"), count);
        updated.insert(QStringLiteral("lastError"), judgement.text);
        lastError = judgement.text;
        break;
      }
    }
    // The change starts from syncing, the status now in the store, not from the one the entry was
    // read with. If the table names no target, pending keeps the entry sendable.
    const std::optional<PosQueueEntry::Change> change = PosQueueEntry::next(PosQueueStatus::syncing, event);
    updated = withStatus(updated, change && change->to ? *change->to : PosQueueStatus::pending);
    co_await putEntry(queue, key, updated);
    if (alive.lost()) co_return;
  }

  // Carries the last offline or retry text of the run. Refusals do not set it; they show through
  // rejectedSales.
  self->publishCounts(lastError, true);
  if (sent) announceDataChanged(ref, DataTopic::sales);
}

const Provider<SyncNotifier> syncNotifierProvider("syncNotifierProvider", [](Ref& ref) {
  auto notifier = std::make_shared<SyncNotifier>(ref);
  notifier->initPendingCount();
  notifier->initConnectivityListener();
  // Another business signed in (or the same one again): its held entries are
  // counted and sent now.
  std::weak_ptr<SyncNotifier> session = notifier;
  // Held weakly, so that the listener does not keep the notifier alive.
  ref.listen(authProvider, [session] {
    if (auto n = session.lock()) n->sessionChanged();
  });
  // The first run, right after the current task.
  std::weak_ptr<SyncNotifier> weak = notifier;
  // The share taken inside ends with the lambda while the run may still be waiting, which is why
  // drainQueue and run check their guard.
  QTimer::singleShot(0, [weak] {
    if (auto n = weak.lock()) runDetached(logInitialFailure(n->drainQueue(false)), "[SyncNotifier] initial drain");
  });
  return notifier;
});

namespace {

// The sign-out's view of the queue.
class SaleQueueUnsentSales final : public UnsentSales {
 public:
  explicit SaleQueueUnsentSales(Ref ref) : m_ref(std::move(ref)) {}

  [[nodiscard]] int count() const override { return m_ref.read(syncNotifierProvider).signedInBusinessCount(); }

  QCoro::Task<int> drainBeforeSignOut() override {
    // The queue is in the POS store, which may still be opening.
    // The wait holds no share of the store (a quit meanwhile closes it).
    QCoro::Task<> opening = m_ref.readShared(posHiveProvider)->whenOpen();
    co_await std::move(opening);
    // Read after the store has opened, because creating the notifier counts the queue at once.
    std::shared_ptr<SyncNotifier> sync = m_ref.readShared(syncNotifierProvider);
    // A run in progress may have started before the last sale was queued:
    // wait for it, then run once more.
    while (sync->isRunning()) {
      // The end of a run is found by looking again every 50 ms.
      QTimer wait;
      wait.setSingleShot(true);
      wait.start(50);
      co_await wait;
    }
    try {
      // A failed upload does not stop the sign-out here; the count returned below tells it how
      // many sales are still unsent.
      co_await sync->drainQueue(false);
    } catch (const std::exception& e) {
      qCWarning(lcSync) << "[SyncNotifier] upload before sign-out failed:" << e.what();
    }
    co_return sync->signedInBusinessCount();
  }

  QCoro::Task<> discard() override {
    std::shared_ptr<SyncNotifier> sync = m_ref.readShared(syncNotifierProvider);
    co_await sync->discardSignedInBusinessSales();
  }

 private:
  Ref m_ref;
};

}  // namespace

Override unsentSalesFromSaleQueue() {
  // The return type is spelled out so that the pointer converts to the UnsentSales base.
  return unsentSalesProvider.overrideWith(
      [](Ref& ref) -> std::shared_ptr<UnsentSales> { return std::make_shared<SaleQueueUnsentSales>(ref); });
}
