/*
 * Loads the room grid for one date window and publishes every step as a new state. A fetch first
 * publishes the window with the loading flag, then waits for the repository, then publishes either
 * the reply or the error text. After the wait it asks its guard whether a newer window or a
 * sign-out has overtaken it, and if so it leaves the state alone.
 */
#include "features/bookings/presentation/providers/room_grid_provider.h"

#include "features/bookings/data/repositories/room_repository.h"

#include "core/errors/error_text.h"
#include "core/providers/sign_out_notice.h"
#include "core/services/time_sync_service.h"

#include <exception>

// The window is counted from the current moment at Sri Lanka's offset, not the device's zone: at
// 10:00 on 10 June there it runs from 10:00 on 8 June to 10:00 on 22 June.
RoomGridState RoomGridState::fresh() {
  const QDateTime now = QDateTime::currentDateTimeUtc().toOffsetFromUtc(int(TimeSyncService::kSriLankaOffsetSeconds));
  RoomGridState state;
  state.dateFrom = now.addDays(-2);
  state.dateTo = now.addDays(12);
  return state;
}

// The error is doubly optional: an unset outer value keeps the old text, while a set outer value
// holding none clears it.
RoomGridState RoomGridState::copyWith(const Changes& c) const {
  RoomGridState next = *this;
  next.isLoading = c.isLoading;
  if (c.data) next.data = *c.data;
  if (c.dateFrom) next.dateFrom = *c.dateFrom;
  if (c.dateTo) next.dateTo = *c.dateTo;
  if (c.error) next.error = *c.error;
  return next;
}

RoomGridNotifier::RoomGridNotifier(std::shared_ptr<RoomRepository> repository)
    : StateNotifier(RoomGridState::fresh()), m_repository(std::move(repository)) {}

RoomGridNotifier::~RoomGridNotifier() = default;

QCoro::Task<> RoomGridNotifier::fetchRoomGrid(QDateTime from, QDateTime to) {
  const OperationGuard alive = guard(m_windows);
  // This copy keeps the repository alive through the wait even if the notifier goes away.
  const auto repository = m_repository;
  RoomGridState::Changes start(true);
  start.dateFrom = from;
  start.dateTo = to;
  start.error = std::optional<QString>();
  setState(state().copyWith(start));
  try {
    QCoro::Task<RoomGridData> request = repository->getRoomGrid(from, to);
    RoomGridData data = co_await std::move(request);
    if (alive.lost()) co_return;
    RoomGridState::Changes loaded(false);
    loaded.data = std::move(data);
    setState(state().copyWith(loaded));
  } catch (const std::exception& e) {
    if (alive.lost()) co_return;
    RoomGridState::Changes failed(false);
    failed.error = std::optional<QString>(ErrorText::of(e).remove(QStringLiteral("ApiException:")));
    setState(state().copyWith(failed));
  }
}

void RoomGridNotifier::reset() {
  dropOperations();
  m_windows.supersede();
  setState(RoomGridState::fresh());
}

const Provider<RoomGridNotifier> roomGridProvider("roomGridProvider",
                                                  [](Ref& ref) -> std::shared_ptr<RoomGridNotifier> {
                                                    ref.watch(roomRepositoryProvider);
                                                    auto notifier = std::make_shared<RoomGridNotifier>(
                                                        ref.readShared(roomRepositoryProvider));
                                                    RoomGridNotifier* held = notifier.get();
                                                    ref.listen(signOutNoticeProvider, [held] { held->reset(); });
                                                    return notifier;
                                                  });
