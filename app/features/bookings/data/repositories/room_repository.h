#pragma once

// The room client: every room request of the hotel desk ("/api/v1/rooms") and
// the room grid ("/api/v1/bookings/room-grid"), over the one back-end client.
// Paths carry ids percent-encoded; replies are read through ApiReply. Failures
// of the client pass to the caller unchanged, and so does a reply of the wrong
// shape to a read: a list with one bad room fails as a whole.
//
// A change the back end accepted (2xx) is done even when its reply cannot be
// read: the change operations then give none instead of the room, and log the
// reply's fault, so no caller reports a stored change as failed.

#include "features/bookings/data/models/room_grid_data.h"
#include "features/bookings/data/models/room_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ApiClient;

class RoomRepository {
 public:
  explicit RoomRepository(std::shared_ptr<ApiClient> client);

  // GET /api/v1/rooms: the rooms under "data" in reply order (none when missing).
  QCoro::Task<QList<RoomModel>> getRooms();
  // GET /api/v1/rooms/availability with "dateFrom" and "dateTo" as given and
  // "category" only when not empty.
  QCoro::Task<QList<RoomModel>> getAvailableRooms(QString category, QString dateFrom, QString dateTo);
  // GET /api/v1/rooms/<id>: "data" must be a room.
  QCoro::Task<RoomModel> getRoom(QString id);

  // POST /api/v1/rooms with the body: the stored room with its id.
  QCoro::Task<std::optional<RoomModel>> createRoom(OrderedJson body);
  // PUT /api/v1/rooms/<id> with the body.
  QCoro::Task<std::optional<RoomModel>> updateRoom(QString id, OrderedJson body);
  // POST /api/v1/rooms/<id>/set-ooo with {"oooFrom", "oooTo", "oooReason"}.
  QCoro::Task<std::optional<RoomModel>> setOOO(QString id, QString oooFrom, QString oooReason, QString oooTo);
  // POST /api/v1/rooms/<id>/clear-ooo without a body.
  QCoro::Task<std::optional<RoomModel>> clearOOO(QString id);
  // PATCH /api/v1/rooms/<id>/housekeeping-status with {"housekeepingStatus"}.
  QCoro::Task<std::optional<RoomModel>> updateHousekeepingStatus(QString id, QString status);
  // DELETE /api/v1/rooms/<id>; the reply is not read.
  QCoro::Task<> deleteRoom(QString id);

  // GET /api/v1/bookings/room-grid with "dateFrom" and "dateTo", each the
  // instant in UTC with milliseconds and "Z"; "data" must be an object.
  QCoro::Task<RoomGridData> getRoomGrid(QDateTime from, QDateTime to);

  // An instant as the room requests send it: "2024-04-30T18:30:00.000Z".
  [[nodiscard]] static QString instantText(const QDateTime& instant);

 private:
  std::shared_ptr<ApiClient> m_client;
};

// One RoomRepository over the client of apiClientProvider, for the whole run.
extern const Provider<RoomRepository> roomRepositoryProvider;
