/*
 * Keeps the shared room list in step with the back end and answers which rooms are free in a
 * period. The public change methods, except the delete, start their repository request and hand it
 * to change(), which waits for it, folds the returned room into the list through fold() and
 * records a failure through markFailed(). Loads and changes publish copies of the state and look
 * at their guard after each wait, so nothing is written after a reset. The free-room lookup is
 * separate: its whole query travels in one text key, built and split here.
 */
#include "features/bookings/presentation/providers/room_provider.h"

#include "features/bookings/data/repositories/room_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/detached_task.h"
#include "core/providers/sign_out_notice.h"

#include <exception>

namespace {

// The failure's text with every "ApiException:" taken out, nothing else trimmed.
QString roomFailureText(const std::exception& e) { return ErrorText::of(e).remove(QStringLiteral("ApiException:")); }

}  // namespace

RoomState RoomState::copyWith(const Changes& c) const {
  RoomState next = *this;
  if (c.rooms) next.rooms = *c.rooms;
  if (c.status) next.status = *c.status;
  if (c.errorMessage) next.errorMessage = *c.errorMessage;
  if (c.clearErrorMessage) next.errorMessage.reset();
  return next;
}

RoomNotifier::RoomNotifier(std::shared_ptr<RoomRepository> repository) : m_repository(std::move(repository)) {}

RoomNotifier::~RoomNotifier() = default;

// Taking the guard from m_loads makes this the newest load, so an older one still waiting finds
// its guard lost and drops both its reply and its failure.
QCoro::Task<> RoomNotifier::fetchRooms() {
  const OperationGuard alive = guard(m_loads);
  const auto repository = m_repository;
  RoomState::Changes start;
  start.status = RoomStatus::loading;
  start.clearErrorMessage = true;
  setState(state().copyWith(start));
  try {
    QCoro::Task<QList<RoomModel>> request = repository->getRooms();
    QList<RoomModel> rooms = co_await std::move(request);
    if (alive.lost()) co_return;
    RoomState::Changes loaded;
    loaded.rooms = std::move(rooms);
    loaded.status = RoomStatus::loaded;
    setState(state().copyWith(loaded));
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e, true);
  }
}

// With setsStatus false the status stays as it was and just the text tells of the failure, as the
// quiet changes need.
void RoomNotifier::markFailed(const std::exception& failure, bool setsStatus) {
  RoomState::Changes failed;
  if (setsStatus) failed.status = RoomStatus::error;
  failed.errorMessage = roomFailureText(failure);
  setState(state().copyWith(failed));
}

// Works on a copy of the list as it stands now, not as it was when the request began. When
// replacing, each entry with the id is overwritten in place, so the order holds; if none has it,
// the list stays the same. No room means nothing to fold.
void RoomNotifier::fold(const std::optional<RoomModel>& room, const QString& replaces, bool append) {
  if (!room) return;
  QList<RoomModel> rooms = state().rooms;
  if (append) {
    rooms.append(*room);
  } else {
    for (RoomModel& held : rooms) {
      if (held.id == replaces) held = *room;
    }
  }
  RoomState::Changes folded;
  folded.rooms = std::move(rooms);
  setState(state().copyWith(folded));
}

// The common path of the changes that return a room. An empty `replaces` together with `listed`
// means a creation, so the room is appended; otherwise it takes the place of the entries with that
// id. Quiet changes leave the status alone, so screens watching it see no submitting or success.
QCoro::Task<std::optional<RoomModel>> RoomNotifier::change(QCoro::Task<std::optional<RoomModel>> request,
                                                           QString replaces, ChangeKind kind) {
  // This guard is not tied to m_loads: a change neither overtakes a running load nor is overtaken
  // by another change, and each one's reply gets folded in.
  const OperationGuard alive = guard();
  const bool listed = kind == ChangeKind::listed;
  if (listed) {
    RoomState::Changes start;
    start.status = RoomStatus::submitting;
    start.clearErrorMessage = true;
    setState(state().copyWith(start));
  }
  std::optional<RoomModel> room;
  try {
    room = co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e, listed);
    throw;
  }
  // After a reset the list is left alone, but the back end did make the change, so the caller
  // still gets its room.
  if (alive.lost()) co_return room;
  // Without the stored room in the reply, the list learns it from the back end.
  fold(room, replaces, listed && replaces.isEmpty());
  if (listed) {
    RoomState::Changes done;
    done.status = RoomStatus::success;
    setState(state().copyWith(done));
  }
  // Started last, so that its loading status follows the success set above instead of being
  // overwritten by it. The caller does not wait for the reload.
  if (!room) runDetached(fetchRooms(), "RoomNotifier.reloadAfterUnreadReply");
  co_return room;
}

QCoro::Task<std::optional<RoomModel>> RoomNotifier::createRoom(OrderedJson body) {
  // A QCoro task runs from the moment it is made, so the request is already under way when
  // change() publishes the submitting status.
  QCoro::Task<std::optional<RoomModel>> request = m_repository->createRoom(std::move(body));
  co_return co_await change(std::move(request), QString(), ChangeKind::listed);
}

QCoro::Task<std::optional<RoomModel>> RoomNotifier::updateRoom(QString id, OrderedJson body) {
  QCoro::Task<std::optional<RoomModel>> request = m_repository->updateRoom(id, std::move(body));
  co_return co_await change(std::move(request), id, ChangeKind::listed);
}

QCoro::Task<std::optional<RoomModel>> RoomNotifier::setOOO(QString id, QDateTime start, QString reason, QDateTime end) {
  QCoro::Task<std::optional<RoomModel>> request =
      m_repository->setOOO(id, RoomRepository::instantText(start), std::move(reason), RoomRepository::instantText(end));
  co_return co_await change(std::move(request), id, ChangeKind::quiet);
}

QCoro::Task<std::optional<RoomModel>> RoomNotifier::clearOOO(QString id) {
  QCoro::Task<std::optional<RoomModel>> request = m_repository->clearOOO(id);
  co_return co_await change(std::move(request), id, ChangeKind::quiet);
}

QCoro::Task<std::optional<RoomModel>> RoomNotifier::updateHousekeepingStatus(QString id, QString status) {
  QCoro::Task<std::optional<RoomModel>> request = m_repository->updateHousekeepingStatus(id, std::move(status));
  co_return co_await change(std::move(request), id, ChangeKind::quiet);
}

QCoro::Task<> RoomNotifier::deleteRoom(QString id) {
  const OperationGuard alive = guard();
  const auto repository = m_repository;
  try {
    QCoro::Task<> request = repository->deleteRoom(id);
    co_await std::move(request);
  } catch (const std::exception& e) {
    if (!alive.lost()) markFailed(e, true);
    throw;
  }
  if (alive.lost()) co_return;
  RoomState::Changes done;
  // The list is read after the wait, so rooms that came or changed meanwhile are kept.
  done.rooms = state().rooms;
  done.rooms->removeIf([&id](const RoomModel& r) { return r.id == id; });
  setState(state().copyWith(done));
}

void RoomNotifier::reset() {
  // Running operations are cut off before the empty state is published, so a load started in
  // answer to that state is not dropped along with them.
  dropOperations();
  m_loads.supersede();
  setState(RoomState{});
}

const Provider<RoomNotifier> roomProvider("roomProvider", [](Ref& ref) -> std::shared_ptr<RoomNotifier> {
  auto notifier = std::make_shared<RoomNotifier>(ref.readShared(roomRepositoryProvider));
  RoomNotifier* held = notifier.get();
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  return notifier;
});

// Without a category its separator is left out too: "A" and "B" give "A|B", and with "suite" they
// give "A|B|suite". The loader below tells the two forms apart by the number of parts.
QString availableRoomsKey(const QString& start, const QString& end, const QString& category) {
  QString key = start + QLatin1Char('|') + end;
  if (!category.isEmpty()) key += QLatin1Char('|') + category;
  return key;
}

namespace {

QCoro::Task<QList<RoomModel>> loadAvailableRooms(Ref ref, QString key) {
  // The previous business's free rooms leave memory at sign-out.
  const Ref self = ref;
  // Set before the request starts, so a sign-out during the wait also discards the answer.
  ref.listen(signOutNoticeProvider, [self] { self.invalidateSelf(); });
  const QStringList parts = key.split(QLatin1Char('|'));
  const QString start = parts.value(0);
  const QString end = parts.value(1);
  const QString category = parts.size() >= 3 ? parts.at(2) : QString();
  const auto repository = ref.readShared(roomRepositoryProvider);
  co_return co_await repository->getAvailableRooms(category, start, end);
}

}  // namespace

const FutureProviderFamily<QList<RoomModel>, QString> availableRoomsProvider("availableRoomsProvider",
                                                                             loadAvailableRooms);
