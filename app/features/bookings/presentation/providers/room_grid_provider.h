#pragma once

// The room grid's data: the rooms and the bookings of one date window, loaded
// by RoomGridNotifier::fetchRoomGrid and published in RoomGridState, which the
// grid view reads. The state names the latest window asked for; of overlapping
// loads only the latest window's reply is applied. A failure keeps the previous
// reply beside its text. It lives for the whole run (made anew when the room
// client is) and goes back to its first state on the sign-out notice.

#include "features/bookings/data/models/room_grid_data.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class RoomRepository;

struct RoomGridState {
  std::optional<RoomGridData> data{};  // the reply of the last successful load
  bool isLoading = false;
  std::optional<QString> error{};
  QDateTime dateFrom{};  // the window last asked for
  QDateTime dateTo{};

  // The first state: no data, the window from two days before now to twelve after.
  [[nodiscard]] static RoomGridState fresh();

  // Unset fields keep their value; the loading flag is always given.
  struct Changes {
    explicit Changes(bool loading) : isLoading(loading) {}
    bool isLoading;
    std::optional<RoomGridData> data;
    std::optional<QDateTime> dateFrom;
    std::optional<QDateTime> dateTo;
    std::optional<std::optional<QString>> error;
  };
  [[nodiscard]] RoomGridState copyWith(const Changes& changes) const;
};

class RoomGridNotifier : public StateNotifier<RoomGridState> {
 public:
  explicit RoomGridNotifier(std::shared_ptr<RoomRepository> repository);
  ~RoomGridNotifier() override;

  // Loading with the window set and the error cleared, then the reply, or the
  // failure's text (every "ApiException:" taken out) beside the previous
  // reply. Never throws.
  QCoro::Task<> fetchRoomGrid(QDateTime from, QDateTime to);

  // Back to the first state; replies under way are dropped.
  void reset();

 private:
  std::shared_ptr<RoomRepository> m_repository;
  LatestRequest m_windows;
};

extern const Provider<RoomGridNotifier> roomGridProvider;
