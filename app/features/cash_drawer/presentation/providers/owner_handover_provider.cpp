/*
 * Loads the owner's waiting and answered handovers and sends the owner's count for one of them.
 * Both fetches raise a shared counter and pass on to runLoad with two guards: one for the holder
 * as a whole, one for the newest load of that list. Answering a handover sets isSubmitting, posts,
 * and on success reloads the waiting list, announces the change and starts the drawer reload
 * before isSubmitting is cleared. A reset voids whatever is still out.
 */
#include "features/cash_drawer/presentation/providers/owner_handover_provider.h"

#include "features/cash_drawer/presentation/providers/drawer_provider.h"

#include "core/config/api_config.h"
#include "core/errors/error_text.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"
#include "core/utils/ordered_json.h"

#include <QJsonArray>

#include <algorithm>
#include <exception>

namespace {

const QString kOwnerHandoversPath = QStringLiteral("/api/v1/owner-handovers");

}  // namespace

OwnerHandoverState OwnerHandoverState::copyWith(const Changes& c) const {
  OwnerHandoverState s = *this;
  if (c.pendingHandovers) s.pendingHandovers = *c.pendingHandovers;
  if (c.history) s.history = *c.history;
  if (c.isLoading) s.isLoading = *c.isLoading;
  if (c.isSubmitting) s.isSubmitting = *c.isSubmitting;
  // An error has two layers: the outer optional tells whether the change names it, the inner one
  // is the new value. A given but empty inner value therefore clears the text.
  if (c.pendingError) s.pendingError = *c.pendingError;
  if (c.historyError) s.historyError = *c.historyError;
  if (c.pendingLoaded) s.pendingLoaded = *c.pendingLoaded;
  if (c.historyLoaded) s.historyLoaded = *c.historyLoaded;
  return s;
}

// Adds up the list as held, so it is 0 before the first load and keeps the old total after a
// failed one; amounts of 1200.5 and 800 give 2000.5.
double OwnerHandoverState::pendingTotal() const {
  double total = 0;
  for (const OwnerHandoverModel& handover : pendingHandovers) total += handover.amount;
  return total;
}

OwnerHandoverNotifier::OwnerHandoverNotifier(std::shared_ptr<ApiClient> api, Ref ref)
    : m_api(std::move(api)), m_ref(std::move(ref)) {}

QCoro::Task<> OwnerHandoverNotifier::fetchPendingHandovers() {
  // The counter is shared with the history loads: with one load of each list out, the first answer
  // lowers it from 2 to 1 and isLoading stays true, the second lowers it to 0.
  ++m_runningLoads;
  OwnerHandoverState::Changes changes;
  changes.isLoading = true;
  setState(state().copyWith(changes));
  return runLoad(this, guard(), guard(m_pendingLoads), List::pending);
}

QCoro::Task<> OwnerHandoverNotifier::fetchHistory() {
  ++m_runningLoads;
  OwnerHandoverState::Changes changes;
  changes.isLoading = true;
  setState(state().copyWith(changes));
  return runLoad(this, guard(), guard(m_historyLoads), List::history);
}

QCoro::Task<> OwnerHandoverNotifier::runLoad(OwnerHandoverNotifier* self, OperationGuard alive, OperationGuard latest,
                                             List list) {
  const std::shared_ptr<ApiClient> api = self->m_api;
  const QString path =
      kOwnerHandoversPath + (list == List::pending ? QStringLiteral("/pending") : QStringLiteral("/history"));
  std::exception_ptr failure;
  // Rows gather here first, so a bad element part way through leaves the list in the state whole.
  QList<OwnerHandoverModel> read;
  try {
    const ApiResponse response = co_await api->get(path);
    const QJsonValue data = ApiReply(response).data();
    for (const QJsonValue& item : data.isArray() ? data.toArray() : QJsonArray()) {
      if (!item.isObject()) ApiReply::shapeError("a handover is not an object");
      read.append(OwnerHandoverModel::fromJson(item.toObject()));
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // Has to come before self is touched and before the counter is lowered: reset has already zeroed
  // it, and newer loads may have raised it since.
  if (alive.lost()) co_return;
  self->m_runningLoads = std::max(0, self->m_runningLoads - 1);
  OwnerHandoverState::Changes changes;
  changes.isLoading = self->m_runningLoads > 0;
  const bool pending = list == List::pending;
  if (latest.lost()) {
    // A newer load of this list answers instead.
  } else if (failure) {
    (pending ? changes.pendingError : changes.historyError) = std::optional<QString>(ErrorText::userMessage(failure));
  } else if (pending) {
    changes.pendingHandovers = std::move(read);
    changes.pendingLoaded = true;
    changes.pendingError = std::optional<QString>();
  } else {
    changes.history = std::move(read);
    changes.historyLoaded = true;
    changes.historyError = std::optional<QString>();
  }
  self->setState(self->state().copyWith(changes));
}

QCoro::Task<bool> OwnerHandoverNotifier::acknowledgeOwnerHandover(QString id, double actualCountedAmount,
                                                                  QString status, std::optional<QString> ownerNotes) {
  // No wait lies between this test and the setting of the flag, so a second call made while the
  // first is out finds it set.
  if (state().isSubmitting) co_return false;
  const OperationGuard alive = guard();
  const std::shared_ptr<ApiClient> api = m_api;
  OwnerHandoverNotifier* self = this;
  OwnerHandoverState::Changes submitting;
  submitting.isSubmitting = true;
  setState(state().copyWith(submitting));
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("actualCountedAmount"), actualCountedAmount);
  body.insert(QStringLiteral("status"), status);
  if (ownerNotes && !ownerNotes->isEmpty()) body.insert(QStringLiteral("ownerNotes"), *ownerNotes);
  bool sent = false;
  try {
    const QString path =
        kOwnerHandoversPath + QLatin1Char('/') + ApiConfig::segment(id) + QStringLiteral("/acknowledge");
    (void)co_await api->post(path, std::move(body));
    sent = true;
  } catch (...) {
    sent = false;
  }
  // After a reset the state is no longer this operation's to write, so only the outcome goes back
  // to the caller.
  if (alive.lost()) co_return sent;
  if (sent) {
    QCoro::Task<> reload = self->fetchPendingHandovers();
    co_await std::move(reload);
    if (alive.lost()) co_return true;
    announceDataChanged(self->m_ref, DataTopic::cash, self);
    runDetached(self->m_ref.read(drawerProvider).fetchDrawer(), "[OwnerHandoverNotifier] drawer reload");
  }
  OwnerHandoverState::Changes done;
  done.isSubmitting = false;
  // Built from the state as it is now, not from a copy taken before the waits, so the list just
  // reloaded is kept.
  self->setState(self->state().copyWith(done));
  co_return sent;
}

void OwnerHandoverNotifier::reset() {
  dropOperations();
  m_pendingLoads.supersede();
  m_historyLoads.supersede();
  // Loads cut off above return without lowering the counter; left as it was, it would hold
  // isLoading on after later loads.
  m_runningLoads = 0;
  setState(OwnerHandoverState{});
}

const Provider<OwnerHandoverNotifier> ownerHandoverProvider(
    "ownerHandoverProvider", [](Ref& ref) -> std::shared_ptr<OwnerHandoverNotifier> {
      ref.watch(apiClientProvider);
      auto notifier = std::make_shared<OwnerHandoverNotifier>(ref.readShared(apiClientProvider), ref);
      OwnerHandoverNotifier* held = notifier.get();
      // Nothing of the signed-out owner's handovers stays.
      ref.listen(signOutNoticeProvider, [held] { held->reset(); });
      return notifier;
    });
