// The demo back end's support tickets of the signed-in user: twelve seeded
// tickets, newest first as the back end lists them, one page of them at a time
// ("page", "limit"; 10 when not given), and new tickets stored first with the
// status "open".

#include "demo_store.h"
#include "support/test_backend.h"

#include <QDateTime>

#include <algorithm>
#include <memory>

namespace {

// Both handlers share this list and counter under the store's mutex; the store gives them nothing
// else. The list's order is the order of the replies, so there is no sort by date: reading cuts a
// page out of it and a new ticket goes to the front. The counter follows the twelve seeded
// tickets.
struct SupportData {
  QJsonArray tickets;  // newest first
  int nextNumber = 13;
};

void routesSupportSeed(SupportData& d) {
  const QStringList subjects{
      "Receipt printer prints blank slips",      "Cannot add a second branch",
      "Barcode scanner skips the first digit",   "Invoice PDF shows the old logo",
      "Stock count differs after a transfer",    "SMS quota reached early",
      "Need an export of last month's expenses", "Customer balance not updated after payment",
      "Cash drawer does not open on sale",       "Quotation numbering restarted",
      "Sinhala labels cut off on the receipt",   "How do I reset an employee's password?",
  };
  const QStringList priorities{"high", "medium", "low"};
  const QStringList statuses{"open", "pending", "resolved"};
  // A fixed start makes the seeded tickets the same on each run, while new tickets take the real
  // clock.
  const QDateTime newest(QDate(2026, 12, 10), QTime(8, 30), Qt::UTC);
  for (int i = 0; i < subjects.size(); ++i) {
    const QString at = newest.addDays(-3 * i).toString(Qt::ISODateWithMs);
    // Numbers fall from 12 to 1 as tickets get older, three days apart. The priority changes with
    // each ticket and the status with every second one, so index 3 is "high" and "pending", and
    // the pairing repeats after six.
    d.tickets.append(QJsonObject{
        {"_id", QString("ticket-demo-%1").arg(12 - i)},
        {"subject", subjects.at(i)},
        {"message", QString("Reported from the demo workspace (ticket %1). Steps to reproduce: open the screen, "
                            "repeat the action, compare with the expected result.")
                        .arg(12 - i)},
        {"priority", priorities.at(i % priorities.size())},
        {"status", statuses.at((i / 2) % statuses.size())},
        {"createdAt", at},
        {"updatedAt", at}});
  }
}

}  // namespace

void installSupportRoutes(TestBackend& backend, DemoStore& store) {
  DemoStore* s = &store;
  auto data = std::make_shared<SupportData>();
  routesSupportSeed(*data);

  backend.on("GET", "/api/v1/support-tickets", [s, data](const RecordedRequest& request) {
    const int page = std::max(1, request.param("page").toInt());
    // A limit that is missing, not a number, 0 or negative falls back to 10.
    const int limit = request.param("limit").toInt() > 0 ? request.param("limit").toInt() : 10;
    std::scoped_lock lock(s->mutex);
    QJsonArray docs;
    // Page 2 of the twelve seeded tickets covers indexes 10 and 11; a page past the end comes back
    // empty.
    for (int i = (page - 1) * limit; i < data->tickets.size() && i < page * limit; ++i) {
      docs.append(data->tickets.at(i));
    }
    return ScriptedResponse::data(QJsonObject{{"docs", docs}, {"total", data->tickets.size()}, {"page", page}});
  });
  backend.on("POST", "/api/v1/support-tickets", [s, data](const RecordedRequest& request) {
    const QJsonObject body = request.json().toObject();
    // Trimming comes before the test, so a subject of blanks alone is refused, as is a value that
    // is not a string.
    const QString subject = body.value("subject").toString().trimmed();
    const QString message = body.value("message").toString().trimmed();
    QString priority = body.value("priority").toString();
    if (subject.isEmpty() || message.isEmpty()) {
      return ScriptedResponse::message(400, QStringLiteral("Subject and message are required"));
    }
    // An unknown priority is replaced, not refused. The match is exact, so "High" also becomes
    // "medium".
    if (!QStringList{"low", "medium", "high"}.contains(priority)) priority = QStringLiteral("medium");
    std::scoped_lock lock(s->mutex);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // The number is taken under the lock, so two requests cannot get the same id, and a refused
    // request has returned before using one.
    const QJsonObject created{{"_id", QString("ticket-demo-%1").arg(data->nextNumber++)},
                              {"subject", subject},
                              {"message", message},
                              {"priority", priority},
                              {"status", "open"},
                              {"createdAt", now},
                              {"updatedAt", now}};
    // Putting the ticket first shifts the others by one, so the last ticket of a full page moves
    // to the next page.
    data->tickets.prepend(created);
    return ScriptedResponse::json(201, QJsonObject{{"success", true}, {"data", created}});
  });
}
