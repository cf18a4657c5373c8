// The demo back end's text messages: the quota of the monthly cycle (100
// allowed, 85 used, the sender "DEMOSHOP" approved, both switches on, the
// "received" and "repaired" stages on), the seven stages' templates, the
// switches and templates as the client changes them, and 45 logged messages
// newest first (delivered, sent, queued and two failed ones), searched by the
// number, 20 a page.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <memory>

namespace {

// The preference and template routes refuse a key that is not in this list. The default
// preferences and the seeded templates use the same seven keys, so a new stage has to be added in
// all three places.
const QStringList kRoutesSmsEvents{"received", "diagnosing", "in_progress", "waiting_for_parts",
                                   "repaired", "delivered",  "cancelled"};

// One instance is shared by the handlers through a shared_ptr and lives as long as they do. It is
// seeded before a route is registered; after that the handlers read or change it only while
// holding the store's mutex.
struct SmsDemoData {
  bool smsEnabled = true;
  QJsonObject preferences{{"received", true},           {"diagnosing", false}, {"in_progress", false},
                          {"waiting_for_parts", false}, {"repaired", true},    {"delivered", false},
                          {"cancelled", false}};
  QJsonObject templates;
  QJsonArray logs;  // newest first
};

// The first day of this month in Sri Lanka, as the instant the back end writes.
QString routesSmsCycleStart() {
  // Sri Lanka is 5 h 30 min (19800 s) ahead of UTC. Shifting the clock first makes date() give the
  // local calendar day: 31 March 20:00 UTC becomes 1 April 01:30, so the cycle is April's.
  const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(19800);
  // Local midnight is built as if it were UTC and then shifted back, so 1 April 00:00 local is
  // written as 31 March 18:30 UTC.
  const QDateTime start(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0), Qt::UTC);
  return start.addSecs(-19800).toString(Qt::ISODateWithMs);
}

void routesSmsSeed(SmsDemoData& d) {
  // The templates are set first because the log bodies below are made from them. A template
  // changed later leaves the logged texts as they are.
  d.templates = QJsonObject{
      {"received",
       "Hi {client_name}, we have received your {device_info} for repair. Job ID: {repair_id}. - "
       "{business_name}"},
      {"diagnosing", "Hi {client_name}, your {device_info} (Job {repair_id}) is being diagnosed. - {business_name}"},
      {"in_progress",
       "Hi {client_name}, repair work on your {device_info} (Job {repair_id}) has started. - "
       "{business_name}"},
      {"waiting_for_parts",
       "Hi {client_name}, we are waiting for parts for your {device_info} (Job {repair_id}). - "
       "{business_name}"},
      {"repaired",
       "Hi {client_name}, your {device_info} is ready for collection. Job {repair_id}, total "
       "{grand_total}. - {business_name}"},
      {"delivered", "Thank you {client_name} for collecting your {device_info}. - {business_name}"},
      {"cancelled",
       "Hi {client_name}, repair job {repair_id} for your {device_info} was cancelled. - "
       "{business_name}"},
  };
  const QStringList names{"Nimal Perera", "Kamala Silva", "Ruwan Fernando", "Dilani Jayawardena", "Saman Kumara"};
  const QStringList devices{"Samsung Galaxy A54", "iPhone 13", "Dell Inspiron 15", "Redmi Note 12", "HP LaserJet"};
  const QStringList numbers{"0771234567", "0712345678", "0779876543", "0763456789", "0771987654", "0701122334"};
  // Times hang on the clock at start-up: the newest message is 25 minutes old and each next one
  // five hours older, so the last (i = 44) lies 220 hours before the first.
  const QDateTime newest = QDateTime::currentDateTimeUtc().addSecs(-25 * 60);
  for (int i = 0; i < 45; ++i) {
    // Job numbers fall with age, from REP-1045 at i = 0 to REP-1001 at i = 44.
    const QString job = QString("REP-%1").arg(1045 - i, 4, 10, QChar('0'));
    const QString repairId = QString("64e0000000000000000%1").arg(1045 - i, 5, 10, QChar('0'));
    QString status = QStringList{"delivered", "delivered", "sent", "queued"}.at(i % 4);
    // The failures replace the status the cycle gave: i = 2 would have been "sent" and i = 17
    // "delivered". This has to come before the gateway id is decided below.
    const bool failed = i == 2 || i == 17;
    if (failed) status = QStringLiteral("failed");
    const QString name = names.at(i % names.size());
    const QString device = devices.at(i % devices.size());
    // Every third message uses the "repaired" text, the only one of the two with {grand_total};
    // for the other that replacement finds nothing.
    QString body = i % 3 == 0 ? d.templates.value("repaired").toString() : d.templates.value("received").toString();
    // The total grows with i, so message 3 reads "LKR 5250.00" (4500 + 250 * 3).
    body.replace("{client_name}", name)
        .replace("{device_info}", device)
        .replace("{repair_id}", job)
        .replace("{grand_total}", QString("LKR %1.00").arg(4500 + 250 * i))
        .replace("{business_name}", "Demo Shop");
    QJsonObject log{{"_id", QString("64f00000000000000000%1").arg(i + 1, 4, 10, QChar('0'))},
                    {"businessId", "64b000000000000000000001"},
                    {"recipientNumber", numbers.at(i % numbers.size())},
                    {"messageBody", body},
                    {"status", status},
                    {"createdAt", newest.addSecs(-i * 5 * 3600).toString(Qt::ISODateWithMs)}};
    // Jobs come populated, or as their id alone.
    if (i % 5 == 4) {
      // Rows 4, 9 and so on up to 44 take this form, nine of the 45, so a client has to accept a
      // plain string here as well as an object.
      log.insert("repairId", repairId);
    } else {
      log.insert("repairId", QJsonObject{{"_id", repairId}, {"repairNumber", job}});
    }
    // Queued and failed messages get no gateway id; the key is left out, not set to empty.
    if (status == QLatin1String("delivered") || status == QLatin1String("sent")) {
      log.insert("gatewayMessageId", QString("GW-%1").arg(880000 + i * 7));
    }
    if (failed) {
      log.insert("failureReason", i == 2 ? "Number is on the do-not-disturb register"
                                         : "Gateway rejected the message: invalid number format");
    }
    // Appending in the order of i keeps the newest first. The log route pages in this stored order
    // and does not sort.
    d.logs.append(log);
  }
}

// Built afresh for each reply. The caller must hold the store's mutex, since the switch and the
// preferences are read from the shared data. The used count stays at 85.
QJsonObject routesSmsQuota(const SmsDemoData& d) {
  return QJsonObject{{"businessId", "64b000000000000000000001"},
                     {"monthlyAllocation", 100},
                     {"usedCount", 85},
                     {"cycleStartDate", routesSmsCycleStart()},
                     {"senderId", "DEMOSHOP"},
                     {"senderIdStatus", "approved"},
                     {"smsEnabled", d.smsEnabled},
                     {"adminSmsEnabled", true},
                     {"smsEventPreferences", d.preferences}};
}

}  // namespace

void installSmsRoutes(TestBackend& backend, DemoStore& store) {
  // The handlers keep this pointer, so the store must outlive them.
  DemoStore* s = &store;
  auto data = std::make_shared<SmsDemoData>();
  routesSmsSeed(*data);

  backend.on("GET", "/api/v1/sms/quota", [s, data](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(routesSmsQuota(*data));
  });
  backend.on("PATCH", "/api/v1/sms/toggle", [s, data](const RecordedRequest& request) {
    const QJsonValue enabled = request.json().toObject().value("enabled");
    // A missing key, a number or the text "true" is not a bool and is refused, so the switch keeps
    // its value.
    if (!enabled.isBool()) return ScriptedResponse::message(400, QStringLiteral("\"enabled\" must be true or false"));
    std::scoped_lock lock(s->mutex);
    data->smsEnabled = enabled.toBool();
    return ScriptedResponse::data(routesSmsQuota(*data));
  });
  backend.on("PATCH", "/api/v1/sms/event-preferences", [s, data](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    std::scoped_lock lock(s->mutex);
    // The whole body is checked before a single preference is written. With one bad key among good
    // ones the reply is 400 and nothing has changed.
    for (auto it = body.begin(); it != body.end(); ++it) {
      if (!kRoutesSmsEvents.contains(it.key()) || !it->isBool()) {
        return ScriptedResponse::message(400, QStringLiteral("Unknown event preference: ") + it.key());
      }
    }
    // The sent keys are merged in, and stages left out keep their setting.
    for (auto it = body.begin(); it != body.end(); ++it) data->preferences.insert(it.key(), it->toBool());
    return ScriptedResponse::data(data->preferences);
  });
  backend.on("GET", "/api/v1/sms/templates", [s, data](const RecordedRequest&) {
    std::scoped_lock lock(s->mutex);
    return ScriptedResponse::data(data->templates);
  });
  backend.on("PUT", "/api/v1/sms/templates/:event", [s, data](const RecordedRequest& request) {
    const QString event = QString::fromStdString(request.pathParams.at("event"));
    if (!kRoutesSmsEvents.contains(event)) return ScriptedResponse::message(404, QStringLiteral("Unknown event"));
    // A body that is missing or not a string reads as empty text, so it gets the same 400 as one
    // of blanks alone.
    const QString body = request.json().toObject().value("body").toString().trimmed();
    if (body.isEmpty()) return ScriptedResponse::message(400, QStringLiteral("Template body cannot be empty"));
    std::scoped_lock lock(s->mutex);
    data->templates.insert(event, body);
    return ScriptedResponse::data(QJsonObject{
        {"businessId", "64b000000000000000000001"}, {"eventType", event}, {"body", body}, {"isSystemDefault", false}});
  });
  backend.on("GET", "/api/v1/sms/logs", [s, data](const RecordedRequest& request) {
    // A missing or non-numeric page converts to 0 and is raised to 1.
    const int page = std::max(1, request.param("page").toInt());
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 20;
    const QString search = request.param("search").trimmed();
    std::scoped_lock lock(s->mutex);
    QJsonArray found;
    for (const QJsonValue& v : data->logs) {
      // The search matches a part of the number anywhere in it, and an empty search keeps every
      // message.
      if (search.isEmpty() || v.toObject().value("recipientNumber").toString().contains(search)) found.append(v);
    }
    QJsonArray docs;
    // Page 3 at 20 a page covers indexes 40 to 59 and stops at the end of the list, giving the
    // last five of 45. A page past the end gives an empty list with the totals still filled in.
    for (int i = (page - 1) * limit; i < found.size() && i < page * limit; ++i) docs.append(found.at(i));
    // The page count rounds up: (45 + 19) / 20 is 3. With no match it is 0, while "page" stays at
    // least 1.
    return ScriptedResponse::data(QJsonObject{{"docs", docs},
                                              {"totalDocs", found.size()},
                                              {"page", page},
                                              {"limit", limit},
                                              {"totalPages", (int(found.size()) + limit - 1) / limit}});
  });
}
