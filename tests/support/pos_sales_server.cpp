/*
 * Plays the sale back end for tests from memory: the constructor registers handlers on a
 * TestBackend, and they and the test's own calls share one Shared state under its mutex. A create
 * or batch request is counted first, then takes the next scripted reply of its route, and only
 * then may reach the store, so a scripted failure is counted whether or not it stores anything.
 * The list route filters, sorts and pages a copy of the stored sales. The handlers hold the state
 * weakly and answer 503 once the server object is gone.
 */
#include "support/pos_sales_server.h"

#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

// The helpers below take no lock themselves: the caller holds `mutex`, and since std::mutex is not
// recursive, locking it again inside one would deadlock.
struct PosSalesServer::Shared {
  mutable std::mutex mutex;
  QJsonArray sales;  // oldest first
  std::function<QJsonObject(const RecordedRequest&)> seller;
  QJsonArray businessDays;
  std::map<Route, std::deque<PosScriptedReply>> scripts;
  std::map<Route, int> requests;
  std::map<QString, int> carried;  // local id -> requests carrying it
  int nextNumber = 1;

  // An empty id never matches, so each sale sent without one is stored as a new sale.
  int indexOfLocalId(const QString& localId) const {
    for (int i = 0; i < sales.size(); ++i) {
      if (!localId.isEmpty() && sales[i].toObject().value(QStringLiteral("localId")).toString() == localId) return i;
    }
    return -1;
  }
  int indexOfId(const QString& id) const {
    for (int i = 0; i < sales.size(); ++i) {
      if (sales[i].toObject().value(QStringLiteral("_id")).toString() == id) return i;
    }
    return -1;
  }

  // The signed-in user who sends the sale is its seller ("createdBy").
  void stampSeller(QJsonObject& payload, const RecordedRequest& request) const {
    // A payload that names its own "createdBy" keeps it. The callback runs with the mutex held, so
    // it must not call back into this PosSalesServer.
    if (!seller || payload.contains(QStringLiteral("createdBy"))) return;
    const QJsonObject user = seller(request);
    if (user.isEmpty()) return;
    payload.insert(QStringLiteral("createdBy"), QJsonObject{{"_id", user.value(QStringLiteral("_id"))},
                                                            {"fullName", user.value(QStringLiteral("fullName"))}});
  }

  // The stored sale for the payload: the one with its local id, or a new one.
  QJsonObject store(const QJsonObject& payload, const QString& localId, bool* repeated) {
    const int existing = indexOfLocalId(localId);
    *repeated = existing >= 0;
    // A repeat gets the sale as it is stored now: differences in the new payload are dropped, and
    // the number counter stays put.
    if (existing >= 0) return sales[existing].toObject();
    QJsonObject sale = payload;
    // Id128 gives 32 hex digits without braces or dashes; the first 24 become the id.
    sale.insert(QStringLiteral("_id"), QUuid::createUuid().toString(QUuid::Id128).left(24));
    // The id may have come from the request header alone, so it is written into the sale for later
    // lookups to find.
    if (!localId.isEmpty()) sale.insert(QStringLiteral("localId"), localId);
    if (sale.value(QStringLiteral("saleNumber")).toString().isEmpty()) {
      sale.insert(QStringLiteral("saleNumber"), QStringLiteral("POS-%1").arg(nextNumber, 4, 10, QLatin1Char('0')));
    }
    // Moves for every new sale, even one that brought its own number: at 41, a sale already
    // numbered uses up 41 and the next unnumbered one becomes POS-0042.
    ++nextNumber;
    sale.insert(QStringLiteral("isSynced"), true);
    sale.insert(QStringLiteral("syncStatus"), QStringLiteral("SYNCED"));
    // Replaces a "createdAt" in the payload, so the list's date filter goes by the moment of
    // storing.
    sale.insert(QStringLiteral("createdAt"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    sales.append(sale);
    return sale;
  }

  // Takes the oldest waiting script off the queue, so each one answers a single request; nullopt
  // lets the route answer normally.
  std::optional<PosScriptedReply> nextScript(Route route) {
    auto& queue = scripts[route];
    if (queue.empty()) return std::nullopt;
    PosScriptedReply reply = queue.front();
    queue.pop_front();
    return reply;
  }
};

namespace {

// A 2xx script that ends here still has to read as a failure, so its body carries "success" false:
// status 200 gives a 200 whose body refuses the sale.
ScriptedResponse failure(const PosScriptedReply& reply) {
  ScriptedResponse r =
      reply.status >= 200 && reply.status < 300
          ? ScriptedResponse::json(reply.status, QJsonObject{{"success", false}, {"message", reply.message}})
          : ScriptedResponse::message(reply.status, reply.message);
  r.delayMs = reply.delayMs;
  r.gate = reply.gate;
  return r;
}

ScriptedResponse saleReply(int status, const QJsonObject& sale) {
  return ScriptedResponse::json(status, QJsonObject{{"success", true}, {"data", sale}});
}

// A bound of the list's date filter: the shop's (Sri Lanka, UTC+05:30) wall
// clock without zone (or a bare date, its midnight), else an instant.
QDateTime boundOf(const QString& text) {
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
  if (!t.isValid()) t = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
  // A text without zone parses as local time, which would depend on the test machine; its date and
  // time are reread as UTC and moved back 19800 s (5.5 h). So "2024-05-01" becomes 2024-04-30
  // 18:30 UTC, while a text ending in "Z" is kept as it is.
  if (t.isValid() && t.timeSpec() == Qt::LocalTime) t = QDateTime(t.date(), t.time(), Qt::UTC).addSecs(-19800);
  return t;
}

// Seeded sales may lack "createdAt"; "issueDate" then counts. When the text cannot be read the
// time is invalid, and listedBy lets such a sale through both date bounds.
QDateTime saleTime(const QJsonObject& sale) {
  QString text = sale.value(QStringLiteral("createdAt")).toString();
  if (text.isEmpty()) text = sale.value(QStringLiteral("issueDate")).toString();
  return QDateTime::fromString(text, Qt::ISODateWithMs);
}

bool isCredit(const QString& method) {
  return method == QLatin1String("credit") || method == QLatin1String("pay_later");
}

// Whether the sale passes the list's filters: dateFrom, dateTo, paymentMethod
// ("credit" takes "pay_later" too), search (number, customer, a line's title,
// note), businessDayId and productId.
bool listedBy(const QJsonObject& sale, const RecordedRequest& r) {
  const QDateTime at = saleTime(sale);
  // Both bounds are inclusive: a sale exactly at dateFrom or dateTo stays in the list.
  if (!r.param("dateFrom").isEmpty() && at.isValid() && at < boundOf(r.param("dateFrom"))) return false;
  if (!r.param("dateTo").isEmpty() && at.isValid() && at > boundOf(r.param("dateTo"))) return false;
  const QString method = r.param("paymentMethod").trimmed().toLower();
  if (!method.isEmpty()) {
    const QString own = sale.value(QStringLiteral("paymentMethod")).toString().trimmed().toLower();
    // The two credit names are one group in both directions: a filter of "pay_later" also lists a
    // sale paid by "credit". Other methods must match exactly, apart from case and outer spaces.
    if (isCredit(method) ? !isCredit(own) : own != method) return false;
  }
  const QString day = r.param("businessDayId");
  if (!day.isEmpty() && sale.value(QStringLiteral("businessDayId")).toString() != day) return false;
  const QString product = r.param("productId");
  const QString search = r.param("search").trimmed().toLower();
  bool hasProduct = product.isEmpty();
  bool found = search.isEmpty();
  const auto holds = [&](const QString& text) { return text.toLower().contains(search); };
  if (!found) {
    found = holds(sale.value(QStringLiteral("saleNumber")).toString()) ||
            holds(sale.value(QStringLiteral("customerName")).toString()) ||
            holds(sale.value(QStringLiteral("note")).toString());
  }
  // Product and search text are checked separately, so one line may satisfy the product and
  // another the text. An empty filter starts out as met.
  for (const QJsonValue& line : sale.value(QStringLiteral("items")).toArray()) {
    const QJsonObject item = line.toObject();
    if (!hasProduct && item.value(QStringLiteral("productId")).toString() == product) hasProduct = true;
    if (!found && holds(item.value(QStringLiteral("title")).toString())) found = true;
  }
  return hasProduct && found;
}

// "oldest", "highest" or "lowest"; anything else keeps the newest-first order
// of storing (sales are stored oldest first).
void sortListed(QList<QJsonObject>& sales, const QString& sortBy) {
  // The sorts are stable, so sales with equal totals or times keep the newest-first order they
  // arrive in.
  const auto total = [](const QJsonObject& s) { return s.value(QStringLiteral("grandTotal")).toDouble(); };
  if (sortBy == QLatin1String("oldest")) {
    std::stable_sort(sales.begin(), sales.end(),
                     [](const QJsonObject& a, const QJsonObject& b) { return saleTime(a) < saleTime(b); });
  } else if (sortBy == QLatin1String("highest")) {
    std::stable_sort(sales.begin(), sales.end(),
                     [&](const QJsonObject& a, const QJsonObject& b) { return total(a) > total(b); });
  } else if (sortBy == QLatin1String("lowest")) {
    std::stable_sort(sales.begin(), sales.end(),
                     [&](const QJsonObject& a, const QJsonObject& b) { return total(a) < total(b); });
  }
}

}  // namespace

PosSalesServer::PosSalesServer(TestBackend& backend) : d(std::make_shared<Shared>()) {
  std::weak_ptr<Shared> weak = d;

  backend.on("POST", "/api/v1/pos-sales", [weak](const RecordedRequest& r) {
    auto d = weak.lock();
    // The local `d` keeps the state alive for the whole request, even if the server object goes
    // meanwhile. It is declared before the lock, so the mutex is released before the state can be
    // destroyed.
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    ++d->requests[Route::create];
    QJsonObject payload = r.json().toObject();
    d->stampSeller(payload, r);
    // The header wins over the payload's "localId" when both are present.
    QString localId = r.header("idempotency-key");
    if (localId.isEmpty()) localId = payload.value(QStringLiteral("localId")).toString();
    ++d->carried[localId];
    const std::optional<PosScriptedReply> script = d->nextScript(Route::create);
    bool repeated = false;
    if (script) {
      // Nothing is stored here, so a retry with the same local id creates the sale and gets 201.
      if (!script->storeFirst) return failure(*script);
      const QJsonObject sale = d->store(payload, localId, &repeated);
      // The sale is stored but the client is told it failed, as when a reply is lost: a retry with
      // the same local id then gets 200 and this same sale.
      if (script->status < 200 || script->status >= 300) return failure(*script);
      ScriptedResponse late = saleReply(script->status, sale);
      // The wait is only noted on the reply; the handler returns and frees the mutex, so a held
      // reply does not block the test's own calls.
      late.delayMs = script->delayMs;
      late.gate = script->gate;
      return late;
    }
    const QJsonObject sale = d->store(payload, localId, &repeated);
    return saleReply(repeated ? 200 : 201, sale);
  });

  backend.on("POST", "/api/v1/pos-sales/sync-batch", [weak](const RecordedRequest& r) {
    auto d = weak.lock();
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    ++d->requests[Route::batch];
    const QJsonArray payloads = r.json().toObject().value(QStringLiteral("sales")).toArray();
    // Counted before the script is looked at, so a batch that fails still counts for each sale it
    // carried.
    for (const QJsonValue& p : payloads) ++d->carried[p.toObject().value(QStringLiteral("localId")).toString()];
    const std::optional<PosScriptedReply> script = d->nextScript(Route::batch);
    if (script && !script->storeFirst) return failure(*script);
    QJsonArray synced;
    for (const QJsonValue& p : payloads) {
      QJsonObject payload = p.toObject();
      d->stampSeller(payload, r);
      bool repeated = false;
      // `repeated` is not reported: an element already stored is listed as synced too, with the
      // number and id of the stored sale.
      const QJsonObject sale = d->store(payload, payload.value(QStringLiteral("localId")).toString(), &repeated);
      synced.append(QJsonObject{{"localId", sale.value(QStringLiteral("localId"))},
                                {"saleNumber", sale.value(QStringLiteral("saleNumber"))},
                                {"id", sale.value(QStringLiteral("_id"))}});
    }
    ScriptedResponse reply = ScriptedResponse::json(
        200, QJsonObject{{"success", true}, {"data", QJsonObject{{"synced", synced}, {"conflicts", QJsonArray{}}}}});
    // Checked after the loop because storeFirst asks for the sales to be kept although the reply
    // is a failure.
    if (script && (script->status < 200 || script->status >= 300)) return failure(*script);
    if (script) {
      reply.delayMs = script->delayMs;
      reply.gate = script->gate;
    }
    return reply;
  });

  backend.on("GET", "/api/v1/pos-sales", [weak](const RecordedRequest& r) {
    auto d = weak.lock();
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    // Text that is no number reads as 0 and is raised to 1, for the page and the limit alike; only
    // a missing limit means 50.
    const int page = std::max(1, r.param("page").toInt());
    const int limit = std::max(1, r.param("limit").isEmpty() ? 50 : r.param("limit").toInt());
    QJsonArray newestFirst;
    for (int i = static_cast<int>(d->sales.size()) - 1; i >= 0; --i) newestFirst.append(d->sales[i]);
    QList<QJsonObject> listed;
    for (const QJsonValue& v : newestFirst) {
      if (listedBy(v.toObject(), r)) listed.append(v.toObject());
    }
    sortListed(listed, r.param("sortBy"));
    QJsonArray docs;
    // Page 2 with a limit of 50 takes indexes 50 to 99; a page past the end gives empty docs.
    for (int i = (page - 1) * limit; i < std::min<int>(listed.size(), page * limit); ++i) docs.append(listed[i]);
    // Rounds up: 120 sales at 50 a page give (120 + 49) / 50 = 3 pages. An empty list still has
    // one page.
    const int pages = std::max(1, static_cast<int>((listed.size() + limit - 1) / limit));
    return ScriptedResponse::data(
        QJsonObject{{"docs", docs}, {"total", static_cast<int>(listed.size())}, {"page", page}, {"pages", pages}});
  });

  backend.on("GET", "/api/v1/pos-sales/:id", [weak](const RecordedRequest& r) {
    auto d = weak.lock();
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    const int i = d->indexOfId(QString::fromStdString(r.pathParams.at("id")));
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Sale not found"));
    return ScriptedResponse::data(d->sales[i]);
  });

  backend.on("PUT", "/api/v1/pos-sales/:id", [weak](const RecordedRequest& r) {
    auto d = weak.lock();
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    ++d->requests[Route::update];
    const QJsonObject payload = r.json().toObject();
    ++d->carried[payload.value(QStringLiteral("localId")).toString()];
    // A script ends the request before the sale is looked up, so the stored sale stays unchanged.
    if (const std::optional<PosScriptedReply> script = d->nextScript(Route::update)) return failure(*script);
    const int i = d->indexOfId(QString::fromStdString(r.pathParams.at("id")));
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Sale not found"));
    QJsonObject sale = d->sales[i].toObject();
    const QString id = sale.value(QStringLiteral("_id")).toString();
    // Both ids are put back after the merge, so a payload cannot change them. For a sale without a
    // local id this value is undefined, and inserting undefined removes the key again.
    const QJsonValue localId = sale.value(QStringLiteral("localId"));
    for (auto it = payload.begin(); it != payload.end(); ++it) sale.insert(it.key(), it.value());
    sale.insert(QStringLiteral("_id"), id);
    sale.insert(QStringLiteral("localId"), localId);
    // toObject() returned a copy, so the change counts only once it is written back.
    d->sales[i] = sale;
    return saleReply(200, sale);
  });

  // Sets one field of a stored sale for the two routes below. It neither takes scripts nor counts
  // requests.
  auto mark = [weak](const RecordedRequest& r, const QString& key, const QJsonValue& value) {
    auto d = weak.lock();
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    const int i = d->indexOfId(QString::fromStdString(r.pathParams.at("id")));
    if (i < 0) return ScriptedResponse::message(404, QStringLiteral("Sale not found"));
    QJsonObject sale = d->sales[i].toObject();
    sale.insert(key, value);
    d->sales[i] = sale;
    return saleReply(200, sale);
  };
  backend.on("POST", "/api/v1/pos-sales/:id/void",
             [mark](const RecordedRequest& r) { return mark(r, QStringLiteral("isVoided"), true); });
  backend.on("PUT", "/api/v1/pos-sales/:id/resolve-conflict", [mark](const RecordedRequest& r) {
    return mark(r, QStringLiteral("syncStatus"), QStringLiteral("SYNCED"));
  });

  backend.on("GET", "/api/v1/business-days/history", [weak](const RecordedRequest&) {
    auto d = weak.lock();
    if (!d) return ScriptedResponse::message(503, QStringLiteral("gone"));
    std::lock_guard lock(d->mutex);
    return ScriptedResponse::data(QJsonObject{{"businessDays", d->businessDays}});
  });
}

// Releasing `d` is what makes the weak pointers in the handlers and in salesReader() expire.
PosSalesServer::~PosSalesServer() = default;

void PosSalesServer::script(Route route, PosScriptedReply reply) {
  std::lock_guard lock(d->mutex);
  d->scripts[route].push_back(std::move(reply));
}

int PosSalesServer::saleCount() const {
  std::lock_guard lock(d->mutex);
  return static_cast<int>(d->sales.size());
}

// Counts by scanning the stored sales, so duplicates seeded under one local id show up as more
// than one.
int PosSalesServer::salesWithLocalId(const QString& localId) const {
  std::lock_guard lock(d->mutex);
  int n = 0;
  for (const QJsonValue& s : d->sales) n += s.toObject().value(QStringLiteral("localId")).toString() == localId;
  return n;
}

// Returns a copy, which the test can go through without the lock while requests keep coming in.
QJsonArray PosSalesServer::sales() const {
  std::lock_guard lock(d->mutex);
  return d->sales;
}

int PosSalesServer::requestCount(Route route) const {
  std::lock_guard lock(d->mutex);
  auto it = d->requests.find(route);
  return it == d->requests.end() ? 0 : it->second;
}

int PosSalesServer::requestsCarrying(const QString& localId) const {
  std::lock_guard lock(d->mutex);
  auto it = d->carried.find(localId);
  return it == d->carried.end() ? 0 : it->second;
}

std::function<QJsonArray()> PosSalesServer::salesReader() const {
  std::weak_ptr<Shared> weak = d;
  // Holds the state weakly, so a route that keeps this reader does not keep the sales alive.
  return [weak] {
    auto shared = weak.lock();
    if (!shared) return QJsonArray();
    std::lock_guard lock(shared->mutex);
    return shared->sales;
  };
}

void PosSalesServer::setSeller(std::function<QJsonObject(const RecordedRequest&)> seller) {
  std::lock_guard lock(d->mutex);
  d->seller = std::move(seller);
}

void PosSalesServer::setNextNumber(int number) {
  std::lock_guard lock(d->mutex);
  d->nextNumber = number;
}

// Appended as the newest sale, so seed the oldest first. The sale is kept as given, apart from a
// missing "_id", and the number counter moves on as for a sent sale.
void PosSalesServer::seedSale(QJsonObject sale) {
  std::lock_guard lock(d->mutex);
  if (!sale.contains(QStringLiteral("_id")))
    sale.insert(QStringLiteral("_id"), QUuid::createUuid().toString(QUuid::Id128).left(24));
  d->sales.append(sale);
  ++d->nextNumber;
}

void PosSalesServer::seedBusinessDays(QJsonArray days) {
  std::lock_guard lock(d->mutex);
  d->businessDays = std::move(days);
}
