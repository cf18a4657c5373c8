// The demo back end's appointments: 36 seeded for the demo customers over this
// month and the next (Sri Lanka time), every status and type among them; today
// holds three that overlap (09:00–10:00, 09:30–10:30, 10:00–11:00) and one of
// no length. One is assigned to Demo Owner, APT-0004 is linked to INV-0001.
// The paged list with its search (title, number, customer), status, customer
// and date window (a time without a zone is Sri Lanka time), one appointment,
// create (numbered on from "APT-0037"), update (a null removes its key; a
// linked invoice, quotation or repair job comes back with its number),
// status, delete (deactivation), the change log and share links; replies carry
// the customer as the customer store's record. The dashboard's next ten
// scheduled or confirmed appointments come from here too.

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <memory>

namespace {

// Seconds east of UTC, 5 h 30 min; used to find today's date in Sri Lanka.
constexpr qint64 kAppointmentsSriLanka = 19800;

// Shared by all handlers below, which read and change it under the store's mutex.
struct AppointmentData {
  QJsonArray appointments;  // in the order made
  // Change log by appointment id, newest entry first, since entries are put at the front.
  QMap<QString, QJsonArray> history;
  // The number after the 36 seeded ones; it has to change together with the seed count or numbers
  // would repeat.
  int nextNumber = 37;
};

// Pads to four digits: 37 gives "APT-0037". Larger numbers simply grow longer, 12345 giving
// "APT-12345".
QString appointmentsNumberText(int n) { return QString("APT-%1").arg(n, 4, 10, QLatin1Char('0')); }

QString appointmentsInstant(QDate day, QTime time) { return demoSriLankaInstant(day, time); }

QDateTime appointmentsParse(const QString& text) { return demoParseTime(text); }

// Records the status of the record as passed in, so callers apply their change first and then
// build the entry.
QJsonObject appointmentsHistoryEntry(const QJsonObject& a, const QString& action, const QString& details,
                                     const QString& at) {
  return QJsonObject{{"_id", demoNewId()},
                     {"userId", QJsonObject{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}}},
                     {"action", action},
                     {"details", details},
                     {"status", a.value("status")},
                     {"createdAt", at}};
}

void routesAppointmentsSeed(AppointmentData& d) {
  const QDate today = QDateTime::currentDateTimeUtc().addSecs(kAppointmentsSriLanka).date();
  const QDate first(today.year(), today.month(), 1);
  // Days in this month and the next together, between 59 and 62.
  const int span = first.daysInMonth() + first.addMonths(1).daysInMonth();
  const char* statuses[] = {"scheduled", "confirmed", "completed", "cancelled", "no_show"};
  const char* types[] = {"service", "consultation", "pickup", "delivery", "follow_up", "other"};
  const char* titles[] = {"Screen replacement", "Battery check",   "Laptop pickup",   "Printer delivery",
                          "Follow-up visit",    "Warranty review", "Keyboard repair", "Data recovery talk",
                          "Tablet handover",    "Router setup",    "Camera cleaning", "Speaker inspection"};
  // Three days before the month begins, so each seeded appointment was created before it takes
  // place.
  const QString created = appointmentsInstant(first.addDays(-3), QTime(9, 0));
  struct Seed {
    QDate day;
    QTime time;
    int minutes;
    const char* status;
    const char* type;
    QString title;
  };
  // The order counts: numbers follow from the position, and the fourth and sixth entries get the
  // invoice link and the assignee below.
  QList<Seed> seeds{
      {today, QTime(9, 0), 60, "confirmed", "consultation", "Phone screen consultation"},
      {today, QTime(9, 30), 60, "scheduled", "service", "Laptop battery replacement"},
      {today, QTime(10, 0), 60, "scheduled", "pickup", "Printer pickup"},
      {today, QTime(14, 0), 45, "completed", "service", "Tablet charging port repair"},
      {today, QTime(15, 0), 0, "scheduled", "other", "Call back about a quote"},
      {today.addDays(1), QTime(11, 0), 90, "confirmed", "delivery", "Desktop delivery and setup"},
  };
  // Runs on the size of the list, so the generated entries fill up to 36 however many fixed ones
  // stand above.
  for (int i = 0; seeds.size() < 36; ++i) {
    // Steps of seven days wrap around the span. Since 7 shares no factor with 59 to 62, the 30
    // generated entries fall on 30 different days; the first is on the 4th of this month.
    const QDate day = first.addDays((i * 7 + 3) % span);
    // Starts fall at 8, 11 or 14 o'clock, on the half hour for odd i: i = 1 gives 11:30.
    const QTime time(8 + (i * 3) % 9, (i % 2) * 30);
    // Lengths cycle through 30, 45, 60 and 75 minutes. Five statuses and six types first repeat
    // together after 30 steps, so each pairing occurs once.
    seeds.append({day, time, 30 + (i % 4) * 15, statuses[i % 5], types[i % 6], QString::fromLatin1(titles[i % 12])});
  }
  for (qsizetype i = 0; i < seeds.size(); ++i) {
    const Seed& s = seeds.at(i);
    const int n = int(i) + 1;
    // Ids and numbers count from 1 in seed order, and customers repeat after twelve: the 13th
    // appointment goes to cust-demo-1 again.
    QJsonObject a{{"_id", QString("apt-demo-%1").arg(n)},
                  {"appointmentNumber", appointmentsNumberText(n)},
                  {"customerId", QString("cust-demo-%1").arg(i % 12 + 1)},
                  {"title", s.title},
                  {"description", QString()},
                  {"appointmentDate", appointmentsInstant(s.day, s.time)},
                  {"durationMinutes", s.minutes},
                  {"status", s.status},
                  {"type", s.type},
                  {"isActive", true},
                  {"createdBy", "64a000000000000000000001"},
                  {"createdAt", created}};
    if (n == 4) a.insert("linkedInvoiceId", QJsonObject{{"_id", "inv-demo-1"}, {"invoiceNumber", "INV-0001"}});
    if (n == 6) a.insert("assignedTo", "64a000000000000000000001");
    if (n % 5 == 0) a.insert("notes", QStringLiteral("Bring the original receipt"));
    d.appointments.append(a);
    QJsonArray log{
        appointmentsHistoryEntry(QJsonObject{{"status", "scheduled"}}, "CREATED", "Appointment created", created)};
    // Each log starts with a creation as scheduled; a seed with another status gets the change
    // that led there. Both entries have the same time, so their order rests on the position alone.
    if (QLatin1String(s.status) != QLatin1String("scheduled")) {
      log.prepend(appointmentsHistoryEntry(a, "STATUS_CHANGED",
                                           QString("Status changed from scheduled to %1").arg(s.status), created));
    }
    d.history.insert(a.value("_id").toString(), log);
  }
}

int appointmentsIndex(const QJsonArray& list, const QString& id) { return documentIndex(list, id); }

// Asks the customer store through its hook, so it is called without the lock held. Without the
// hook the name is empty and a search cannot match it.
QString appointmentsCustomerName(const DemoStore& s, const QJsonObject& a) {
  return s.customerById ? s.customerById(a.value("customerId").toString()).value("customerName").toString() : QString();
}

}  // namespace

void installAppointmentRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  // Shared ownership keeps the data alive after this function returns, for as long as a handler or
  // hook holds it.
  auto data = std::make_shared<AppointmentData>();
  routesAppointmentsSeed(*data);

  // The customer and the people populated, looked up without the store's lock held.
  auto populated = [s](QJsonObject a) {
    // Works on a copy, so the stored record keeps plain ids. A customer that is not found leaves
    // the id in place.
    if (s->customerById) {
      const QJsonObject customer = s->customerById(a.value("customerId").toString());
      if (!customer.isEmpty()) a.insert("customerId", customer);
    }
    // A linked record given as its id comes with its number, as the back end populates it.
    const auto link = [&a](const char* key, const std::function<QJsonArray()>& records, const char* numberKey) {
      // A link that is already an object, like the seeded invoice, reads as an empty string here
      // and is left as it is. An id without a matching record also stays unchanged.
      const QString id = a.value(key).toString();
      if (id.isEmpty() || !records) return;
      const QJsonArray list = records();
      const int i = documentIndex(list, id);
      if (i >= 0) a.insert(key, QJsonObject{{"_id", id}, {numberKey, list.at(i).toObject().value(numberKey)}});
    };
    // The hooks are read at the time of the request, so routes installed after this one can still
    // supply them.
    link("linkedInvoiceId", s->invoices, "invoiceNumber");
    link("linkedQuotationId", s->quotations, "quotationNumber");
    link("linkedRepairId", s->repairs, "repairNumber");
    const QJsonObject owner{{"_id", "64a000000000000000000001"}, {"fullName", "Demo Owner"}};
    if (a.value("assignedTo").toString() == QLatin1String("64a000000000000000000001")) a.insert("assignedTo", owner);
    if (a.value("createdBy").toString() == QLatin1String("64a000000000000000000001")) a.insert("createdBy", owner);
    return a;
  };
  auto notFound = [] { return ScriptedResponse::message(404, QStringLiteral("Appointment not found")); };
  auto idOf = [](const RecordedRequest& r) { return QString::fromStdString(r.pathParams.at("id")); };

  // A hook that other routes can call for the next appointments; it takes the lock itself, so the
  // caller must not hold it.
  store.upcomingAppointments = [s, data, populated] {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QJsonObject> next;
    {
      // Held just while the matches are copied; filling in customers and links happens after it is
      // released.
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : data->appointments) {
        const QJsonObject a = v.toObject();
        const QString status = a.value("status").toString();
        if (!a.value("isActive").toBool(true)) continue;
        if (status != QLatin1String("scheduled") && status != QLatin1String("confirmed")) continue;
        if (appointmentsParse(a.value("appointmentDate").toString()) < now) continue;
        next.append(a);
      }
    }
    // Compares parsed times rather than text. Appointments at the same moment keep the order in
    // which they were made.
    std::stable_sort(next.begin(), next.end(), [](const QJsonObject& a, const QJsonObject& b) {
      return appointmentsParse(a.value("appointmentDate").toString()) <
             appointmentsParse(b.value("appointmentDate").toString());
    });
    QJsonArray out;
    // Cut to ten before populating, so no lookups are spent on the rest.
    for (qsizetype i = 0; i < next.size() && i < 10; ++i) out.append(populated(next.at(i)));
    return out;
  };

  backend.on("GET", "/api/v1/appointments", [s, data, populated](const RecordedRequest& r) {
    // A missing or unreadable page parses as 0 and becomes 1; a missing, zero or negative limit
    // becomes 20.
    const int page = std::max(1, r.param("page").toInt());
    const int limit = r.param("limit").toInt() > 0 ? r.param("limit").toInt() : 20;
    const QString search = r.param("search").trimmed();
    const QString status = r.param("status");
    const QString customer = r.param("customerId");
    const QDateTime from = appointmentsParse(r.param("dateFrom"));
    QDateTime to = appointmentsParse(r.param("dateTo"));
    // Lets a window that ends at 23:59:59 include the whole of that last second.
    if (to.isValid()) to = to.addMSecs(999);
    QList<QJsonObject> held;
    {
      // Copies the list so that the search below can look up customer names after the lock is
      // released.
      std::scoped_lock lock(s->mutex);
      for (const QJsonValue& v : data->appointments) held.append(v.toObject());
    }
    QList<QJsonObject> found;
    for (const QJsonObject& a : held) {
      if (!a.value("isActive").toBool(true)) continue;
      if (!status.isEmpty() && a.value("status").toString() != status) continue;
      if (!customer.isEmpty() && a.value("customerId").toString() != customer) continue;
      const QDateTime at = appointmentsParse(a.value("appointmentDate").toString());
      if (from.isValid() && at < from) continue;
      if (to.isValid() && at > to) continue;
      if (!search.isEmpty() && !a.value("title").toString().contains(search, Qt::CaseInsensitive) &&
          !a.value("appointmentNumber").toString().contains(search, Qt::CaseInsensitive) &&
          !appointmentsCustomerName(*s, a).contains(search, Qt::CaseInsensitive)) {
        continue;
      }
      found.append(a);
    }
    // "newest" means the latest appointment date first, not the latest created; otherwise the
    // earliest comes first.
    const bool newest = r.param("sortBy") == QLatin1String("newest");
    std::stable_sort(found.begin(), found.end(), [newest](const QJsonObject& a, const QJsonObject& b) {
      const QDateTime x = appointmentsParse(a.value("appointmentDate").toString());
      const QDateTime y = appointmentsParse(b.value("appointmentDate").toString());
      return newest ? y < x : x < y;
    });
    QJsonArray docs;
    // Page 2 with a limit of 20 covers positions 20 to 39. The wider type keeps the product from
    // overflowing, and a page past the end gives an empty list.
    for (qsizetype i = qsizetype(page - 1) * limit; i < found.size() && i < qsizetype(page) * limit; ++i) {
      docs.append(populated(found.at(i)));
    }
    const int total = int(found.size());
    // The division rounds up: 36 found with a limit of 20 give (36 + 19) / 20 = 2 pages. An empty
    // result still reports one page.
    return ScriptedResponse::data(QJsonObject{{"docs", docs},
                                              {"totalDocs", total},
                                              {"page", page},
                                              {"totalPages", std::max(1, (total + limit - 1) / limit)}});
  });
  backend.on("GET", "/api/v1/appointments/:id", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    QJsonObject a;
    {
      // Copies the record under the lock and populates it afterwards, because populated calls the
      // hooks of other stores.
      std::scoped_lock lock(s->mutex);
      const int i = appointmentsIndex(data->appointments, idOf(r));
      if (i < 0) return notFound();
      a = data->appointments.at(i).toObject();
    }
    return ScriptedResponse::data(populated(a));
  });
  backend.on("GET", "/api/v1/appointments/:id/history", [s, data, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    // Held until the reply is built, which is fine here as no hook is called.
    std::scoped_lock lock(s->mutex);
    if (appointmentsIndex(data->appointments, id) < 0) return notFound();
    return ScriptedResponse::data(data->history.value(id));
  });
  backend.on("POST", "/api/v1/appointments", [s, data, populated](const RecordedRequest& r) {
    const QJsonObject body = r.json().toObject();
    // Both checks run before a number is drawn, so a refused request leaves no gap in the
    // numbering.
    if (body.value("title").toString().trimmed().isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Title is required"));
    }
    if (!appointmentsParse(body.value("appointmentDate").toString()).isValid()) {
      return ScriptedResponse::message(400, QStringLiteral("A valid appointment date is required"));
    }
    QJsonObject a;
    {
      std::scoped_lock lock(s->mutex);
      const int n = data->nextNumber++;
      // Defaults first, then the body on top, so a request may set its own status, type or length.
      // The id and the number stay the server's.
      a = QJsonObject{{"_id", demoNewId()},
                      {"appointmentNumber", appointmentsNumberText(n)},
                      {"status", "scheduled"},
                      {"type", "service"},
                      {"durationMinutes", 30},
                      {"isActive", true},
                      {"createdBy", "64a000000000000000000001"},
                      {"createdAt", demoNowText()}};
      for (auto it = body.begin(); it != body.end(); ++it) {
        if (it.key() != QLatin1String("_id") && it.key() != QLatin1String("appointmentNumber")) {
          a.insert(it.key(), it.value());
        }
      }
      data->appointments.append(a);
      // Indexing creates the empty log for the new id. The entry is built after the body was
      // merged, so it shows the final status.
      data->history[a.value("_id").toString()].prepend(
          appointmentsHistoryEntry(a, "CREATED", "Appointment created", demoNowText()));
    }
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", populated(a)}});
  });
  backend.on("PUT", "/api/v1/appointments/:id", [s, data, populated, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    const QJsonObject body = r.json().toObject();
    QJsonObject a;
    {
      std::scoped_lock lock(s->mutex);
      const int i = appointmentsIndex(data->appointments, id);
      if (i < 0) return notFound();
      a = data->appointments.at(i).toObject();
      for (auto it = body.begin(); it != body.end(); ++it) {
        // Skipped so that an update cannot change the keys by which the record and its log are
        // found.
        if (it.key() == QLatin1String("_id") || it.key() == QLatin1String("appointmentNumber")) continue;
        if (it.value().isNull()) {
          a.remove(it.key());
        } else {
          a.insert(it.key(), it.value());
        }
      }
      // The record was read as a copy, so the changes take effect once it is written back.
      data->appointments.replace(i, a);
      data->history[id].prepend(appointmentsHistoryEntry(a, "UPDATED", "Appointment updated", demoNowText()));
    }
    return ScriptedResponse::data(populated(a));
  });
  backend.on("PATCH", "/api/v1/appointments/:id/status",
             [s, data, populated, notFound, idOf](const RecordedRequest& r) {
               const QString id = idOf(r);
               const QString status = r.json().toObject().value("status").toString();
               // A body without a status reads as an empty string and is refused here too.
               if (!QStringList{"scheduled", "confirmed", "completed", "cancelled", "no_show"}.contains(status)) {
                 return ScriptedResponse::message(400, QStringLiteral("Invalid status"));
               }
               QJsonObject a;
               {
                 std::scoped_lock lock(s->mutex);
                 const int i = appointmentsIndex(data->appointments, id);
                 if (i < 0) return notFound();
                 a = data->appointments.at(i).toObject();
                 // Read before the new status is set, since the log entry names both.
                 const QString before = a.value("status").toString();
                 a.insert("status", status);
                 data->appointments.replace(i, a);
                 data->history[id].prepend(appointmentsHistoryEntry(
                     a, "STATUS_CHANGED", QString("Status changed from %1 to %2").arg(before, status), demoNowText()));
               }
               return ScriptedResponse::data(populated(a));
             });
  backend.on("DELETE", "/api/v1/appointments/:id", [s, data, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    std::scoped_lock lock(s->mutex);
    const int i = appointmentsIndex(data->appointments, id);
    if (i < 0) return notFound();
    QJsonObject a = data->appointments.at(i).toObject();
    // The record and its log stay stored; the list and the upcoming hook leave it out through this
    // flag.
    a.insert("isActive", false);
    data->appointments.replace(i, a);
    data->history[id].prepend(appointmentsHistoryEntry(a, "DEACTIVATED", "Appointment deactivated", demoNowText()));
    return ScriptedResponse::data(QJsonObject{{"_id", id}});
  });
  backend.on("POST", "/api/v1/appointments/:id/share", [s, data, notFound, idOf](const RecordedRequest& r) {
    const QString id = idOf(r);
    // Checks that the appointment exists; the link is made from its id, with nothing stored or
    // logged.
    std::scoped_lock lock(s->mutex);
    if (appointmentsIndex(data->appointments, id) < 0) return notFound();
    return ScriptedResponse::data(QJsonObject{{"shareUrl", QString("https://share.kavori.app/a/%1").arg(id)}});
  });
}
