#pragma once

// The one room list of the application and every change of a room (create,
// update, delete, out of order, housekeeping status), carried to the back end
// through the room client and folded into the list: a created room goes at the
// end, an updated one replaces the rooms with its id, a deleted one leaves.
// Each change reads the list as it stands when its reply arrives, so a change
// that lands while a load runs is folded into the list that load then replaces.
// Of overlapping loads only the latest applies its reply.
//
// A load swallows its failure into the status and the error text; every change
// records its failure there too and passes it on, so the screen that asked
// shows its own message. A change the back end accepted but whose reply could
// not be read counts as done: its result is none and the list loads again.
//
// It lives for the whole run, and empties itself on the sign-out notice.

#include "features/bookings/data/models/room_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class RoomRepository;

enum class RoomStatus { initial, loading, loaded, submitting, success, error };

struct RoomState {
  QList<RoomModel> rooms{};
  RoomStatus status = RoomStatus::initial;
  std::optional<QString> errorMessage{};

  // Unset fields keep their value; clearErrorMessage sets the error text to none.
  struct Changes {
    Changes() {}
    std::optional<QList<RoomModel>> rooms;
    std::optional<RoomStatus> status;
    std::optional<QString> errorMessage;
    bool clearErrorMessage = false;
  };
  [[nodiscard]] RoomState copyWith(const Changes& changes) const;
};

class RoomNotifier : public StateNotifier<RoomState> {
 public:
  explicit RoomNotifier(std::shared_ptr<RoomRepository> repository);
  ~RoomNotifier() override;

  // Loading (the rooms stay, the error text cleared), then the reply's rooms
  // and loaded, or error with the failure's text. Never throws.
  QCoro::Task<> fetchRooms();
  // Submitting, then the created room at the end of the list and success; the
  // created room, none when its reply could not be read.
  QCoro::Task<std::optional<RoomModel>> createRoom(OrderedJson body);
  // Submitting, then the returned room in place of those with the id and success.
  QCoro::Task<std::optional<RoomModel>> updateRoom(QString id, OrderedJson body);
  // The period's bounds sent in UTC; only the rooms change (a failure sets only
  // the error text).
  QCoro::Task<std::optional<RoomModel>> setOOO(QString id, QDateTime start, QString reason, QDateTime end);
  QCoro::Task<std::optional<RoomModel>> clearOOO(QString id);
  QCoro::Task<std::optional<RoomModel>> updateHousekeepingStatus(QString id, QString status);
  // The room leaves the list (the status stays; a failure sets error).
  QCoro::Task<> deleteRoom(QString id);

  // Back to the initial state; replies still under way are dropped.
  void reset();

 private:
  enum class ChangeKind { listed, quiet };
  QCoro::Task<std::optional<RoomModel>> change(QCoro::Task<std::optional<RoomModel>> request, QString replaces,
                                               ChangeKind kind);
  void fold(const std::optional<RoomModel>& room, const QString& replaces, bool append);
  void markFailed(const std::exception& failure, bool setsStatus);

  std::shared_ptr<RoomRepository> m_repository;
  LatestRequest m_loads;
};

// Created at its first read, kept for the whole run.
extern const Provider<RoomNotifier> roomProvider;

// The rooms free in a period, by a key "start|end" or "start|end|category"
// (the stay's bounds as UTC ISO 8601 texts): the first answer of each key is
// kept for the run, and forgotten at sign-out.
extern const FutureProviderFamily<QList<RoomModel>, QString> availableRoomsProvider;

// The key of availableRoomsProvider for a period and an optional category.
[[nodiscard]] QString availableRoomsKey(const QString& start, const QString& end, const QString& category = {});
