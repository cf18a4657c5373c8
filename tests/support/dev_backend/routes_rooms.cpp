// The demo back end's hotel rooms: 14 rooms of "Demo Shop" in LKR (one of each
// housekeeping state, one out of order now and one later this week, one in a
// category outside the usual six), the list, one room, create, update, delete,
// the out-of-order period, the housekeeping status, the free rooms of a period
// and the room grid. The demo business gets its hotel configuration here, unless
// it has one.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace {

// Midnight in Sri Lanka `days` from today, as the back end writes an instant.
QString roomsDemoMidnight(int days) {
  // 19800 seconds is 5 h 30 min, Sri Lanka's offset from UTC. The shift comes before date(), so
  // the day is the local one: at 20:00 UTC on the 7th it is already 01:30 on the 8th there.
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(19800).date();
  // The local midnight is first built as if it were UTC, then moved back by the offset: midnight
  // of the 8th becomes 18:30 UTC on the 7th.
  return QDateTime(today.addDays(days), QTime(0, 0), Qt::UTC).addSecs(-19800).toString(Qt::ISODateWithMs);
}

QJsonObject demoRoom(int n, const QString& number, const QString& name, const QString& category, double rate,
                     const QString& status = QStringLiteral("available"), int floor = 1, int guests = 2,
                     const QString& bed = QStringLiteral("King")) {
  // The number is padded to two digits, so 1 ends the id in "01" and 14 in "14". Ids keep one
  // length up to n = 99, and each room needs its own n, since the routes find rooms by id.
  return QJsonObject{{"_id", QStringLiteral("64d0000000000000000000%1").arg(n, 2, 10, QLatin1Char('0'))},
                     {"roomNumber", number},
                     {"roomName", name},
                     {"roomCategory", category},
                     {"floorNumber", floor},
                     {"maxOccupancy", guests},
                     {"bedType", bed},
                     {"ratePerNight", rate},
                     {"amenities", QJsonArray{"WiFi", "Air Conditioning"}},
                     {"description", QString()},
                     {"housekeepingStatus", status},
                     {"isActive", true}};
}

// The order of the list matters: the two out-of-order periods below are set by position, so a room
// added before "501" or "502" would move them to the wrong room.
QJsonArray seededRooms() {
  QJsonArray rooms{
      demoRoom(1, "101", "Garden Standard", "standard", 8500),
      demoRoom(2, "102", "Garden Twin", "standard", 8500, "dirty", 1, 2, "Twin"),
      demoRoom(3, "103", QString(), "standard", 8000, "clean", 1, 2, "Queen"),
      demoRoom(4, "104", "Pool Side Standard", "standard", 9000, "ready"),
      demoRoom(5, "201", "Deluxe Ocean View", "deluxe", 15000, "available", 2, 2),
      demoRoom(6, "202", "Deluxe Garden View", "deluxe", 14000, "available", 2, 3, "Double Queen"),
      demoRoom(7, "203", "Deluxe Hill View", "deluxe", 14000, "cleaning", 2, 2),
      demoRoom(8, "301", "Lagoon Suite", "luxury_suite", 24000, "available", 3, 3, "King Suite"),
      demoRoom(9, "310", "Corner Suite", "luxury_suite", 26000, "available", 3, 3, "King Suite"),
      demoRoom(10, "401", "Presidential Suite", "presidential_suite", 55000, "available", 4, 4, "King Suite"),
      demoRoom(11, "501", "Family Room", "family", 18000, "out_of_order", 5, 5, "Bunk Bed"),
      demoRoom(12, "502", "Family Room Plus", "family", 19500, "available", 5, 5, "Twin Double"),
      demoRoom(13, "V1", "Beach Villa", "villa", 42000, "available", 0, 6),
      demoRoom(14, "B1", "Bungalow 10", "bungalow", 21000, "available", 0, 4, "Double"),
  };
  // Position 10 is the eleventh room, "501". toObject() gives a copy, so the edited room has to be
  // put back with replace().
  QJsonObject leak = rooms.at(10).toObject();
  leak["oooReason"] = "Water leak";
  leak["oooFrom"] = roomsDemoMidnight(-1);
  leak["oooTo"] = roomsDemoMidnight(3);
  rooms.replace(10, leak);
  // Room "502" keeps the status "available", so its dates alone take it out of service: it is free
  // for a stay that ends by midnight five days from today, and not for one that runs past it.
  QJsonObject later = rooms.at(11).toObject();
  later["oooReason"] = "Repainting";
  later["oooFrom"] = roomsDemoMidnight(5);
  later["oooTo"] = roomsDemoMidnight(7);
  rooms.replace(11, later);
  return rooms;
}

// Missing, non-string or unreadable values come back as an invalid QDateTime, which callers must
// test with isValid(). Text without an offset is read as the machine's local time.
QDateTime roomsDemoInstant(const QJsonValue& value) {
  return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC();
}

// Whether [from, to) and the record's [startKey, endKey) share a moment.
bool roomsDemoOverlap(const QJsonObject& record, const char* startKey, const char* endKey, const QDateTime& from,
                      const QDateTime& to) {
  const QDateTime start = roomsDemoInstant(record.value(QLatin1String(startKey)));
  const QDateTime end = roomsDemoInstant(record.value(QLatin1String(endKey)));
  // Both comparisons are strict, so a stay ending at noon does not clash with one that starts at
  // noon. A record lacking either date overlaps nothing, which is how a room without oooFrom and
  // oooTo counts as in service.
  return start.isValid() && end.isValid() && start < to && end > from;
}

// A room's stays that fall into [from, to).
QJsonArray roomsDemoStays(const DemoStore& store, const QDateTime& from, const QDateTime& to) {
  QJsonArray out;
  // The stays come from a function that may not be set in the store; without it no room is held by
  // a stay.
  if (!store.hotelStays) return out;
  for (const QJsonObject& stay : store.hotelStays()) {
    if (roomsDemoOverlap(stay, "startDateTime", "endDateTime", from, to)) out.append(stay);
  }
  return out;
}

// The rooms of `all` free in [from, to): active, of the category (any when
// empty), not out of order then, and held by no stay that still keeps its room.
QJsonArray roomsDemoFree(const DemoStore& store, const QJsonArray& all, const QDateTime& from, const QDateTime& to,
                         const QString& category) {
  // Fetched once for all the rooms. Callers hand in a copy of the rooms and let go of the store's
  // lock first, because the store's functions take it themselves.
  const QJsonArray stays = roomsDemoStays(store, from, to);
  QJsonArray free;
  for (const QJsonValue& v : all) {
    const QJsonObject room = v.toObject();
    // A room with no isActive field counts as active.
    if (!room.value("isActive").toBool(true)) continue;
    if (!category.isEmpty() && room.value("roomCategory").toString() != category) continue;
    // This status rules a room out whatever the dates asked for, even after its oooTo, until the
    // status itself changes. The next check covers rooms that have only a dated period.
    if (room.value("housekeepingStatus").toString() == QLatin1String("out_of_order")) continue;
    if (roomsDemoOverlap(room, "oooFrom", "oooTo", from, to)) continue;
    bool taken = false;
    for (const QJsonValue& sv : stays) {
      // A cancelled, missed or finished stay leaves its room free.
      const QJsonObject stay = sv.toObject();
      const QString status = stay.value("status").toString();
      // Only these three statuses release the room; a stay with another status, or with none,
      // still holds it.
      const bool holds = status != QLatin1String("cancelled") && status != QLatin1String("no_show") &&
                         status != QLatin1String("checked_out");
      taken = taken || (holds && stay.value("resourceId") == room.value("_id"));
    }
    if (!taken) free.append(room);
  }
  return free;
}

// Compares without regard to case, so "v1" clashes with the seeded "V1". The room with exceptId is
// passed over, which lets an update send back the room's own number.
bool roomsDemoNumberTaken(const QJsonArray& rooms, const QString& number, const QString& exceptId) {
  for (const QJsonValue& v : rooms) {
    const QJsonObject room = v.toObject();
    if (room.value("_id").toString() != exceptId &&
        room.value("roomNumber").toString().compare(number.trimmed(), Qt::CaseInsensitive) == 0) {
      return true;
    }
  }
  return false;
}

// The room of the path's id, changed by `change`; 404 when there is none.
template <class Change>
ScriptedResponse roomsDemoChange(DemoStore* s, QJsonArray& rooms, const RecordedRequest& request, Change change) {
  // Takes the store's lock itself, so callers must not hold it. `change` runs under that lock and
  // should do no more than edit the room it is given.
  const QString id = QString::fromStdString(request.pathParams.at("id"));
  std::scoped_lock lock(s->mutex);
  const int at = documentIndex(rooms, id);
  if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Room not found"));
  QJsonObject room = rooms.at(at).toObject();
  // `change` edits a copy; the list sees the result only through replace(), and the answer carries
  // the same changed room.
  change(room);
  rooms.replace(at, room);
  return ScriptedResponse::data(room);
}

}  // namespace

void installRoomRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  // The list is shared by the lambdas below and lives as long as one of them does. The store is
  // held by plain pointer, so it must outlive them. Each access to the list goes under the store's
  // lock.
  auto rooms = std::make_shared<QJsonArray>(seededRooms());
  {
    std::scoped_lock lock(store.mutex);
    if (!store.business.contains("hotelConfig")) {
      store.business.insert(
          "hotelConfig",
          QJsonObject{
              {"enabled", true},
              {"allowedPhases", QJsonObject{{"roomManagement", true}, {"frontDesk", true}, {"ganttCalendar", true}}}});
    }
  }

  // An unknown id changes nothing and is not reported, and the status is stored as given.
  store.setRoomHousekeeping = [s, rooms](const QString& id, const QString& status) {
    std::scoped_lock lock(s->mutex);
    for (qsizetype i = 0; i < rooms->size(); ++i) {
      QJsonObject room = rooms->at(i).toObject();
      if (room.value("_id").toString() != id) continue;
      room.insert("housekeepingStatus", status);
      rooms->replace(i, room);
    }
  };
  store.roomFree = [s, rooms](const QString& id, const QDateTime& from, const QDateTime& to) {
    QJsonArray all;
    {
      std::scoped_lock lock(s->mutex);
      // A copy made under the lock, which is released before roomsDemoFree asks for the stays.
      all = *rooms;
    }
    for (const QJsonValue& v : roomsDemoFree(*s, all, from, to, QString())) {
      if (v.toObject().value("_id").toString() == id) return true;
    }
    // Also the answer for an id that no room has.
    return false;
  };
  store.roomById = [s, rooms](const QString& id) {
    std::scoped_lock lock(s->mutex);
    for (const QJsonValue& v : *rooms) {
      if (v.toObject().value("_id").toString() == id) return v.toObject();
    }
    // An empty object tells the caller that there is no such room.
    return QJsonObject();
  };
  backend.on("GET", "/api/v1/rooms", [s, rooms](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(*rooms);
  });
  backend.on("GET", "/api/v1/rooms/:id", [s, rooms](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int at = documentIndex(*rooms, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Room not found"));
    return ScriptedResponse::data(rooms->at(at));
  });
  backend.on("GET", "/api/v1/rooms/availability", [s, rooms](const RecordedRequest& request) {
    const QDateTime from = roomsDemoInstant(request.param("dateFrom"));
    const QDateTime to = roomsDemoInstant(request.param("dateTo"));
    // An empty or reversed period is refused with the same message as a missing date.
    if (!from.isValid() || !to.isValid() || to <= from) {
      return ScriptedResponse::message(400, QStringLiteral("dateFrom and dateTo are required"));
    }
    const QString category = request.param("category");
    QJsonArray all;
    {
      std::scoped_lock lock(s->mutex);
      all = *rooms;
    }
    const QJsonArray free = roomsDemoFree(*s, all, from, to, category);
    return ScriptedResponse::data(free);
  });
  backend.on("POST", "/api/v1/rooms", [s, rooms](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString number = body.value("roomNumber").toString().trimmed();
    if (number.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("Room number is required"));
    // The lock is held from the duplicate check to the append, so two requests at once cannot both
    // add the same number.
    std::scoped_lock lock(s->mutex);
    if (roomsDemoNumberTaken(*rooms, number, QString())) {
      return ScriptedResponse::message(409, QStringLiteral("Room number already exists"));
    }
    QJsonObject room = body;
    // Written after the body is copied, so an _id or isActive sent by the client is replaced.
    // Other fields are kept as sent.
    room.insert("_id", demoNewId());
    room.insert("isActive", true);
    rooms->append(room);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", room}});
  });
  backend.on("PUT", "/api/v1/rooms/:id", [s, rooms](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    {
      // The block ends the lock before roomsDemoChange takes it again. A number that is taken
      // answers 409 even when the id is unknown.
      std::scoped_lock lock(s->mutex);
      if (body.contains("roomNumber") && roomsDemoNumberTaken(*rooms, body.value("roomNumber").toString(), id)) {
        return ScriptedResponse::message(409, QStringLiteral("Room number already exists"));
      }
    }
    return roomsDemoChange(s, *rooms, request, [&body](QJsonObject& room) {
      // Fields absent from the body keep their values, and an explicit null is stored as null. The
      // _id is skipped because the other routes look the room up by it.
      for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != QLatin1String("_id")) room.insert(it.key(), it.value());
      }
    });
  });
  backend.on("DELETE", "/api/v1/rooms/:id", [s, rooms](const RecordedRequest& request) {
    const QString id = QString::fromStdString(request.pathParams.at("id"));
    std::scoped_lock lock(s->mutex);
    const int at = documentIndex(*rooms, id);
    if (at < 0) return ScriptedResponse::message(404, QStringLiteral("Room not found"));
    rooms->removeAt(at);
    return ScriptedResponse::json(200, QJsonObject{{"success", true}, {"message", "Room deleted"}});
  });
  backend.on("POST", "/api/v1/rooms/:id/set-ooo", [s, rooms](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    if (!roomsDemoInstant(body.value("oooFrom")).isValid() || !roomsDemoInstant(body.value("oooTo")).isValid()) {
      return ScriptedResponse::message(400, QStringLiteral("oooFrom and oooTo are required"));
    }
    return roomsDemoChange(s, *rooms, request, [&body](QJsonObject& room) {
      // Inserting an undefined value removes the key, so a request without oooReason also clears
      // an earlier reason. The housekeeping status stays as it was.
      for (const char* key : {"oooFrom", "oooTo", "oooReason"})
        room.insert(QLatin1String(key), body.value(QLatin1String(key)));
    });
  });
  backend.on("POST", "/api/v1/rooms/:id/clear-ooo", [s, rooms](const RecordedRequest& request) {
    return roomsDemoChange(s, *rooms, request, [](QJsonObject& room) {
      for (const char* key : {"oooFrom", "oooTo", "oooReason"}) room.remove(QLatin1String(key));
      // Removing the dates would not be enough for a room like "501", which roomsDemoFree refuses
      // by its status alone. It comes back as "dirty"; other statuses are left alone.
      if (room.value("housekeepingStatus").toString() == QLatin1String("out_of_order")) {
        room.insert("housekeepingStatus", "dirty");
      }
    });
  });
  backend.on("PATCH", "/api/v1/rooms/:id/housekeeping-status", [s, rooms](const RecordedRequest& request) {
    const QString status = request.json().toObject().value("housekeepingStatus").toString();
    // Any text but an empty one is accepted; there is no check against a list of statuses.
    if (status.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("housekeepingStatus is required"));
    return roomsDemoChange(s, *rooms, request,
                           [&status](QJsonObject& room) { room.insert("housekeepingStatus", status); });
  });
  backend.on("GET", "/api/v1/bookings/room-grid", [s, rooms](const RecordedRequest& request) {
    const QDateTime from = roomsDemoInstant(request.param("dateFrom"));
    const QDateTime to = roomsDemoInstant(request.param("dateTo"));
    if (!from.isValid() || !to.isValid()) {
      return ScriptedResponse::message(400, QStringLiteral("dateFrom and dateTo are required"));
    }
    QJsonArray active;
    {
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : *rooms) {
        // Rooms that are out of order stay in the grid; only inactive ones are left out.
        if (v.toObject().value("isActive").toBool(true)) active.append(v);
      }
    }
    // The stays are read after the lock is released, and cancelled or finished ones are included,
    // unlike in the search for free rooms.
    return ScriptedResponse::data(QJsonObject{{"rooms", active}, {"bookings", roomsDemoStays(*s, from, to)}});
  });
}
