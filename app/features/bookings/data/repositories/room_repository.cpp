/*
 * Sends the room requests and turns the replies into RoomModel or RoomGridData. Reads let a failed
 * request or an unreadable reply reach the caller as an exception. Changes go through
 * changedRoomOf, which separates a refused change, still an exception, from an accepted one whose
 * reply is unreadable, which gives no room. The methods share only the client, so they can be
 * called in any order.
 */
#include "features/bookings/data/repositories/room_repository.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcRooms, "kavori.bookings.rooms")

namespace {

const QString kRoomsPath = QStringLiteral("/api/v1/rooms");

// roomPath("r1", "set-ooo") gives the segments api, v1, rooms, r1, set-ooo; without an action the
// path ends at the id.
QString roomPath(const QString& id, const QString& action = {}) {
  QStringList segments{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("rooms"), id};
  if (!action.isEmpty()) segments << action;
  return ApiConfig::path(segments);
}

QList<RoomModel> roomsOf(const ApiResponse& response) {
  QList<RoomModel> rooms;
  for (const QJsonObject& room : ApiReply(response).dataList({}, "a room")) rooms.append(RoomModel::fromJson(room));
  return rooms;
}

// The room a change gave back; none (logged) when the reply cannot be read,
// since the back end took the change all the same.
std::optional<RoomModel> changedRoomOf(const ApiResponse& response, const char* change) {
  // Only reading the reply is inside the try. The request was awaited by the caller beforehand, so
  // its failure never turns into an empty result here.
  try {
    return RoomModel::fromJson(ApiReply(response).dataObject());
  } catch (const std::exception& e) {
    // The change text starts the logged sentence, so callers pass a phrase such as "Creating a
    // room", which reads on as "Creating a room was accepted, but its reply could not be read".
    qCWarning(lcRooms) << change << "was accepted, but its reply could not be read:" << e.what();
    return std::nullopt;
  }
}

}  // namespace

RoomRepository::RoomRepository(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QString RoomRepository::instantText(const QDateTime& instant) {
  // The conversion to UTC must come first, since the "Z" is only appended as text: without it a
  // local time would be labelled as UTC. Midnight of 1 May 2024 at +05:30 becomes
  // "2024-04-30T18:30:00.000Z".
  return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QCoro::Task<QList<RoomModel>> RoomRepository::getRooms() {
  const ApiResponse response = co_await m_client->get(kRoomsPath);
  co_return roomsOf(response);
}

QCoro::Task<QList<RoomModel>> RoomRepository::getAvailableRooms(QString category, QString dateFrom, QString dateTo) {
  // Both dates are sent even when empty; only the category is optional.
  QueryParams query{{QStringLiteral("dateFrom"), dateFrom}, {QStringLiteral("dateTo"), dateTo}};
  if (!category.isEmpty()) query.append({QStringLiteral("category"), category});
  const ApiResponse response = co_await m_client->get(kRoomsPath + QStringLiteral("/availability"), query);
  co_return roomsOf(response);
}

QCoro::Task<RoomModel> RoomRepository::getRoom(QString id) {
  const ApiResponse response = co_await m_client->get(roomPath(id));
  // Unlike the changes below, a reply that holds no readable room is an error here, because the
  // room is all the caller asked for.
  co_return RoomModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<std::optional<RoomModel>> RoomRepository::createRoom(OrderedJson body) {
  const ApiResponse response = co_await m_client->post(kRoomsPath, std::move(body));
  co_return changedRoomOf(response, "Creating a room");
}

QCoro::Task<std::optional<RoomModel>> RoomRepository::updateRoom(QString id, OrderedJson body) {
  const ApiResponse response = co_await m_client->put(roomPath(id), std::move(body));
  co_return changedRoomOf(response, "Updating a room");
}

// The reason stands between the two dates in the parameter list. All are QString, so the compiler
// does not notice swapped arguments.
QCoro::Task<std::optional<RoomModel>> RoomRepository::setOOO(QString id, QString oooFrom, QString oooReason,
                                                             QString oooTo) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("oooFrom"), oooFrom);
  body.insert(QStringLiteral("oooTo"), oooTo);
  body.insert(QStringLiteral("oooReason"), oooReason);
  const ApiResponse response = co_await m_client->post(roomPath(id, QStringLiteral("set-ooo")), std::move(body));
  co_return changedRoomOf(response, "Setting a room out of order");
}

QCoro::Task<std::optional<RoomModel>> RoomRepository::clearOOO(QString id) {
  const ApiResponse response = co_await m_client->post(roomPath(id, QStringLiteral("clear-ooo")));
  co_return changedRoomOf(response, "Clearing a room's out-of-order period");
}

QCoro::Task<std::optional<RoomModel>> RoomRepository::updateHousekeepingStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("housekeepingStatus"), status);
  const ApiResponse response =
      co_await m_client->patch(roomPath(id, QStringLiteral("housekeeping-status")), std::move(body));
  co_return changedRoomOf(response, "Changing a room's housekeeping status");
}

QCoro::Task<> RoomRepository::deleteRoom(QString id) { co_await m_client->delete_(roomPath(id)); }

QCoro::Task<RoomGridData> RoomRepository::getRoomGrid(QDateTime from, QDateTime to) {
  // Takes real instants and formats them itself, whereas getAvailableRooms passes on the texts it
  // is given.
  const QueryParams query{{QStringLiteral("dateFrom"), instantText(from)}, {QStringLiteral("dateTo"), instantText(to)}};
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/bookings/room-grid"), query);
  co_return RoomGridData::fromJson(ApiReply(response).dataObject());
}

// The watch ties the entry to the client's provider; the repository then shares ownership of that
// client.
const Provider<RoomRepository> roomRepositoryProvider("roomRepositoryProvider",
                                                      [](Ref& ref) -> std::shared_ptr<RoomRepository> {
                                                        ref.watch(apiClientProvider);
                                                        return std::make_shared<RoomRepository>(
                                                            ref.readShared(apiClientProvider));
                                                      });
