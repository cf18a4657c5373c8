// The demo back end's stock transfers: six seeded transfers between the seeded
// locations (one of each status), the paged and filtered list (newest first),
// the transfers on their way to a location, one transfer, create (numbered
// from TRF-0007) and the workflow steps by the status rules. Dispatch takes the
// units and serials off the source in the shared stock table; receipt puts what
// was received on the destination and marks the serials not received as lost.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <memory>

namespace {

// The handlers share this list and the number counter under the store's mutex, while the units and
// serials they move live in the store's own stock table. A workflow step works on a copy of a
// transfer, changes the stock along with it and then writes the copy back, so a refused step
// leaves the stored transfer as it was. The counter starts after the six seeded transfers.
struct TransferDemo {
  QList<QJsonObject> transfers;  // oldest first, locations and products populated
  int nextNumber = 7;
};

// The "name" field is used only when "fullName" is missing or not a string; an empty "fullName" is
// kept.
QJsonObject routesTransfersPerson(const QJsonObject& user) {
  return QJsonObject{{"_id", user.value("_id")},
                     {"fullName", user.value("fullName").toString(user.value("name").toString())}};
}

// A location as the transfer replies populate it.
QJsonObject routesTransfersLocation(const DemoStore& store, const QString& id) {
  const int at = documentIndex(store.locations, id);
  // An unknown location keeps its id and has no name, so nameOf() gives empty text for it.
  if (at < 0) return QJsonObject{{"_id", id}};
  const QJsonObject l = store.locations.at(at).toObject();
  return QJsonObject{{"_id", id}, {"name", l.value("name")}, {"type", l.value("type")}};
}

// A line's product as the replies populate it.
QJsonObject routesTransfersProduct(const QJsonObject& product, const QString& id) {
  // An empty product means the catalogue did not know the id. The seed accepts such a line, while
  // the create route refuses it beforehand.
  if (product.isEmpty()) return QJsonObject{{"_id", id}};
  return QJsonObject{{"_id", id},
                     {"name", product.value("name")},
                     {"sku", product.value("sku")},
                     {"barcode", product.value("barcode")},
                     {"trackingMethod", product.value("trackingMethod")},
                     {"measurementUnit", product.value("measurementUnit")}};
}

// Builds a line as it stands before receipt: nothing received, nothing lost. The cost is copied
// from the product's average at this moment, so a later change of that average does not reach the
// transfer. It is 0 when the product has none.
QJsonObject routesTransfersLine(const QJsonObject& product, const QString& id, double quantity,
                                const QStringList& serials = {}) {
  return QJsonObject{{"productId", routesTransfersProduct(product, id)},
                     {"quantityDispatched", quantity},
                     {"quantityReceived", 0},
                     {"serialsDispatched", QJsonArray::fromStringList(serials)},
                     {"serialsReceived", QJsonArray{}},
                     {"serialsLost", QJsonArray{}},
                     {"lossReason", ""},
                     {"costPriceSnapshot", product.value("averageCost").toDouble()},
                     {"notes", ""}};
}

// `side` is the key of a populated location, "fromLocationId" or "toLocationId". Both helpers rely
// on the location being stored as an object; a bare id there would read as empty.
QString idOf(const QJsonObject& t, const char* side) { return t.value(side).toObject().value("_id").toString(); }
QString nameOf(const QJsonObject& t, const char* side) { return t.value(side).toObject().value("name").toString(); }

// The seeded transfers; their serials in transit, received and lost join the
// stock table. Called with the store's mutex held; `product` reads the catalogue.
void routesTransfersSeed(TransferDemo& d, DemoStore& s, const std::function<QJsonObject(const QString&)>& product) {
  const auto line = [&](const char* id, double quantity, QStringList serials = {}) {
    return routesTransfersLine(product(QString::fromLatin1(id)), QString::fromLatin1(id), quantity, serials);
  };
  // The two people have different shapes on purpose of the data below: one has blanks around the
  // full name, the other a first name alone. They go into the transfers as they stand, without
  // passing through routesTransfersPerson().
  const QJsonObject kamal{{"_id", "64a000000000000000000011"}, {"fullName", " Kamal Perera "}};
  const QJsonObject nimal{{"_id", "64a000000000000000000012"}, {"firstName", "Nimal"}};
  // Fills the fields the six transfers have in common; what a later status adds is inserted
  // afterwards. The number is padded to four digits, so 4 gives TRF-0004.
  const auto transfer = [&](const char* id, int number, const QString& from, const QString& to, const char* status,
                            QJsonArray items, const char* createdAt) {
    return QJsonObject{{"_id", id},
                       {"transferNumber", QStringLiteral("TRF-%1").arg(number, 4, 10, QLatin1Char('0'))},
                       {"businessId", "64b000000000000000000001"},
                       {"fromLocationId", routesTransfersLocation(s, from)},
                       {"toLocationId", routesTransfersLocation(s, to)},
                       {"status", status},
                       {"items", items},
                       {"createdBy", kamal},
                       {"notes", ""},
                       {"priority", "STANDARD"},
                       {"createdAt", createdAt},
                       {"updatedAt", createdAt}};
  };
  QJsonObject t1 = transfer("t1", 1, kDemoWarehouse, kDemoMainBranch, "RECEIVED",
                            QJsonArray{line("prd06", 2.5), line("prd01", 1)}, "2025-03-07T20:15:00Z");
  // Qt's JSON containers hand out copies, so each changed line has to be put back into the array
  // and the array back into the transfer. Here every line is received in full, for example 2.5 of
  // 2.5.
  QJsonArray received = t1.value("items").toArray();
  for (int i = 0; i < received.size(); ++i) {
    QJsonObject l = received.at(i).toObject();
    l.insert("quantityReceived", l.value("quantityDispatched"));
    received.replace(i, l);
  }
  t1.insert("items", received);
  t1.insert("dispatchedAt", "2025-03-07T21:00:00Z");
  t1.insert("dispatchedBy", nimal);
  t1.insert("receivedAt", "2025-03-08T05:30:00Z");
  t1.insert("receivedBy", kamal);
  QJsonObject t2 = transfer("t2", 2, kDemoMainBranch, kDemoWorkshop, "IN_TRANSIT", QJsonArray{line("prd13", 3)},
                            "2025-03-09T04:30:00Z");
  t2.insert("dispatchedAt", "2025-03-09T05:00:00Z");
  t2.insert("dispatchedBy", kamal);
  QJsonObject t3 = transfer("t3", 3, kDemoMainBranch, kDemoWarehouse, "DRAFT",
                            QJsonArray{line("prd01", 5), line("prd08", 10)}, "2025-03-10T03:00:00Z");
  t3.insert("notes", "Weekly top-up");
  // These serials also need their own rows in the stock table, added below as in transit. Receipt
  // looks them up there to move them to the destination.
  const QStringList onTheRoad{"356000000000011", "356000000000012"};
  QJsonObject t4 = transfer("t4", 4, kDemoMainBranch, kDemoWarehouse, "DISPATCHED",
                            QJsonArray{line("prd12", 2, onTheRoad), line("prd22", 6)}, "2025-03-11T04:00:00Z");
  t4.insert("dispatchedAt", "2025-03-11T04:30:00Z");
  t4.insert("dispatchedBy", nimal);
  // Two units were sent, one came and one was lost, which is the outcome routesTransfersReceive()
  // would record as PARTIALLY_RECEIVED.
  QJsonObject lost = line("prd12", 2, {"356000000000021", "356000000000022"});
  lost.insert("quantityReceived", 1);
  lost.insert("serialsReceived", QJsonArray{"356000000000021"});
  lost.insert("serialsLost", QJsonArray{"356000000000022"});
  lost.insert("lossReason", "Lost / Missing unit");
  QJsonObject t5 = transfer("t5", 5, kDemoMainBranch, kDemoWarehouse, "PARTIALLY_RECEIVED", QJsonArray{lost},
                            "2025-03-12T06:00:00Z");
  t5.insert("dispatchedAt", "2025-03-12T06:30:00Z");
  t5.insert("dispatchedBy", kamal);
  t5.insert("receivedAt", "2025-03-13T02:00:00Z");
  t5.insert("receivedBy", nimal);
  QJsonObject t6 = transfer("t6", 6, kDemoMainBranch, kDemoWorkshop, "CANCELLED", QJsonArray{line("prd16", 4)},
                            "2025-03-14T08:00:00Z");
  t6.insert("cancellationReason", "Wrong destination");
  // The order matters: the list of incoming transfers walks this list backwards to give the newest
  // first.
  d.transfers = {t1, t2, t3, t4, t5, t6};
  // Adds one unit of prd12 to the stock table. A unit that is travelling or lost has an empty
  // location, so it counts as being at no place.
  const auto unit = [&](const char* serial, const char* status, const QString& location) {
    s.stock.serials.append(QJsonObject{{"_id", QStringLiteral("ser-%1").arg(QLatin1String(serial))},
                                       {"productId", "prd12"},
                                       {"serialNumbers", QJsonArray{serial}},
                                       {"status", status},
                                       {"locationId", location}});
  };
  unit("356000000000011", "IN_TRANSIT", QString());
  unit("356000000000012", "IN_TRANSIT", QString());
  unit("356000000000021", "IN_STOCK", kDemoWarehouse);
  unit("356000000000022", "LOST", QString());
  // The quantity is kept apart from the serial rows, so the one unit received by the fifth
  // transfer is added here to match its serial at the warehouse.
  s.stock.add(kDemoWarehouse, QStringLiteral("prd12"), 1);
}

// Gives -1 for an unknown id, which callers must test before they index the list.
int routesTransfersIndex(const TransferDemo& d, const QString& id) {
  for (int i = 0; i < d.transfers.size(); ++i) {
    if (d.transfers[i].value("_id").toString() == id) return i;
  }
  return -1;
}

// The filters must all hold, and an empty one is skipped. A location matches as source or
// destination, and the status must be equal to the letter. The search ignores case and looks in
// the number, both location names and the notes, so "weekly" finds TRF-0003 by its note.
bool routesTransfersMatches(const QJsonObject& t, const RecordedRequest& r) {
  const QString status = r.param("status");
  if (!status.isEmpty() && t.value("status").toString() != status) return false;
  const QString location = r.param("locationId");
  if (!location.isEmpty() && idOf(t, "fromLocationId") != location && idOf(t, "toLocationId") != location) return false;
  const QString search = r.param("search").trimmed().toLower();
  if (search.isEmpty()) return true;
  const QString text = (t.value("transferNumber").toString() + ' ' + nameOf(t, "fromLocationId") + ' ' +
                        nameOf(t, "toLocationId") + ' ' + t.value("notes").toString())
                           .toLower();
  return text.contains(search);
}

// The source's stock is checked and taken off; a refusal's text, or empty.
QString routesTransfersDispatch(QJsonObject& t, DemoStore& s, const QJsonObject& by) {
  const QString from = idOf(t, "fromLocationId");
  const QString fromName = nameOf(t, "fromLocationId");
  const QJsonArray items = t.value("items").toArray();
  // The first pass only reads. A refusal on the last line therefore leaves the stock of the
  // earlier lines untouched.
  for (const QJsonValue& v : items) {
    const QJsonObject l = v.toObject();
    const QJsonObject p = l.value("productId").toObject();
    const QString product = p.value("_id").toString();
    const double quantity = l.value("quantityDispatched").toDouble();
    // Taking exactly what is there is allowed: with 5 on hand, 5 passes and 6 is refused.
    if (s.stock.at(from, product) < quantity) {
      return QStringLiteral("Insufficient stock of %1 at %2").arg(p.value("name").toString(), fromName);
    }
    for (const QJsonValue& serial : l.value("serialsDispatched").toArray()) {
      // A serial that is not found gives an empty unit, which fails the status test. Unknown,
      // travelling, lost and misplaced serials thus end in the same refusal.
      const int at = s.stock.serialIndex(product, serial.toString());
      const QJsonObject unit = at < 0 ? QJsonObject() : s.stock.serials.at(at).toObject();
      if (unit.value("status").toString() != "IN_STOCK" || unit.value("locationId").toString() != from) {
        return QStringLiteral("Serial %1 is not in stock at %2").arg(serial.toString(), fromName);
      }
    }
  }
  // The second pass moves the stock. It uses the serial's index without a test because the first
  // pass has found each one, and both run under the same lock.
  for (const QJsonValue& v : items) {
    const QJsonObject l = v.toObject();
    const QString product = l.value("productId").toObject().value("_id").toString();
    // A negative quantity takes the units off the source. They are on no location until the
    // receipt adds them to the destination.
    s.stock.add(from, product, -l.value("quantityDispatched").toDouble());
    for (const QJsonValue& serial : l.value("serialsDispatched").toArray()) {
      s.stock.moveSerial(s.stock.serialIndex(product, serial.toString()), "IN_TRANSIT", QString());
    }
  }
  // Only the caller's copy is changed here; the caller has to store it.
  t.insert("status", "DISPATCHED");
  t.insert("dispatchedAt", demoNowText());
  t.insert("dispatchedBy", routesTransfersPerson(by));
  // An empty text means success, and callers test for just that.
  return {};
}

// The received lines: units and serials onto the destination, the serials not
// received marked lost; the status from what came.
void routesTransfersReceive(QJsonObject& t, DemoStore& s, const QJsonArray& received, const QJsonObject& by) {
  const QString to = idOf(t, "toLocationId");
  QJsonArray items = t.value("items").toArray();
  // One line that falls short is enough to turn this to false for the whole transfer.
  bool complete = true;
  for (int i = 0; i < items.size(); ++i) {
    QJsonObject l = items.at(i).toObject();
    const QString product = l.value("productId").toObject().value("_id").toString();
    QJsonObject in;
    // The client's entries are matched by product id, and the last match counts. A line without an
    // entry leaves `in` empty, so it is booked as 0 received with all its serials lost.
    for (const QJsonValue& r : received) {
      if (r.toObject().value("productId").toString() == product) in = r.toObject();
    }
    // A missing or negative quantity counts as 0, so a receipt cannot take stock off the
    // destination.
    const double quantity = std::max(0.0, in.value("quantityReceived").toDouble());
    const QJsonArray dispatchedSerials = l.value("serialsDispatched").toArray();
    QJsonArray serialsIn;
    QJsonArray serialsLost;
    // The loop goes over the serials sent, not those reported, so a reported serial that was never
    // on the line is ignored. If 11 and 12 were sent and only 11 is reported, 11 goes into stock
    // at the destination and 12 is marked lost.
    for (const QJsonValue& serial : dispatchedSerials) {
      const bool came = in.value("serialsReceived").toArray().contains(serial);
      (came ? serialsIn : serialsLost).append(serial);
      // A serial without a row in the stock table is still noted on the line as received or lost;
      // there is just no unit to move.
      const int at = s.stock.serialIndex(product, serial.toString());
      if (at >= 0) s.stock.moveSerial(at, came ? "IN_STOCK" : "LOST", came ? to : QString());
    }
    // The stock grows by the quantity the client gave, not by the number of serials that came.
    s.stock.add(to, product, quantity);
    l.insert("quantityReceived", quantity);
    l.insert("serialsReceived", serialsIn);
    l.insert("serialsLost", serialsLost);
    l.insert("lossReason", in.value("lossReason").toString());
    // The quantity alone does not decide: a line with 2 of 2 received but one serial missing still
    // makes the transfer partial.
    if (quantity < l.value("quantityDispatched").toDouble() || !serialsLost.isEmpty()) complete = false;
    items.replace(i, l);
  }
  t.insert("items", items);
  // Receiving nothing at all also gives PARTIALLY_RECEIVED. Either status ends the workflow, since
  // the receive step accepts only dispatched or in-transit transfers.
  t.insert("status", complete ? "RECEIVED" : "PARTIALLY_RECEIVED");
  t.insert("receivedAt", demoNowText());
  t.insert("receivedBy", routesTransfersPerson(by));
}

// Used for an unknown transfer and for an unknown action alike.
ScriptedResponse routesTransfersNotFound() {
  return ScriptedResponse::message(404, QStringLiteral("Transfer not found"));
}

}  // namespace

void installStockTransferRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto d = std::make_shared<TransferDemo>();
  // The hook is looked up at each call, so it may be set after these routes are installed. While
  // it is unset every product reads as empty, and the create route answers "Product not found".
  const std::function<QJsonObject(const QString&)> product = [s](const QString& id) {
    return s->productById ? s->productById(id) : QJsonObject();
  };
  {
    // The catalogue is read before the store is locked (it has a lock of its own).
    QHash<QString, QJsonObject> products;
    // These are the seven products the seed uses. One added to the seed but not here would get a
    // line with its id alone.
    for (const char* id : {"prd01", "prd06", "prd08", "prd12", "prd13", "prd16", "prd22"})
      products.insert(QString::fromLatin1(id), product(QString::fromLatin1(id)));
    // The seed reads the locations and writes to the stock table, so it needs the lock. The
    // locations must already be in the store, or the transfers are populated with bare ids.
    std::scoped_lock lock(store.mutex);
    routesTransfersSeed(*d, store, [&products](const QString& id) { return products.value(id); });
  }
  // Gives a copy of the transfers, oldest first. It takes the mutex itself, so it is not to be
  // called with that mutex held.
  store.records["transfers"] = [s, d] {
    std::scoped_lock lock(s->mutex);
    QJsonArray out;
    for (const QJsonObject& t : d->transfers) out.append(t);
    return out;
  };
  // The caller's user record (the demo owner without the auth routes' accounts).
  const auto callerOf = [s](const RecordedRequest& r) {
    // The caller hook runs before the mutex is taken, and the fallback takes it only for the copy
    // of the owner. Handlers therefore call callerOf() ahead of their own lock.
    QJsonObject user = s->caller ? s->caller(r) : QJsonObject();
    if (user.isEmpty()) {
      std::scoped_lock lock(s->mutex);
      user = s->owner;
    }
    return user;
  };

  backend.on("GET", "/api/v1/stock-transfers", [s, d](const RecordedRequest& r) {
    std::scoped_lock lock(s->mutex);
    QList<QJsonObject> found;
    for (const QJsonObject& t : d->transfers) {
      if (routesTransfersMatches(t, r)) found.append(t);
    }
    // The times are compared as text, which gives the order in time as long as they are written in
    // one ISO form in UTC. Transfers with equal times keep their stored order.
    std::stable_sort(found.begin(), found.end(), [](const QJsonObject& a, const QJsonObject& b) {
      return a.value("createdAt").toString() > b.value("createdAt").toString();
    });
    const int page = std::max(1, r.param("page").toInt());
    // A limit left out means 20, but one given as 0, negative or not a number becomes 1.
    const int limit = std::max(1, r.param("limit").isEmpty() ? 20 : r.param("limit").toInt());
    QJsonArray out;
    // With the six seeded transfers and a limit of 4, page 2 covers indexes 4 and 5, which are
    // TRF-0002 and TRF-0001. The total is counted before paging.
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) out.append(found.at(i));
    return ScriptedResponse::data(
        QJsonObject{{"transfers", out}, {"total", found.size()}, {"page", page}, {"limit", limit}});
  });
  backend.on("GET", "/api/v1/stock-transfers/:id", [s, d](const RecordedRequest& r) {
    std::scoped_lock lock(s->mutex);
    const int at = routesTransfersIndex(*d, QString::fromStdString(r.pathParams.at("id")));
    return at < 0 ? routesTransfersNotFound() : ScriptedResponse::data(d->transfers.at(at));
  });
  // Later than ":id", so it answers its own path.
  backend.on("GET", "/api/v1/stock-transfers/pending-incoming", [s, d](const RecordedRequest& r) {
    const QString location = r.param("locationId");
    std::scoped_lock lock(s->mutex);
    QJsonArray out;
    // Transfers are stored oldest first, so the reverse walk gives the newest first without a
    // sort.
    for (auto it = d->transfers.crbegin(); it != d->transfers.crend(); ++it) {
      const QString status = it->value("status").toString();
      if (status != "DISPATCHED" && status != "IN_TRANSIT") continue;
      // Only the destination counts here, unlike the list's location filter. Of the seeded
      // transfers the warehouse gets TRF-0004 and the workshop TRF-0002.
      if (!location.isEmpty() && idOf(*it, "toLocationId") != location) continue;
      out.append(*it);
    }
    return ScriptedResponse::data(out);
  });
  backend.on("POST", "/api/v1/stock-transfers", [s, d, product, callerOf](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    // The caller and the products are read before the lock below, because callerOf() may take the
    // same mutex and the catalogue has its own.
    const QJsonObject by = callerOf(r);
    const QJsonArray lines = body.value("items").toArray();
    QHash<QString, QJsonObject> products;
    for (const QJsonValue& v : lines) {
      const QString id = v.toObject().value("productId").toString();
      products.insert(id, product(id));
    }
    std::scoped_lock lock(s->mutex);
    const QString from = body.value("fromLocationId").toString();
    const QString to = body.value("toLocationId").toString();
    if (documentIndex(s->locations, from) < 0 || documentIndex(s->locations, to) < 0) {
      return ScriptedResponse::message(400, QStringLiteral("Source and destination locations are required"));
    }
    if (from == to) return ScriptedResponse::message(400, QStringLiteral("Source and destination cannot be the same"));
    if (lines.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("At least one item is required"));
    QJsonArray items;
    for (const QJsonValue& v : lines) {
      const QJsonObject l = v.toObject();
      const QString id = l.value("productId").toString();
      // An id the catalogue did not know was stored above as an empty object, so it is caught
      // here.
      if (products.value(id).isEmpty()) return ScriptedResponse::message(404, QStringLiteral("Product not found"));
      // A quantity that is missing or not a number reads as 0 and is refused along with negative
      // ones.
      if (!(l.value("quantityDispatched").toDouble() > 0)) {
        return ScriptedResponse::message(400, QStringLiteral("Every item needs a quantity above 0"));
      }
      QStringList serials;
      for (const QJsonValue& serial : l.value("serialsDispatched").toArray()) serials << serial.toString();
      items.append(routesTransfersLine(products.value(id), id, l.value("quantityDispatched").toDouble(), serials));
    }
    const QString now = demoNowText();
    QJsonObject t{{"_id", demoNewId()},
                  {"transferNumber", QStringLiteral("TRF-%1").arg(d->nextNumber, 4, 10, QLatin1Char('0'))},
                  {"businessId", "64b000000000000000000001"},
                  {"fromLocationId", routesTransfersLocation(*s, from)},
                  {"toLocationId", routesTransfersLocation(*s, to)},
                  {"status", "DRAFT"},
                  {"items", items},
                  {"createdBy", routesTransfersPerson(by)},
                  {"notes", body.value("notes").toString()},
                  {"referenceNumber", body.value("referenceNumber").toString()},
                  {"priority", body.value("priority").toString("STANDARD")},
                  {"transferDate", body.value("transferDate")},
                  {"createdAt", now},
                  {"updatedAt", now}};
    // The dispatch runs before the transfer is stored. If the stock is short, no draft is left
    // behind and no number is used up.
    if (body.value("autoDispatch").toBool()) {
      if (const QString refusal = routesTransfersDispatch(t, *s, by); !refusal.isEmpty()) {
        return ScriptedResponse::message(400, refusal);
      }
    }
    // The number moves on only after every check has passed, so refused requests leave no gaps:
    // after TRF-0007 comes TRF-0008.
    ++d->nextNumber;
    d->transfers.append(t);
    return ScriptedResponse::data(t);
  });
  backend.on("PUT", "/api/v1/stock-transfers/:id/:action", [s, d, callerOf](const RecordedRequest& r) {
    const QJsonObject by = callerOf(r);
    const std::string action = r.pathParams.at("action");
    std::scoped_lock lock(s->mutex);
    const int at = routesTransfersIndex(*d, QString::fromStdString(r.pathParams.at("id")));
    if (at < 0) return routesTransfersNotFound();
    // The steps change this copy. A refusal returns before it is written back, so the stored
    // transfer keeps its status and times.
    QJsonObject t = d->transfers.at(at);
    const QString status = t.value("status").toString();
    if (action == "dispatch") {
      if (status != "DRAFT")
        return ScriptedResponse::message(400, QStringLiteral("Only draft transfers can be dispatched"));
      if (const QString refusal = routesTransfersDispatch(t, *s, by); !refusal.isEmpty()) {
        return ScriptedResponse::message(400, refusal);
      }
    } else if (action == "confirm-transit") {
      if (status != "DISPATCHED") {
        return ScriptedResponse::message(400, QStringLiteral("Only dispatched transfers can be confirmed in transit"));
      }
      t.insert("status", "IN_TRANSIT");
    } else if (action == "cancel") {
      // Stock leaves the source only at dispatch, so cancelling a draft has nothing to put back.
      if (status != "DRAFT")
        return ScriptedResponse::message(400, QStringLiteral("Only draft transfers can be cancelled"));
      t.insert("status", "CANCELLED");
      t.insert("cancellationReason", r.json().toObject().value("reason").toString());
    } else if (action == "receive") {
      // Confirming the transit is optional: a transfer may go from DISPATCHED straight to receipt.
      if (status != "DISPATCHED" && status != "IN_TRANSIT") {
        return ScriptedResponse::message(400,
                                         QStringLiteral("Only dispatched or in-transit transfers can be received"));
      }
      // Without "receivedItems" the array is empty, and the whole transfer is booked as not
      // received.
      routesTransfersReceive(t, *s, r.json().toObject().value("receivedItems").toArray(), by);
    } else {
      return routesTransfersNotFound();
    }
    // Reached only when a step has succeeded, so refused requests do not touch the time of the
    // last change.
    t.insert("updatedAt", demoNowText());
    d->transfers[at] = t;
    return ScriptedResponse::data(t);
  });
}
