/*
 * Loads the trash list and restores or purges single records, publishing each step as a new state.
 * The public methods hand a guard, the notifier and the client to static coroutines, which ask the
 * guard after a wait before they touch the notifier again. An action marks its record busy, calls
 * the server, then reloads the list itself. Plain loads and these reloads take their guards from
 * the same m_loads, so a superseded result does not replace the list.
 */
#include "features/trash/presentation/providers/trash_provider.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/providers/data_changed_notice.h"

#include <QDebug>
#include <QHash>

#include <exception>

namespace {

const char* const kRestored = "Item restored successfully!";
const char* const kPurged = "Item permanently deleted.";
const char* const kReloadFailed = "The list could not be reloaded: ";

QString cleaned(const std::exception_ptr& failure) { return ErrorText::withoutApiPrefix(ErrorText::of(failure)); }

QStringList without(QStringList keys, const QString& key) {
  keys.removeAll(key);
  return keys;
}

}  // namespace

// Without an error the previous message stays: std::nullopt means "leave as it is", not "clear".
// Items, busy keys and the other messages are carried over too.
TrashState TrashState::copyWith(std::optional<QString> error, TrashStatus nextStatus) const {
  TrashState s = *this;
  s.status = nextStatus;
  if (error) s.errorMessage = std::move(error);
  return s;
}

// The separator keeps pairs apart that would otherwise join to the same text: "a" with "bc" and
// "ab" with "c" would both be "abc".
QString TrashState::busyKey(const QString& type, const QString& id) { return type + QChar(0x1F) + id; }

bool TrashState::isBusy(const QString& type, const QString& id) const { return busy.contains(busyKey(type, id)); }

TrashNotifier::TrashNotifier(std::shared_ptr<ApiClient> client, Ref ref)
    : m_client(std::move(client)), m_ref(std::move(ref)) {}

QCoro::Task<> TrashNotifier::fetchTrashItems() { return fetch(guard(m_loads), this, m_client); }

QCoro::Task<> TrashNotifier::restoreItem(QString type, QString id) {
  // Uses the plain guard, not the one of m_loads, so a list load started meanwhile does not make
  // the action drop its outcome.
  return act(guard(), this, m_client, Action::restore, std::move(type), std::move(id));
}

QCoro::Task<> TrashNotifier::permanentlyDeleteItem(QString type, QString id) {
  return act(guard(), this, m_client, Action::purge, std::move(type), std::move(id));
}

// The client is taken by value: the coroutine's own shared pointer keeps it alive while the
// request is pending.
QCoro::Task<QList<TrashItemModel>> TrashNotifier::load(std::shared_ptr<ApiClient> client) {
  const ApiResponse response = co_await client->get(QStringLiteral("/api/v1/trash"));
  QList<TrashItemModel> out;
  for (const QJsonObject& item : ApiReply(response).dataList({}, "a trash record")) {
    // One record that cannot be read throws and fails the whole load; no partial list is returned.
    out.append(TrashItemModel::fromJson(item));
  }
  co_return out;
}

QCoro::Task<> TrashNotifier::fetch(OperationGuard guard, TrashNotifier* self, std::shared_ptr<ApiClient> client) {
  // The items stay in the state while loading, and also when the load fails, so the old list
  // remains available.
  self->setState(self->state().copyWith(std::nullopt, TrashStatus::loading));
  std::exception_ptr failure;
  try {
    QList<TrashItemModel> items = co_await load(client);
    if (guard.lost()) co_return;
    TrashState next;
    next.items = std::move(items);
    next.status = TrashStatus::loaded;
    // Read after the wait, so a record whose action began during the load keeps its busy mark. The
    // rest of the state starts afresh, which drops old messages.
    next.busy = self->state().busy;
    self->setState(std::move(next));
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  // A failure of a superseded load is dropped as well, so it cannot put an error over a newer
  // result.
  if (guard.lost()) co_return;
  self->setState(self->state().copyWith(cleaned(failure), TrashStatus::error));
}

QCoro::Task<> TrashNotifier::act(OperationGuard alive, TrashNotifier* self, std::shared_ptr<ApiClient> client,
                                 Action action, QString type, QString id) {
  const QString key = TrashState::busyKey(type, id);
  {
    TrashState s = self->state().copyWith(std::nullopt, TrashStatus::submitting);
    // The key is added once even if the same record is acted on twice; the first of the two to
    // finish removes it.
    if (!s.busy.contains(key)) s.busy.append(key);
    self->setState(std::move(s));
  }
  // Type and id are one segment each: an id such as "a/b" can never name
  // another record or another route.
  const QStringList segments{QStringLiteral("api"),
                             QStringLiteral("v1"),
                             QStringLiteral("trash"),
                             action == Action::restore ? QStringLiteral("restore") : QStringLiteral("permanent"),
                             type,
                             id};
  const QString path = ApiConfig::path(segments);
  std::exception_ptr failure;
  try {
    if (action == Action::restore) {
      (void)co_await client->post(path);
    } else {
      (void)co_await client->delete_(path);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (alive.lost()) co_return;
  if (failure) {
    // Starts from the state as it is now, not from the copy made before the request, so keys added
    // or removed by other actions meanwhile are respected. The record stays in the list.
    TrashState s = self->state().copyWith(cleaned(failure), TrashStatus::error);
    s.busy = without(s.busy, key);
    self->setState(std::move(s));
    co_return;
  }
  // Comes before the reload, so other lists hear of the restore even when reloading the trash
  // fails.
  if (action == Action::restore) self->announceRestored(type);

  // The back end took the change: it is reported as done whatever the reload
  // brings. A failed (or superseded) reload takes the record out locally.
  const OperationGuard reload = self->guard(self->m_loads);
  std::optional<QList<TrashItemModel>> reloaded;
  std::optional<QString> warning;
  try {
    reloaded = co_await load(client);
  } catch (...) {
    // A failed reload becomes a warning beside the success message, not an error, since the action
    // itself went through.
    warning = QString::fromUtf8(kReloadFailed) + cleaned(std::current_exception()).trimmed();
  }
  if (alive.lost()) co_return;
  TrashState next;
  // A reload can succeed and still be superseded; its list is then ignored in favour of the
  // current state's items.
  if (reloaded && !reload.lost()) {
    next.items = std::move(*reloaded);
  } else {
    for (const TrashItemModel& item : self->state().items) {
      // Only a match of both type and id drops a record: after restoring product "7", a customer
      // "7" stays listed.
      if (item.type != type || item.id != id) next.items.append(item);
    }
  }
  next.status = TrashStatus::success;
  next.successMessage = QString::fromUtf8(action == Action::restore ? kRestored : kPurged);
  next.warningMessage = std::move(warning);
  // Removes this record's key alone; other actions still running keep theirs.
  next.busy = without(self->state().busy, key);
  self->setState(std::move(next));
}

void TrashNotifier::announceRestored(const QString& type) {
  // Compared as received: "Invoice" announces nothing; a kind without a topic
  // (a vendor, an expense) neither. A failure here does not undo the restore.
  static const QHash<QString, DataTopic> topics{{QStringLiteral("product"), DataTopic::products},
                                                {QStringLiteral("customer"), DataTopic::customers},
                                                {QStringLiteral("invoice"), DataTopic::documents},
                                                {QStringLiteral("quotation"), DataTopic::documents}};
  try {
    const auto topic = topics.constFind(type);
    // The state is not touched here, so the caller's reload and final success state follow in
    // either case.
    if (topic != topics.cend()) announceDataChanged(m_ref, *topic);
  } catch (const std::exception& e) {
    qWarning() << "[TrashNotifier] list reset failed:" << ErrorText::bounded(QString::fromUtf8(e.what()));
  }
}

const Provider<TrashNotifier> trashProvider(
    "trashProvider", [](Ref& ref) { return std::make_shared<TrashNotifier>(ref.readShared(apiClientProvider), ref); },
    ProviderOptions{true});
